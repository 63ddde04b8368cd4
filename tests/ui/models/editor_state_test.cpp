// The editor's canvas rules on its state alone: where a dragged item lands, what a drop pins and unpins, and how a
// full grid gives up filler keys. Positions are given in cells; a grid of 100 by 100 px cells turns them into the
// points the canvas would see.
#include "studio/ui/models/editor_state.h"

#include "domain/actions/keystroke_action.h"
#include "domain/layers/grid_packing.h"
#include "studio/ui/cells/grid_geometry.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorlane {
namespace {

// Pixels per cell on both axes, so a corner of 1.6 cells becomes 160 px.
constexpr qreal cellSize = 100;

// Without a cell, col and row stay empty, so the key is unpinned and packing flows it into the
// first free place.
SmartKey key(std::string label, std::optional<GridCell> at = std::nullopt, int colSpan = 1, int rowSpan = 1)
{
    SmartKey made;
    made.label = std::move(label);
    made.colSpan = colSpan;
    made.rowSpan = rowSpan;
    if (at) {
        made.col = at->col;
        made.row = at->row;
    }
    return made;
}

// Only the label differs from a default key, which is what isFiller requires of a filler.
SmartKey filler(std::optional<GridCell> at = std::nullopt)
{
    return key(EditorState::fillerLabel, at);
}

EditorState stateOf(int cols, int rows, std::vector<SmartKey> keys)
{
    LayerDefinition layer;
    layer.columns = cols;
    layer.rows = rows;
    layer.keys = std::move(keys);
    return EditorState(layer);
}

// Builds a grid of exactly cols × rows cells of 100 px and snaps the corner to its nearest grid
// point. For example, (1.6, 1.1) becomes (160, 110) and snaps to column 2, row 1. A corner off the
// grid gives nullopt.
std::optional<GridCell> cellOfCorner(const EditorState &state, QPointF cornerInCells)
{
    const GridGeometry grid(QSizeF(state.cols() * cellSize, state.rows() * cellSize), state.cols(), state.rows());
    return grid.cellNearestCorner(cornerInCells * cellSize);
}

// Placements as text, "index@col,row colSpan×rowSpan", so that a failure shows them.
std::vector<std::string> described(const std::vector<KeyPlacement> &placements)
{
    std::vector<std::string> result;
    for (const KeyPlacement &p : placements) {
        result.push_back(std::to_string(p.index) + "@" + std::to_string(p.col) + "," + std::to_string(p.row) + " "
                         + std::to_string(p.colSpan) + "×" + std::to_string(p.rowSpan));
    }
    return result;
}

// What packing the key list gives now, each placed key named by its index.
std::vector<std::string> packedNow(const EditorState &state)
{
    std::vector<KeyPlacement> result;
    // packWidgets points each placement at a key in the vector it was given. Subtracting data()
    // therefore recovers the key's index, which holds only because state.keys() itself is passed.
    for (const PlacedWidget &placed : packWidgets(state.cols(), state.rows(), state.keys())) {
        result.push_back(KeyPlacement{static_cast<int>(placed.smartKey - state.keys().data()), placed.col, placed.row,
                                      placed.colSpan, placed.rowSpan});
    }
    return described(result);
}

// Where the state shows each key, by label; a key it leaves out is absent. The state's placements must be what
// packing the list gives now.
std::vector<std::pair<std::string, GridCell>> shown(const EditorState &state)
{
    // This runs on every call, so any test that reads the shown placements also proves the last
    // operation brought the state's placements up to date.
    EXPECT_EQ(described(state.placements()), packedNow(state)) << "the placements are those of the list as it is";
    std::vector<std::pair<std::string, GridCell>> result;
    for (const KeyPlacement &placed : state.placements())
        result.emplace_back(state.keys()[placed.index].label, GridCell{placed.col, placed.row});
    return result;
}

// Each key's label and stored position, in list order.
struct Stored {
    std::string label;
    std::optional<GridCell> at;

