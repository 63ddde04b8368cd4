/*
 * Maps grid cells to rectangles in the grid's own box and back. Cell width and height come from
 * dividing the box by the column and row counts, so areas, inset areas and the corner snap all
 * rest on that one division. Slot frames are painted by walking every cell through insetArea.
 */
#include "studio/ui/cells/grid_geometry.h"

#include "studio/ui/look/studio_colors.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace vorlane {

// Counts below 1 are raised to 1, so cellWidth and cellHeight never divide by zero; a grid built
// with 0 columns behaves as one of 1 column.
GridGeometry::GridGeometry(QSizeF size, int columns, int rows)
    : size_(size)
    , columns_(std::max(1, columns))
    , rows_(std::max(1, rows))
{
}

QRectF GridGeometry::area(int col, int row, int colSpan, int rowSpan) const
{
    return QRectF(col * cellWidth(), row * cellHeight(), colSpan * cellWidth(), rowSpan * cellHeight());
}

QRectF GridGeometry::insetArea(int col, int row, int colSpan, int rowSpan) const
{
    return area(col, row, colSpan, rowSpan).adjusted(cellInset, cellInset, -cellInset, -cellInset);
}

std::optional<GridCell> GridGeometry::cellNearestCorner(QPointF point) const
{
    // The bounds test is half-open, so a point on the right or bottom edge is outside; an empty
    // size returns none before any division.
    if (size_.isEmpty() || point.x() < 0 || point.y() < 0 || point.x() >= size_.width() || point.y() >= size_.height())
        return std::nullopt;
    const auto nearest = [](qreal position, qreal cellSize, int count) {
        // Rounds the position in cell units to the nearest grid line: in cells 100 wide, x = 149
        // gives floor(1.99) = 1 and x = 150 gives 2; with 4 columns, x = 399 gives 4, which the
        // clamp brings back to 3.
        return std::clamp(static_cast<int>(std::floor(position / cellSize + 0.5)), 0, count - 1);
    };
    return GridCell{nearest(point.x(), cellWidth(), columns_), nearest(point.y(), cellHeight(), rows_)};
}

void GridGeometry::paintSlotFrames(QPainter &painter) const
{
    // save and restore leave the caller's pen, brush and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(argbColor(withOpacity(colors::white, slotFrameOpacity)), slotFrameWidth));
    const qreal half = slotFrameWidth / 2; // the stroke lies inside the slot's box
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < columns_; ++col) {
            const QRectF slot = insetArea(col, row).adjusted(half, half, -half, -half);
            // The radius shrinks by the same half as the rectangle, so the stroke's outer edge
            // follows slotCornerRadius.
            painter.drawRoundedRect(slot, slotCornerRadius - half, slotCornerRadius - half);
        }
    }
    painter.restore();
}

} // namespace vorlane
