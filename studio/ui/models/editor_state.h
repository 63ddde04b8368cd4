#pragma once

#include "domain/layers/layer_definition.h"
#include "studio/ui/cells/grid_geometry.h"

#include <cstddef>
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

// Where packing shows a key of the editor's list: the key's index, its top-left cell and the span it covers, clamped
// to the grid.
struct KeyPlacement {
    int index = 0;
    int col = 0;
    int row = 0;
    int colSpan = 1;
    int rowSpan = 1;

    friend bool operator==(const KeyPlacement &, const KeyPlacement &) = default;
};

// A key's identity while the editor is open: it stays with the key when the key is moved, edited or shifted in the
// list by the removal of another, and no other key ever gets it.
using KeyId = std::uint64_t;

// The editor's working copy of a layer and the rules of its canvas: where a dragged item lands, what a drop moves
// and unpins, and how room is made for a key by removing filler keys. No widgets; the editor screen and its canvas
// turn pointer positions into grid cells, change the state only through the operations below and show the result.
//
// Keys may lie outside the grid or overlap; where a key is shown is decided by packing, which every operation that
// changes the keys or the grid does again, so placements() always shows the list as it is. Nothing here trims the
// list to the grid. Indices into keys are how the screen names a key: moving a key never reorders the list, and only
// filler removal and deletion shift the keys after the removed one. The selection, always an entry of keys or
// none, moves with its key when a key before it goes, and goes with its key.
class EditorState {
public:
    // The label of a filler key, the single middle dot U+00B7; a full grid gives up fillers for a new key.
    static constexpr const char *fillerLabel = "\u00B7";
    static constexpr int minGridSize = 1;
    static constexpr int maxGridSize = 8;

    // A new layer has a 2 by 2 grid without keys; an existing one its own grid and a copy of its key list.
    explicit EditorState(const std::optional<LayerDefinition> &initialLayer = std::nullopt);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    const std::vector<SmartKey> &keys() const { return keys_; }
    bool hasEntry(int index) const { return index >= 0 && index < static_cast<int>(keys_.size()); }
    // The identity of the key at index, which must name an entry of keys.
    KeyId idAt(int index) const { return ids_[static_cast<std::size_t>(index)]; }
    // The index of the key of that identity, none once it is gone.
    std::optional<int> indexOf(KeyId id) const;
    // The keys as packing shows them now, in packing order.
    const std::vector<KeyPlacement> &placements() const { return placements_; }
    // The key shown in the inspector; none shows the palette.
    std::optional<int> selectedIndex() const { return selectedIndex_; }
    // The drop highlight while a drag moves over the canvas.
    const std::optional<DropHover> &hover() const { return hover_; }
    // The cell offset of the grab point from a dragged placed key's corner.
    const std::optional<GridCell> &grabOffset() const { return grabOffset_; }

    // A new, unplaced widget of a type: its default span, no action, and its label and parameters.
    static SmartKey newWidget(LayerWidgetType type);
    // A "·" key of span 1 by 1 without an action, which a full grid may give up.
    static bool isFiller(const SmartKey &key);

    // A new grid size; keys that no longer fit keep their stored positions and come back when the grid grows.
    void resize(int newRows, int newCols);
    // A palette tap: appends a new widget, makes room for it and selects it (also when no room was found).
    Placement addWidget(LayerWidgetType type);
    // Selects the key at index; an index that names no entry changes nothing.
    void select(int index);
    void clearSelection();
    // The key at index becomes key, keeping its identity and its selection; no room is made for it. An index that
    // names no entry changes nothing.
    void replace(int index, SmartKey key);
    // Removes the key at index; an index that names no entry changes nothing.
    void remove(int index);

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
    // A drag of a placed key ended, wherever it went: its grab point and any highlight are forgotten.
    void endDrag();

private:
    // Packs the keys again into placements_.
    void repack();
    // Appends key with a new identity.
    void append(SmartKey key);
    // Removes the entry at index (a valid one); the selection follows its key.
    void erase(int index);
    // Removes filler keys from the end of the list, one at a time, until packing shows the key at index; index
    // follows the key when fillers before it go. Answers false when no filler is left and the key has no place.
    bool makeRoomFor(int &index);
    // The index a payload carries while it names an entry of keys.
    std::optional<int> keyIndexOf(const DragPayload &payload) const;
    bool isPlaced(int index) const;

    int rows_ = 2;
    int cols_ = 2;
    std::vector<SmartKey> keys_;
    std::vector<KeyId> ids_; // the identity of each entry of keys_
    KeyId nextId_ = 0;
    std::vector<KeyPlacement> placements_;
    std::optional<int> selectedIndex_;
    std::optional<DropHover> hover_;
    std::optional<GridCell> grabOffset_;
};

} // namespace vorlane