    friend bool operator==(const Stored &, const Stored &) = default;
};

std::vector<Stored> stored(const EditorState &state)
{
    std::vector<Stored> result;
    for (const SmartKey &k : state.keys()) {
        std::optional<GridCell> at;
        // A key reads as pinned only when both col and row are set.
        if (k.col && k.row)
            at = GridCell{static_cast<int>(*k.col), static_cast<int>(*k.row)};
        result.push_back(Stored{k.label, at});
    }
    return result;
}

// One drag scenario: a starting state, a payload, a corner path and the expected outcome. In the
// cases, the payload is an index into the key list for moving a key, a LayerWidgetType for a
// palette item, or monostate for an unrecognised drag.
struct DropCase {
    const char *name;
    EditorState state;
    DragPayload payload;
    // The dragged item's top-left corner, in cells, at each move over the canvas; the last one is the drop.
    std::vector<QPointF> corners;
    Placement placement;
    std::vector<Stored> storedAfter;
    // nullopt where the drop leaves nothing selected.
    std::optional<int> selectedAfter;
    std::vector<std::pair<std::string, GridCell>> shownAfter;
};

class DropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTest, PinsTheDroppedKeyAndSelectsIt)
{
    // GetParam gives a const reference, so the case is copied to get a state that can change.
    DropCase c = GetParam();
    EditorState &state = c.state;
    // Every corner but the last goes through updateHover, so the first one fixes the grab offset
    // before the drop. A case with a single corner drops with no hover at all.
    for (std::size_t i = 0; i + 1 < c.corners.size(); ++i)
        state.updateHover(c.payload, cellOfCorner(state, c.corners[i]));
    const Placement placement = state.handleDrop(c.payload, cellOfCorner(state, c.corners.back()));

    EXPECT_EQ(placement, c.placement);
    EXPECT_EQ(stored(state), c.storedAfter);
    EXPECT_EQ(state.selectedIndex(), c.selectedAfter);
    EXPECT_EQ(shown(state), c.shownAfter);
    EXPECT_FALSE(state.hover()) << "a drop clears the highlight";
    EXPECT_FALSE(state.grabOffset()) << "a drop forgets the grab point";
}

// Named column then row: c21 is column 2, row 1.
const GridCell c00{0, 0}, c10{1, 0}, c20{2, 0}, c30{3, 0}, c01{0, 1}, c11{1, 1}, c21{2, 1}, c02{0, 2}, c22{2, 2};

