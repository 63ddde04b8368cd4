#pragma once

#include "domain/layers/grid_packing.h"
#include "domain/layers/layer_definition.h"
#include "studio/ui/cells/grid_geometry.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vorlane {

// What is dragged over the editor's canvas: a palette entry's widget type, the index in the key list of a placed
// key, or something else (monostate) that the editor does not know.
using DragPayload = std::variant<std::monostate, LayerWidgetType, int>;

// The span of a dragged item as its key stores it (any integer).
struct ItemSpan {
    std::int64_t colSpan = 1;
    std::int64_t rowSpan = 1;

    friend bool operator==(const ItemSpan &, const ItemSpan &) = default;
};

// The drop highlight: the top-left cell where the dragged item would land, and its span as stored.
struct DropHover {
    int col = 0;
    int row = 0;
    ItemSpan span;

    friend bool operator==(const DropHover &, const DropHover &) = default;
};

// Whether a key that needed a place on the canvas got one.
enum class Placement {
    ignored, // nothing was added or moved
    placed,  // packing shows the key
    noRoom,  // the grid is full: the key stays in the list without a place
};

// The editor's working copy of a layer and the rules of its canvas: where a dragged item lands, what a drop moves
// and unpins, and how room is made for a key by removing filler keys. Plain data and functions, no widgets; the
// editor screen and its canvas turn pointer positions into grid cells and show the result.
//
// Keys may lie outside the grid or overlap; where a key is shown is decided by packing whenever it is drawn.
// Nothing here trims the list to the grid. Indices into keys are a key's identity: moving a key never reorders the
// list, and only filler removal and deletion shift the keys after the removed one.
struct EditorState {
    // The label of a filler key, the single middle dot U+00B7; a full grid gives up fillers for a new key.
    static constexpr const char *fillerLabel = "\u00B7";
    static constexpr int minGridSize = 1;
    static constexpr int maxGridSize = 8;

    // A new layer has a 2 by 2 grid without keys; an existing one its own grid and a copy of its key list.
    explicit EditorState(const std::optional<LayerDefinition> &initialLayer = std::nullopt);

    int rows = 2;
    int cols = 2;
    std::vector<SmartKey> keys;
    std::optional<int> selectedIndex;  // the key shown in the inspector; none shows the palette
    std::optional<DropHover> hover;    // the drop highlight while a drag moves over the canvas
    std::optional<GridCell> grabOffset; // cell offset of the grab point from a dragged placed key's corner

    // A new, unplaced widget of a type: its default span, no action, and its label and parameters.
    static SmartKey newWidget(LayerWidgetType type);
    // A "·" key of span 1 by 1 without an action, which a full grid may give up.
    static bool isFiller(const SmartKey &key);

    std::vector<PlacedWidget> pack() const;
    // The index of the entry of keys that key points into, or none.
    std::optional<int> indexOf(const SmartKey *key) const;
    // The selected index while it names an entry of keys.
    std::optional<int> validSelection() const;
    bool hasEntry(int index) const { return index >= 0 && index < static_cast<int>(keys.size()); }

    // A new grid size; keys that no longer fit keep their stored positions and come back when the grid grows.
    void resize(int newRows, int newCols);
    // A palette tap: appends a new widget, makes room for it and selects it (also when no room was found).
    Placement addWidget(LayerWidgetType type);
    // A tap on a placed cell selects its key.
    void selectPlaced(const PlacedWidget &placed);

    // The span a payload covers: a type's default span, a key's stored span, else 1 by 1.
    ItemSpan spanOf(const DragPayload &payload) const;
    // The top-left cell of a dragged item whose corner is nearest to cell, kept inside the grid.
    GridCell anchorFor(GridCell cell, ItemSpan span) const;
    // A drag moved over the canvas with its corner nearest to cell (none: outside the grid). Answers whether the
    // highlight changed, which is when the canvas must be drawn again.
    bool updateHover(const DragPayload &payload, std::optional<GridCell> cell);
    // The drag left the canvas; answers whether the highlight changed.
    bool clearHover();
    // A drop with its corner nearest to cell: pins the dropped key (a new one for a widget type) at the anchored
    // cell, unpins every other key whose stored place it overlaps, makes room for it and selects it.
    Placement handleDrop(const DragPayload &payload, std::optional<GridCell> cell);
    // Removes filler keys from the end of the list, one at a time, until packing shows the key at index; index
    // follows the key when fillers before it go. Answers false when no filler is left and the key has no place.
    bool makeRoomFor(int &index);

private:
    // The index a payload carries while it names an entry of keys.
    std::optional<int> keyIndexOf(const DragPayload &payload) const;
    bool isPlaced(int index) const;
};

} // namespace vorlane
