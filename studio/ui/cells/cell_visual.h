#pragma once

#include "studio/ui/cells/cell_geometry.h"

#include "domain/layers/smart_key.h"

#include <QRgb>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class QRectF;

namespace vorlane {

// All that the picture of a cell depends on: the fields of its key that the cell painter reads, and the state it is
// drawn in. Cells of equal looks draw the same picture in boxes of the same size, so drawn cells can be kept by look.
struct CellLook {
    LayerWidgetType type = LayerWidgetType::key;
    std::string label;
    std::optional<std::int64_t> backgroundColorValue;
    std::optional<std::int64_t> labelColorValue;
    std::optional<std::int64_t> icon;
    CellState state;

    friend bool operator==(const CellLook &, const CellLook &) = default;
};

std::size_t qHash(const CellLook &look, std::size_t seed = 0);

// The cell painter: draws one widget of a layer the way the cell looks on the phone's grid, filling the box it is
// given. It holds nothing and handles no input; the preview, the editor canvas and the canvas's drag feedback all
// draw their cells with it.
class CellVisual {
public:
    // What the picture of key drawn in state depends on; the painter reads nothing else of either.
    static CellLook lookOf(const SmartKey &key, CellState state);

    // Draws key into bounds.
    void paint(QPainter &painter, const QRectF &bounds, const SmartKey &key, CellState state) const;

    // The colours a key is drawn with: its own, or the defaults when it has none.
    static QRgb backgroundOf(const SmartKey &key);
    static QRgb inkOf(const SmartKey &key);
};

} // namespace vorlane