// Worked cases follow. A moved key's first corner is where it is shown, giving a zero grab offset,
// so (1.6, 1.1) snaps to (2, 1) while (1.4, 0.8) snaps back to (1, 1). A 3-wide key snapped to
// column 3 is clamped to 4 − 3 = 1. A palette jog dial whose corner snaps to (3, 3) anchors at (2,
// 2), and a slider snapping to (1, 2) anchors at (1, 1). D dropped at (0, 0) covers A and B, which
// lose their pins and flow after it into (2, 0) and (3, 0).
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        DropCase{"KeyMovedSixTenthsOfACellLandsOneColumnOver",
                 stateOf(4, 4, {key("A", c11), key("B")}),
                 0,
                 {{1, 1}, {1.3, 1}, {1.6, 1.1}},
                 Placement::placed,
                 {{"A", c21}, {"B", std::nullopt}},
                 0,
                 {{"A", c21}, {"B", c00}}},
        DropCase{"KeyMovedFourTenthsOfACellStays",
                 stateOf(4, 4, {key("A", c11), key("B")}),
                 0,
                 {{1, 1}, {1.4, 0.8}},
                 Placement::placed,
                 {{"A", c11}, {"B", std::nullopt}},
                 0,
                 {{"A", c11}, {"B", c00}}},
        DropCase{"FlowedKeyDroppedOnItsOwnPlaceIsPinnedThere",
                 stateOf(3, 1, {key("A"), key("B")}),
                 1,
                 {{1, 0}, {1.2, 0}},
                 Placement::placed,
                 {{"A", std::nullopt}, {"B", c10}},
                 1,
                 {{"B", c10}, {"A", c00}}},
        DropCase{"TwoByTwoPaletteWidgetNearThePointThreeThreeAnchorsAtTwoTwo",
                 stateOf(4, 4, {}),
                 LayerWidgetType::jogDial,
                 {{2.5, 2.5}, {2.8, 3.3}},
                 Placement::placed,
                 {{"Jog", c22}},
                 0,
                 {{"Jog", c22}}},
        DropCase{"TwoByTwoPaletteWidgetNearTheOriginAnchorsThere",
                 stateOf(4, 4, {}),
                 LayerWidgetType::dpad,
                 {{0.3, 0.2}},
                 Placement::placed,
                 {{"D-Pad", c00}},
                 0,
                 {{"D-Pad", c00}}},
        DropCase{"SliderFromThePaletteIsHeldByItsLowerCell",
                 stateOf(4, 4, {}),
                 LayerWidgetType::slider,
                 {{1.1, 2.2}},
                 Placement::placed,
                 {{"Slider", c11}},
                 0,
                 {{"Slider", c11}}},
        DropCase{"TwoByOneDropUnpinsBothKeysUnderItAndTheyFlowToTheFirstFreeCells",
                 stateOf(4, 4, {key("A", c00), key("B", c10), key("C"), key("D", c02, 2, 1)}),
                 3,
                 {{0, 2}, {0, 1.2}, {0.1, 0.2}},
                 Placement::placed,
                 {{"A", std::nullopt}, {"B", std::nullopt}, {"C", std::nullopt}, {"D", c00}},
                 3,
                 {{"D", c00}, {"A", c20}, {"B", c30}, {"C", c01}}},
        DropCase{"ThreeByOneKeyNearTheRightEdgeStopsAtColumnOne",
                 stateOf(4, 4, {key("E", c00, 3, 1)}),
                 0,
                 {{0, 0}, {2.8, 0}},
                 Placement::placed,
                 {{"E", c10}},
                 0,
                 {{"E", c10}}},
        DropCase{"PaletteDropOnAFullGridUnpinsTheOccupantWhichIsNoLongerShown",
                 stateOf(2, 2, {key("A", c00), key("B", c10), key("C", c01), filler(c11)}),
                 LayerWidgetType::key,
                 {{1, 1}},
                 Placement::placed,
                 {{"A", c00}, {"B", c10}, {"C", c01}, {EditorState::fillerLabel, std::nullopt}, {"Key", c11}},
                 4,
                 {{"A", c00}, {"B", c10}, {"C", c01}, {"Key", c11}}},
        DropCase{"KeyPlacedOnlyAfterFillersBeforeItWentIsTheOneSelected",
                 stateOf(1, 1, {filler(GridCell{3, 0})}),
                 LayerWidgetType::key,
                 {{0, 0}},
                 Placement::placed,
                 {{"Key", c00}},
                 0,
                 {{"Key", c00}}},
        DropCase{"CornerOutsideTheGridChangesNothing",
                 stateOf(2, 2, {key("A", c00)}),
                 LayerWidgetType::key,
                 {{0.5, 0.5}, {-0.2, 0.5}},
                 Placement::ignored,
                 {{"A", c00}},
                 std::nullopt,
                 {{"A", c00}}},
        DropCase{"UnknownPayloadIsIgnored",
                 stateOf(2, 2, {key("A", c00)}),
                 std::monostate{},
                 {{1, 1}},
                 Placement::ignored,
                 {{"A", c00}},
                 std::nullopt,
                 {{"A", c00}}},
        DropCase{"IndexPastTheListIsIgnored",
                 stateOf(2, 2, {key("A", c00)}),
                 1,
                 {{1, 1}},
                 Placement::ignored,
                 {{"A", c00}},
                 std::nullopt,
                 {{"A", c00}}}),
    [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });

