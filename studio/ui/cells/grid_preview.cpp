/*
 * Draws a layer read-only. gridBox fits a box of the grid's aspect ratio into the area,
 * GridGeometry divides that box into cells, and packWidgets decides which cells each key covers.
 * paint is static, so it can draw a layer into any painter; the widget's paintEvent only forwards
 * its stored definition, and setDefinition schedules that repaint.
 */
#include "studio/ui/cells/grid_preview.h"

#include "domain/layers/grid_packing.h"
#include "studio/ui/cells/cell_visual.h"
#include "studio/ui/cells/grid_geometry.h"

#include <QPainter>

#include <algorithm>

namespace vorlane {

GridPreview::GridPreview(QWidget *parent)
    : QWidget(parent)
{
    // Mouse events pass through to whatever lies beneath, since the preview handles no input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GridPreview::setDefinition(LayerDefinition definition)
{
    definition_ = std::move(definition);
    update();
}

QRectF GridPreview::gridBox(QSizeF area, int columns, int rows)
{
    // The cap comes first, then the padding on both sides; the max with 0 keeps the size from
    // going negative when the area is smaller than twice the padding.
    const qreal availableWidth = std::max<qreal>(0, std::min(area.width(), maxWidth) - 2 * padding);
    const qreal availableHeight = std::max<qreal>(0, std::min(area.height(), maxHeight) - 2 * padding);
    // The full width is tried first: 4 columns by 2 rows (ratio 2) in 500 by 300 gives 500 by 250,
    // which fits; in 500 by 200 the height 250 is too tall, so the box becomes 400 by 200.
    const qreal ratio = qreal(std::max(1, columns)) / std::max(1, rows);
    QSizeF box(availableWidth, availableWidth / ratio);
    if (box.height() > availableHeight)
        box = QSizeF(availableHeight * ratio, availableHeight);
    // Centred in the whole area, not the capped one, so a large widget keeps the grid in its
    // middle.
    return QRectF(QPointF((area.width() - box.width()) / 2, (area.height() - box.height()) / 2), box);
}

void GridPreview::paint(QPainter &painter, const QRectF &area, const LayerDefinition &definition)
{
    const QRectF box = gridBox(area.size(), definition.columns, definition.rows).translated(area.topLeft());
    const GridGeometry grid(box.size(), definition.columns, definition.rows);

    painter.save();
    painter.translate(box.topLeft());
    grid.paintSlotFrames(painter);
    const CellVisual cells;
    // Each placed widget is drawn into the inset area of all the cells it spans, in the default
    // cell state.
    for (const PlacedWidget &placed : packWidgets(definition.columns, definition.rows, definition.keys)) {
        cells.paint(painter, grid.insetArea(placed.col, placed.row, placed.colSpan, placed.rowSpan), *placed.smartKey,
                    CellState{});
    }
    painter.restore();
}

void GridPreview::paintEvent(QPaintEvent *)
{
    // Nothing is drawn before the first definition is set.
    if (!definition_)
        return;
    QPainter painter(this);
    paint(painter, QRectF(rect()), *definition_);
}

} // namespace vorlane
