/*
 * Holds the editor's key list, a parallel list of identities, the grid size, and the derived
 * packing, selection and drag state. Every operation that changes the keys or the grid ends in
 * repack, so placements_ follow the list. A palette add or a drop then calls makeRoomFor, which
 * erases fillers from the end until packing shows the key. A drag reports through updateHover
 * while it moves, then handleDrop or clearHover, and endDrag last; the grab offset is fixed on the
 * first hover over the grid. keys_ and ids_ change only through append and erase, which also keep
 * selectedIndex_ on its key.
 */
#include "studio/ui/models/editor_state.h"

#include "domain/actions/noop_action.h"
#include "domain/layers/grid_packing.h"
#include "domain/layers/widget_params.h"
#include "studio/ui/models/widget_type_description.h"

#include <algorithm>

namespace vorlane {

namespace {

using namespace widgetparams;

// Stored spans may be any integer; clamping to 1 through gridSize keeps sums with them small, so a
// span of 0 counts as 1 and a span of 20 in an 8-wide grid counts as 8.
std::int64_t clampSpan(std::int64_t span, int gridSize)
{
    return std::clamp<std::int64_t>(span, 1, gridSize);
}

} // namespace

// Each key goes through append so it gets an identity. The layer's rows and columns are taken as
// stored, not clamped to the grid limits.
EditorState::EditorState(const std::optional<LayerDefinition> &initialLayer)
{
    if (initialLayer) {
        rows_ = initialLayer->rows;
        cols_ = initialLayer->columns;
        for (const SmartKey &key : initialLayer->keys)
            append(key);
    }
    repack();
}

SmartKey EditorState::newWidget(LayerWidgetType type)
{
    SmartKey key;
    key.type = type;
    const WidgetSpan span = defaultSpan(type);
    key.colSpan = span.colSpan;
    key.rowSpan = span.rowSpan;
    key.action = NoopAction::instance();
    key.params = Json::object();
    key.label = widgetTypeDescription(type).caption;
    // Types without parameters keep the empty object.
    switch (type) {
    case LayerWidgetType::slider:
        key.params["up"] = upArrow;
        key.params["down"] = downArrow;
        key.params["stepPx"] = defaultStepPx;
        break;
    case LayerWidgetType::jogDial:
        key.params["left"] = leftArrow;
        key.params["right"] = rightArrow;
        key.params["detents"] = defaultDetents;
        break;
    case LayerWidgetType::dpad:
        key.params["up"] = upArrow;
        key.params["down"] = downArrow;
        key.params["left"] = leftArrow;
        key.params["right"] = rightArrow;
        break;
    case LayerWidgetType::trackpad:
        key.params["gain"] = defaultGain;
        break;
    case LayerWidgetType::key:
    case LayerWidgetType::toggle:
    case LayerWidgetType::label:
        break;
    }
    return key;
}

bool EditorState::isFiller(const SmartKey &key)
{
    // All four conditions must hold, so a filler whose label was edited, or which was given an
    // action, no longer counts and makeRoomFor will not remove it.
    return key.type == LayerWidgetType::key && dynamic_cast<const NoopAction *>(key.action.get()) != nullptr
           && key.colSpan == 1 && key.rowSpan == 1 && key.label == fillerLabel;
}

std::optional<int> EditorState::indexOf(KeyId id) const
{
    // ids_ runs parallel to keys_, so the position of the identity is the key's index.
    const auto found = std::ranges::find(ids_, id);
    if (found == ids_.end())
        return std::nullopt;
    return static_cast<int>(found - ids_.begin());
}

void EditorState::resize(int newRows, int newCols)
{
    // Out-of-range sizes are clamped, so 0 becomes 1 and 12 becomes 8; the keys themselves are
    // only packed again.
    rows_ = std::clamp(newRows, minGridSize, maxGridSize);
    cols_ = std::clamp(newCols, minGridSize, maxGridSize);
    repack();
}

Placement EditorState::addWidget(LayerWidgetType type)
{
    append(newWidget(type));
    // Repacked first so that isPlaced in makeRoomFor sees the new key; index is passed by
    // reference and drops when fillers before it are erased.
    repack();
    int index = static_cast<int>(keys_.size()) - 1;
    const bool placed = makeRoomFor(index);
    // Selected even when there is no room, so the inspector shows the new key.
    selectedIndex_ = index;
    return placed ? Placement::placed : Placement::noRoom;
}

void EditorState::select(int index)
{
    if (hasEntry(index))
        selectedIndex_ = index;
}

void EditorState::clearSelection()
{
    selectedIndex_.reset();
}

void EditorState::replace(int index, SmartKey key)
{
    if (!hasEntry(index))
        return;
    // ids_ is left as it is, so the key keeps its identity and any selection of it stays.
    keys_[static_cast<std::size_t>(index)] = std::move(key);
    repack();
}

void EditorState::remove(int index)
{
    if (!hasEntry(index))
        return;
    erase(index);
    repack();
}

ItemSpan EditorState::spanOf(const DragPayload &payload) const
{
    if (const auto *type = std::get_if<LayerWidgetType>(&payload)) {
        const WidgetSpan span = defaultSpan(*type);
        return ItemSpan{span.colSpan, span.rowSpan};
    }
    if (const std::optional<int> index = keyIndexOf(payload))
        return ItemSpan{keys_[*index].colSpan, keys_[*index].rowSpan};
    return ItemSpan{};
}

GridCell EditorState::anchorFor(GridCell cell, ItemSpan span) const
{
    // Without a grab point the item is held by its middle cell (rounded towards its corner).
    const std::int64_t grabCol = grabOffset_ ? grabOffset_->col : span.colSpan / 2;
    const std::int64_t grabRow = grabOffset_ ? grabOffset_->row : span.rowSpan / 2;
    // With 4 columns, a span of 2 and no grab offset, grabCol is 1: a pointer over column 3 gives
    // 2, within 0 to 4 - 2, while column 0 gives -1, which is clamped to 0.
    const std::int64_t col = std::clamp<std::int64_t>(cell.col - grabCol, 0, cols_ - clampSpan(span.colSpan, cols_));
    const std::int64_t row = std::clamp<std::int64_t>(cell.row - grabRow, 0, rows_ - clampSpan(span.rowSpan, rows_));
    return GridCell{static_cast<int>(col), static_cast<int>(row)};
}

bool EditorState::updateHover(const DragPayload &payload, std::optional<GridCell> cell)
{
    // The grab point of a placed key is fixed at its first move over the grid, against where packing shows it.
    if (const std::optional<int> index = keyIndexOf(payload); cell && index && !grabOffset_) {
        // Only a key that packing shows is found here; an unshown dragged key gets no grab offset
        // and is held by its middle.
        for (const KeyPlacement &placed : placements_) {
            if (placed.index == *index) {
                // The offset from its shown corner: a key shown at column 1 that the pointer first
                // crosses at column 2 gets grab column 1.
                grabOffset_ = GridCell{cell->col - placed.col, cell->row - placed.row};
                break;
            }
        }
    }
    std::optional<DropHover> next;
    if (cell) {
        const ItemSpan span = spanOf(payload);
        const GridCell anchor = anchorFor(*cell, span);
        next = DropHover{anchor.col, anchor.row, span};
    }
    // Both presence and contents are compared, so leaving the grid or reaching a new anchor is a
    // change, while moves that keep the same anchor are not.
    if (next == hover_)
        return false;
    hover_ = next;
    return true;
}

bool EditorState::clearHover()
{
    if (!hover_)
        return false;
    hover_.reset();
    return true;
}

Placement EditorState::handleDrop(const DragPayload &payload, std::optional<GridCell> cell)
{
    hover_.reset();
    if (!cell) {
        grabOffset_.reset();
        return Placement::ignored;
    }
    // anchorFor still reads the grab offset, so it may be reset only afterwards.
    const GridCell anchor = anchorFor(*cell, spanOf(payload));
    grabOffset_.reset();

    int index = 0;
    // A valid index moves an existing key and a widget type appends a new one; a monostate or
    // stale index returns before anything changes.
    if (const std::optional<int> dropped = keyIndexOf(payload)) {
        index = *dropped;
    } else if (const auto *type = std::get_if<LayerWidgetType>(&payload)) {
        append(newWidget(*type));
        index = static_cast<int>(keys_.size()) - 1;
    } else {
        return Placement::ignored;
    }

    // Every other key whose stored place the dropped key covers loses its place and flows into a free one. The
    // comparisons keep the stored values, which may be any integer, on the side that cannot overflow.
    const std::int64_t colSpan = clampSpan(keys_[index].colSpan, cols_);
    const std::int64_t rowSpan = clampSpan(keys_[index].rowSpan, rows_);
    for (int other = 0; other < static_cast<int>(keys_.size()); ++other) {
        SmartKey &key = keys_[other];
        // Keys without a stored column and row are already free, so they are skipped.
        if (other == index || !key.col || !key.row)
            continue;
        const std::int64_t keyColSpan = clampSpan(key.colSpan, cols_);
        const std::int64_t keyRowSpan = clampSpan(key.rowSpan, rows_);
        // An example: a key dropped at column 3 with span 2 and another at column 4 with span 1
        // gives 2 < 4 and 5 > 4, so they overlap when the rows overlap too.
        const bool overlaps = anchor.col - keyColSpan < *key.col && anchor.col + colSpan > *key.col
                              && anchor.row - keyRowSpan < *key.row && anchor.row + rowSpan > *key.row;
        if (overlaps)
            key = key.withPosition(std::nullopt, std::nullopt);
    }
    // Pinned only after the others are unpinned, so packing gives the anchored cell to the dropped
    // key.
    keys_[index] = keys_[index].withPosition(anchor.col, anchor.row);
    repack();
    const bool placed = makeRoomFor(index);
    selectedIndex_ = index;
    return placed ? Placement::placed : Placement::noRoom;
}

void EditorState::endDrag()
{
    // Also called after a drop and after a drag that ended elsewhere, so the next drag starts
    // without an offset.
    grabOffset_.reset();
    hover_.reset();
}

void EditorState::repack()
{
    placements_.clear();
    // Packing names each key by a pointer into keys_, which holds only until the list changes; the index holds.
    for (const PlacedWidget &placed : packWidgets(cols_, rows_, keys_)) {
        placements_.push_back(KeyPlacement{static_cast<int>(placed.smartKey - keys_.data()), placed.col, placed.row,
                                           placed.colSpan, placed.rowSpan});
    }
}

void EditorState::append(SmartKey key)
{
    keys_.push_back(std::move(key));
    // The counter only grows, so an erased key's identity is never given out again.
    ids_.push_back(nextId_++);
}

void EditorState::erase(int index)
{
    keys_.erase(keys_.begin() + index);
    ids_.erase(ids_.begin() + index);
    // With the selection at 3, erasing 1 moves it to 2, erasing 3 clears it and erasing 5 leaves
    // it.
    if (selectedIndex_ == index)
        selectedIndex_.reset();
    else if (selectedIndex_ && *selectedIndex_ > index)
        --*selectedIndex_;
}

bool EditorState::makeRoomFor(int &index)
{
    // Each pass erases the last filler other than the key itself and repacks; with the key at 2
    // and fillers at 0 and 4, 4 goes first, then 0 goes and index becomes 1.
    while (!isPlaced(index)) {
        int filler = static_cast<int>(keys_.size()) - 1;
        while (filler >= 0 && (filler == index || !isFiller(keys_[filler])))
            --filler;
        if (filler < 0)
            return false;
        erase(filler);
        repack();
        if (filler < index)
            --index;
    }
    return true;
}

std::optional<int> EditorState::keyIndexOf(const DragPayload &payload) const
{
    const auto *index = std::get_if<int>(&payload);
    // An out-of-range index, such as one taken from drag data that no longer names a key, counts
    // as none.
    if (index && hasEntry(*index))
        return *index;
    return std::nullopt;
}

bool EditorState::isPlaced(int index) const
{
    return std::ranges::any_of(placements_, [index](const KeyPlacement &placed) { return placed.index == index; });
}

} // namespace vorlane