// A drop unpins exactly the keys whose stored cells lie in the landing area: a key that only touches it, on a side or
// at a corner, keeps its place; one that reaches into it by a single cell loses it.
TEST(EditorStateTest, ADropUnpinsExactlyTheKeysWhoseStoredCellsItCovers)
{
    struct Case {
        const char *name;
        GridCell at;
        int colSpan;
        int rowSpan;
        bool unpinned;
    };
    // A jog dial, 2 by 2, lands on columns 1 and 2, rows 1 and 2 of a 4 by 4 grid.
    const Case cases[] = {
        {"just above", c10, 2, 1, false},
        {"just below", GridCell{1, 3}, 2, 1, false},
        {"just left", c01, 1, 2, false},
        {"just right", GridCell{3, 1}, 1, 2, false},
        {"at the corner above left", c00, 1, 1, false},
        {"at the corner below right", GridCell{3, 3}, 1, 1, false},
        {"on its first cell", c11, 1, 1, true},
        {"on its last cell", c22, 1, 1, true},
        {"reaching down into it", c20, 1, 2, true},
        {"reaching right into it", c02, 2, 1, true},
        {"around it", c00, 4, 4, true},
        {"reaching down past the grid", c10, 1, 9, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorState state = stateOf(4, 4, {key("K", c.at, c.colSpan, c.rowSpan)});
        // Given the cell (2, 2) directly, with no hover, the palette dial lands at (1, 1), as the
        // next assertion confirms. Each case then varies only the existing key's place and span.
        ASSERT_EQ(state.handleDrop(LayerWidgetType::jogDial, c22), Placement::placed);
        ASSERT_EQ(stored(state).back(), (Stored{"Jog", c11}));
        // K stays first in the list; only its stored cell is cleared, and only when one of its
        // cells falls in columns 1–2, rows 1–2.
        EXPECT_EQ(stored(state).front(), (Stored{"K", c.unpinned ? std::nullopt : std::optional(c.at)}));
    }
}

TEST(EditorStateTest, AFullGridKeepsADroppedWidgetSelectedWithoutAPlace)
{
    EditorState state = stateOf(2, 1, {key("A", c00), key("B", c10)});
    // A stored position outside the grid made packing move A, so the spot the drop pins cannot hold the new key.
    state.replace(0, state.keys()[0].withPosition(5, 0));
    // The result is noRoom, yet the toggle is still appended with its pin and selected; only the
    // placements leave it out.
    EXPECT_EQ(state.handleDrop(LayerWidgetType::toggle, GridCell{0, 0}), Placement::noRoom);
    EXPECT_EQ(stored(state), (std::vector<Stored>{{"A", GridCell{5, 0}}, {"B", c10}, {"Toggle", c00}}));
    EXPECT_EQ(state.selectedIndex(), 2);
    // A's stored column 5 lies outside the 2-column grid, yet packing shows A at (0, 0). Because A
    // comes before the toggle in the list, the toggle is the key left out.
    EXPECT_EQ(shown(state), (std::vector<std::pair<std::string, GridCell>>{{"A", c00}, {"B", c10}}));
}

TEST(EditorStateTest, DragHoverChangesOnlyWhenTheHighlightMoves)
{
    EditorState state = stateOf(4, 4, {key("A", c11, 2, 1)});
    // The first move over the grid fixes where the key was held, against where packing shows it.
    EXPECT_TRUE(state.updateHover(0, GridCell{1, 1}));
    EXPECT_EQ(state.grabOffset(), (GridCell{0, 0}));
    // The hover anchor is the corner minus the grab offset, and its span is the dragged key's own
    // 2 by 1.
    EXPECT_EQ(state.hover(), (DropHover{1, 1, ItemSpan{2, 1}}));
    // updateHover reports whether the highlight changed, not whether the cell did; the same cell
    // yields false.
    EXPECT_FALSE(state.updateHover(0, GridCell{1, 1}));
    // Corner (3, 2) would put the 2-wide key in columns 3 and 4, so its anchor is clamped back to
    // column 2.
    EXPECT_TRUE(state.updateHover(0, GridCell{3, 2}));
    EXPECT_EQ(state.hover(), (DropHover{2, 2, ItemSpan{2, 1}})) << "the 2 by 1 key stays inside the grid";
    EXPECT_FALSE(state.updateHover(0, GridCell{2, 2})) << "another corner cell with the same anchor";
    EXPECT_TRUE(state.updateHover(0, std::nullopt)) << "the corner left the grid";
    EXPECT_FALSE(state.hover());
    // With no highlight left, clearHover has nothing to change and reports false.
    EXPECT_FALSE(state.clearHover());
    EXPECT_TRUE(state.updateHover(0, GridCell{0, 0}));
    EXPECT_TRUE(state.clearHover());
    EXPECT_EQ(state.grabOffset(), (GridCell{0, 0})) << "leaving the canvas keeps the grab point";
}

TEST(EditorStateTest, AGrabPointAwayFromTheCornerMovesTheAnchor)
{
    // A key first seen over the grid with its corner a cell away from where it is shown is held by that offset.
    EditorState state = stateOf(4, 4, {key("A", c11, 2, 2)});
    state.updateHover(0, GridCell{2, 1});
    // The key is shown at (1, 1) but first seen with its corner at (2, 1), so the offset is (1,
    // 0). anchorFor subtracts it and clamps for the span: (3, 3) becomes (2, 3), clamped to (2,
    // 2), and (0, 0) becomes (−1, 0), clamped to (0, 0).
    EXPECT_EQ(state.grabOffset(), (GridCell{1, 0}));
    EXPECT_EQ(state.anchorFor(GridCell{3, 3}, ItemSpan{2, 2}), (GridCell{2, 2}));
    EXPECT_EQ(state.anchorFor(GridCell{0, 0}, ItemSpan{2, 2}), (GridCell{0, 0}));
}

// Every operation leaves the placements as packing the list gives them, each key keeps its identity however it
// is shifted or changed, a new key gets an identity no key had, and the selection stays on its key.
TEST(EditorStateTest, OperationsKeepThePackingCurrentAndEachKeyItsIdentity)
{
    // A is pinned at (0, 0); the first filler, B and the second filler flow into (1, 0), (0, 1)
    // and (1, 1), leaving C no cell.
    EditorState state = stateOf(2, 2, {key("A", c00), filler(), key("B"), filler(), key("C")});
    // Snapshots the identity at each index, so comparing snapshots shows which keys survived an
    // operation and in what order.
    const auto ids = [&state] {
        std::vector<KeyId> result;
        for (int i = 0; i < static_cast<int>(state.keys().size()); ++i)
            result.push_back(state.idAt(i));
        return result;
    };
    const std::vector<KeyId> first = ids();
    EXPECT_EQ(std::set<KeyId>(first.begin(), first.end()).size(), 5u);
    EXPECT_EQ(shown(state).size(), 4u) << "C has no room";

    state.select(2);
    // Removing the filler at index 1 shifts B from index 2 to 1, and the selection follows B
    // rather than staying at index 2.
    state.remove(1);
    EXPECT_EQ(state.selectedIndex(), 1) << "the selection moves with B";
    EXPECT_EQ(ids(), (std::vector<KeyId>{first[0], first[2], first[3], first[4]}));
    EXPECT_EQ(shown(state).back(), (std::pair<std::string, GridCell>{"C", c11})) << "C takes the freed cell";

    state.select(4);
    // Only four keys remain, so index 4 is past the list and neither select nor remove has any
    // effect.
    state.remove(4);
    EXPECT_EQ(state.selectedIndex(), 1) << "an index past the list changes nothing";
    EXPECT_EQ(state.keys().size(), 4u);

    // Pinned at (1, 1), B is placed before the flowed keys, so the filler and C flow into (1, 0)
    // and (0, 1).
    state.replace(1, state.keys()[1].withPosition(1, 1));
    EXPECT_EQ(ids()[1], first[2]) << "a replaced key keeps its identity";
    EXPECT_EQ(state.selectedIndex(), 1);
    EXPECT_EQ(shown(state), (std::vector<std::pair<std::string, GridCell>>{
                                {"A", c00}, {"B", c11}, {EditorState::fillerLabel, c10}, {"C", c01}}));

    // The list is now B, filler, C, with B still selected but at index 0.
    state.remove(0);
    EXPECT_EQ(state.selectedIndex(), 0);
    EXPECT_EQ(ids(), (std::vector<KeyId>{first[2], first[3], first[4]}));
    EXPECT_EQ(state.indexOf(first[4]), 2);
    EXPECT_FALSE(state.indexOf(first[0])) << "A is gone";
    state.remove(0);
    EXPECT_FALSE(state.selectedIndex()) << "the selection goes with its key";
    // Called only for its built-in check that placements match packing after the removals.
    shown(state);

    state.addWidget(LayerWidgetType::key);
    EXPECT_EQ(std::ranges::count(first, ids().back()), 0) << "a new key's identity is one no key had";
    // The list holds the filler, C and the new key. Shrinking to one cell keeps all three, but
    // only one is placed.
    state.resize(1, 1);
    EXPECT_EQ(shown(state).size(), 1u);

    EXPECT_TRUE(state.updateHover(0, GridCell{0, 0}));
    EXPECT_TRUE(state.grabOffset());
    // endDrag forgets the grab point as well as the highlight, unlike clearHover, which keeps the
    // grab point.
    state.endDrag();
    EXPECT_FALSE(state.hover());
    EXPECT_FALSE(state.grabOffset());
}

struct RoomCase {
    const char *name;
    EditorState state;
    LayerWidgetType tapped;
    Placement placement;
    std::vector<std::string> labelsAfter; // the key list after the tap
    int selectedAfter;
};

class RoomTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomTest, APaletteTapMakesRoomFromTheEndOfTheList)
{
    RoomCase c = GetParam();
    // addWidget returns the placement outcome and selects the new widget whether or not it found
    // room.
    EXPECT_EQ(c.state.addWidget(c.tapped), c.placement);
    std::vector<std::string> labels;
    for (const SmartKey &k : c.state.keys())
        labels.push_back(k.label);
    EXPECT_EQ(labels, c.labelsAfter);
    EXPECT_EQ(c.state.selectedIndex(), c.selectedAfter);
    EXPECT_EQ(described(c.state.placements()), packedNow(c.state));
    // The selected widget appears in the placements exactly when the tap reported placed. With
    // noRoom it is in the list but not drawn.
    const bool shownNow = std::ranges::any_of(
        c.state.placements(), [&](const KeyPlacement &p) { return p.index == c.selectedAfter; });
    EXPECT_EQ(shownNow, c.placement == Placement::placed);
}

