#include "studio/ui/models/editor_state.h"

#include "domain/actions/noop_action.h"
#include "domain/layers/widget_params.h"
#include "studio/ui/models/widget_type_description.h"

#include <algorithm>

namespace vorlane {

namespace {

using namespace widgetparams;

std::int64_t clampSpan(std::int64_t span, int gridSize)
{
    return std::clamp<std::int64_t>(span, 1, gridSize);
}

} // namespace

EditorState::EditorState(const std::optional<LayerDefinition> &initialLayer)
{
    if (initialLayer) {
        rows = initialLayer->rows;
        cols = initialLayer->columns;
        keys = initialLayer->keys;
    }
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
    return key.type == LayerWidgetType::key && dynamic_cast<const NoopAction *>(key.action.get()) != nullptr
           && key.colSpan == 1 && key.rowSpan == 1 && key.label == fillerLabel;
}

std::vector<PlacedWidget> EditorState::pack() const
{
    return packWidgets(cols, rows, keys);
}

std::optional<int> EditorState::indexOf(const SmartKey *key) const
{
    if (keys.empty() || key < keys.data() || key >= keys.data() + keys.size())
        return std::nullopt;
    return static_cast<int>(key - keys.data());
}

std::optional<int> EditorState::validSelection() const
{
    if (selectedIndex && hasEntry(*selectedIndex))
        return selectedIndex;
    return std::nullopt;
}

void EditorState::resize(int newRows, int newCols)
{
    rows = std::clamp(newRows, minGridSize, maxGridSize);
    cols = std::clamp(newCols, minGridSize, maxGridSize);
}

Placement EditorState::addWidget(LayerWidgetType type)
{
    keys.push_back(newWidget(type));
    int index = static_cast<int>(keys.size()) - 1;
    const bool placed = makeRoomFor(index);
    selectedIndex = index;
    return placed ? Placement::placed : Placement::noRoom;
}

void EditorState::selectPlaced(const PlacedWidget &placed)
{
    if (const std::optional<int> index = indexOf(placed.smartKey))
        selectedIndex = index;
}

ItemSpan EditorState::spanOf(const DragPayload &payload) const
{
    if (const auto *type = std::get_if<LayerWidgetType>(&payload)) {
        const WidgetSpan span = defaultSpan(*type);
        return ItemSpan{span.colSpan, span.rowSpan};
    }
    if (const std::optional<int> index = keyIndexOf(payload))
        return ItemSpan{keys[*index].colSpan, keys[*index].rowSpan};
    return ItemSpan{};
}

GridCell EditorState::anchorFor(GridCell cell, ItemSpan span) const
{
    // Without a grab point the item is held by its middle cell (rounded towards its corner).
    const std::int64_t grabCol = grabOffset ? grabOffset->col : span.colSpan / 2;
    const std::int64_t grabRow = grabOffset ? grabOffset->row : span.rowSpan / 2;
    const std::int64_t col = std::clamp<std::int64_t>(cell.col - grabCol, 0, cols - clampSpan(span.colSpan, cols));
    const std::int64_t row = std::clamp<std::int64_t>(cell.row - grabRow, 0, rows - clampSpan(span.rowSpan, rows));
    return GridCell{static_cast<int>(col), static_cast<int>(row)};
}

bool EditorState::updateHover(const DragPayload &payload, std::optional<GridCell> cell)
{
    // The grab point of a placed key is fixed at its first move over the grid, against where packing shows it.
    if (const std::optional<int> index = keyIndexOf(payload); cell && index && !grabOffset) {
        for (const PlacedWidget &placed : pack()) {
            if (placed.smartKey == &keys[*index]) {
                grabOffset = GridCell{cell->col - placed.col, cell->row - placed.row};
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
    if (next == hover)
        return false;
    hover = next;
    return true;
}

bool EditorState::clearHover()
{
    if (!hover)
        return false;
    hover.reset();
    return true;
}

Placement EditorState::handleDrop(const DragPayload &payload, std::optional<GridCell> cell)
{
    hover.reset();
    if (!cell) {
        grabOffset.reset();
        return Placement::ignored;
    }
    const GridCell anchor = anchorFor(*cell, spanOf(payload));
    grabOffset.reset();

    int index = 0;
    if (const std::optional<int> dropped = keyIndexOf(payload)) {
        index = *dropped;
    } else if (const auto *type = std::get_if<LayerWidgetType>(&payload)) {
        keys.push_back(newWidget(*type));
        index = static_cast<int>(keys.size()) - 1;
    } else {
        return Placement::ignored;
    }

    // Every other key whose stored place the dropped key covers loses its place and flows into a free one. The
    // comparisons keep the stored values, which may be any integer, on the side that cannot overflow.
    const std::int64_t colSpan = clampSpan(keys[index].colSpan, cols);
    const std::int64_t rowSpan = clampSpan(keys[index].rowSpan, rows);
    for (int other = 0; other < static_cast<int>(keys.size()); ++other) {
        SmartKey &key = keys[other];
        if (other == index || !key.col || !key.row)
            continue;
        const std::int64_t keyColSpan = clampSpan(key.colSpan, cols);
        const std::int64_t keyRowSpan = clampSpan(key.rowSpan, rows);
        const bool overlaps = anchor.col - keyColSpan < *key.col && anchor.col + colSpan > *key.col
                              && anchor.row - keyRowSpan < *key.row && anchor.row + rowSpan > *key.row;
        if (overlaps)
            key = key.withPosition(std::nullopt, std::nullopt);
    }
    keys[index] = keys[index].withPosition(anchor.col, anchor.row);
    const bool placed = makeRoomFor(index);
    selectedIndex = index;
    return placed ? Placement::placed : Placement::noRoom;
}

bool EditorState::makeRoomFor(int &index)
{
    while (!isPlaced(index)) {
        int filler = static_cast<int>(keys.size()) - 1;
        while (filler >= 0 && (filler == index || !isFiller(keys[filler])))
            --filler;
        if (filler < 0)
            return false;
        keys.erase(keys.begin() + filler);
        if (filler < index)
            --index;
    }
    return true;
}

std::optional<int> EditorState::keyIndexOf(const DragPayload &payload) const
{
    const auto *index = std::get_if<int>(&payload);
    if (index && hasEntry(*index))
        return *index;
    return std::nullopt;
}

bool EditorState::isPlaced(int index) const
{
    const SmartKey *key = &keys[index];
    const std::vector<PlacedWidget> placed = pack();
    return std::ranges::any_of(placed, [key](const PlacedWidget &widget) { return widget.smartKey == key; });
}

} // namespace vorlane
