#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace vorlane {

// A cell of a layer's grid, counted from 0.
struct GridCell {
    int col = 0;
    int row = 0;

    friend bool operator==(const GridCell &, const GridCell &) = default;
};

// A layer's grid laid out in a box of the given size: every cell the same size (cells need not be square), cell
// (col, row) with its top-left corner at (col x cell width, row x cell height). What a cell shows, its empty slot
// frame and a drop highlight are all drawn inset from the cell's area by the same margin. The layer preview and
// the editor canvas both draw and hit-test through this.
class GridGeometry {
public:
    static constexpr qreal cellInset = 3;
    static constexpr qreal slotCornerRadius = 8;
    static constexpr qreal slotFrameWidth = 1;
    static constexpr double slotFrameOpacity = 0.06;

    GridGeometry(QSizeF size, int columns, int rows);

    QSizeF size() const { return size_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    qreal cellWidth() const { return size_.width() / columns_; }
    qreal cellHeight() const { return size_.height() / rows_; }

    // The area of the cells from (col, row) spanning colSpan by rowSpan cells.
    QRectF area(int col, int row, int colSpan = 1, int rowSpan = 1) const;
    // That area less the inset on every side: where a cell, a slot frame or a highlight is drawn.
    QRectF insetArea(int col, int row, int colSpan = 1, int rowSpan = 1) const;

    // The cell whose top-left corner is the grid point nearest to point (halves round up), clamped to the grid;
    // none when point lies outside the grid or the grid has no area. A dragged item's corner snaps to a cell so.
    std::optional<GridCell> cellNearestCorner(QPointF point) const;

    // One empty slot frame per cell, row by row from the top, left to right: a rounded outline in white at low
    // opacity, no fill.
    void paintSlotFrames(QPainter &painter) const;

private:
    QSizeF size_;
    int columns_;
    int rows_;
};

} // namespace vorlane