// Held as std::string so it can sit beside string literals in the expected label lists.
const std::string dot = EditorState::fillerLabel;

// In the slider case, the 3 by 2 grid starts full, and a 1 by 2 slider needs one column free in
// both rows. It fits only once four fillers are gone: X at (0, 0) and the last filler at (1, 0)
// leave column 2 free. In the jog case, the 2 by 2 dial needs the whole grid, so X alone keeps it
// out even with every filler removed.
INSTANTIATE_TEST_SUITE_P(
    Room, RoomTest,
    ::testing::Values(
        RoomCase{"FreeCellNeedsNoRoom", stateOf(2, 1, {filler()}), LayerWidgetType::key, Placement::placed,
                 {dot, "Key"}, 1},
        RoomCase{"TheOnlyFillerOfAOneCellGridMakesWay", stateOf(1, 1, {filler()}), LayerWidgetType::key,
                 Placement::placed, {"Key"}, 0},
        RoomCase{"FillersGoOneAtATimeFromTheEndUntilTheWidgetFits",
                 stateOf(3, 2, {key("X", c00), filler(), filler(), filler(), filler(), filler()}),
                 LayerWidgetType::slider, Placement::placed, {"X", dot, "Slider"}, 2},
        RoomCase{"EveryFillerGoesAndStillNoRoom",
                 stateOf(2, 2, {filler(), key("X"), filler(), filler()}), LayerWidgetType::jogDial,
                 Placement::noRoom, {"X", "Jog"}, 1},
        RoomCase{"FullGridWithoutFillersKeepsTheNewKeySelectedWithoutAPlace",
                 stateOf(2, 2, {key("A"), key("B"), key("C"), key("D")}), LayerWidgetType::key,
                 Placement::noRoom, {"A", "B", "C", "D", "Key"}, 4}),
    [](const ::testing::TestParamInfo<RoomCase> &info) { return std::string(info.param.name); });

TEST(EditorStateTest, OnlyPlainMiddleDotKeysAreFillers)
{
    EXPECT_TRUE(EditorState::isFiller(filler()));
    EXPECT_TRUE(EditorState::isFiller(filler(c11))) << "a stored position does not matter";
    SmartKey wide = filler();
    wide.colSpan = 2;
    SmartKey toggle = filler();
    toggle.type = LayerWidgetType::toggle;
    SmartKey acting = filler();
    acting.action = std::make_shared<KeystrokeAction>(4, 0);
    // Each of these differs from a filler in a single respect: a wider span, a non-key type, an
    // attached action, or a label other than fillerLabel.
    SmartKey dotted = key(". ");
    for (const SmartKey &notFiller : {wide, toggle, acting, dotted})
        EXPECT_FALSE(EditorState::isFiller(notFiller)) << notFiller.label;
}

TEST(EditorStateTest, NewWidgetsHaveTheirLabelsSpansAndParameters)
{
    struct Expected {
        LayerWidgetType type;
        const char *label;
        int colSpan;
        int rowSpan;
        const char *params;
    };
    const Expected table[] = {
        {LayerWidgetType::key, "Key", 1, 1, "{}"},
        {LayerWidgetType::slider, "Slider", 1, 2, R"({"up":82,"down":81,"stepPx":24})"},
        {LayerWidgetType::jogDial, "Jog", 2, 2, R"({"left":80,"right":79,"detents":24})"},
        {LayerWidgetType::dpad, "D-Pad", 2, 2, R"({"up":82,"down":81,"left":80,"right":79})"},
        {LayerWidgetType::toggle, "Toggle", 1, 1, "{}"},
        {LayerWidgetType::label, "Label", 1, 1, "{}"},
        {LayerWidgetType::trackpad, "Trackpad", 2, 2, R"({"gain":2.0})"},
    };
    for (const Expected &e : table) {
        const SmartKey made = EditorState::newWidget(e.type);
        EXPECT_EQ(made.type, e.type);
        EXPECT_EQ(made.label, e.label);
        EXPECT_EQ(made.colSpan, e.colSpan) << e.label;
        EXPECT_EQ(made.rowSpan, e.rowSpan) << e.label;
        // The parameters are compared as serialised text, so both key order and number form count.
        // The trackpad gain must come out as 2.0, not 2.
        EXPECT_EQ(made.params.dump(), e.params);
        // A widget made without an action still serialises one, of type noop.
        EXPECT_EQ(made.toJson()["action"].dump(), R"({"type":"noop"})");
        EXPECT_FALSE(made.col || made.row || made.subLabel || made.icon || made.backgroundColorValue
                     || made.labelColorValue)
            << e.label;
    }
}

TEST(EditorStateTest, ResizingKeepsEveryKeyAndItsStoredPosition)
{
    std::vector<SmartKey> keys;
    // Sixteen keys pinned one per cell and labelled by row-major index, so key "5" sits at (1, 1).
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            keys.push_back(key(std::to_string(row * 4 + col), GridCell{col, row}));
    }
    EditorState state = stateOf(4, 4, keys);
    const std::vector<Stored> before = stored(state);
    // Shrinking shows only four keys but leaves every stored position untouched, which is why
    // growing back restores all sixteen in place.
    state.resize(2, 2);
    EXPECT_EQ(shown(state).size(), 4u);
    EXPECT_EQ(stored(state), before);
    state.resize(4, 4);
    EXPECT_EQ(shown(state).size(), 16u);
    EXPECT_EQ(shown(state)[5], (std::pair<std::string, GridCell>{"5", c11}));
}

TEST(GridGeometryTest, ACornerSnapsToTheNearestGridPoint)
{
    struct Case {
        QPointF point;
        std::optional<GridCell> cell;
    };
    // Eight columns of 50 px and two rows of 200 px: tall, narrow cells.
    const GridGeometry grid(QSizeF(400, 400), 8, 2);
    const Case table[] = {
        {{0, 0}, GridCell{0, 0}},
        {{29.9, 99.9}, GridCell{1, 0}},  // 0.6 of a column, just under half a row
        {{20, 100}, GridCell{0, 1}},     // 0.4 of a column, half a row rounds up
        {{399, 399}, GridCell{7, 1}},    // past the last grid point: clamped to the last cell
        {{-0.1, 10}, std::nullopt},
        {{10, 400}, std::nullopt},
    };
    // Each axis rounds to its nearest grid line and clamps to the last cell. Any point outside the
    // grid rectangle, including the far edge itself at 400, gives nullopt.
    for (const Case &c : table)
        EXPECT_EQ(grid.cellNearestCorner(c.point), c.cell) << c.point.x() << "," << c.point.y();
    // A grid of zero width has no cell a corner can snap to, even at the origin.
    EXPECT_EQ(GridGeometry(QSizeF(0, 300), 2, 2).cellNearestCorner(QPointF(0, 0)), std::nullopt);
}

} // namespace
} // namespace vorlane
