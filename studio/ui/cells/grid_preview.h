#pragma once

#include "domain/layers/layer_definition.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QPainter;

namespace vorlane {

// A layer's grid drawn read-only, the way the phone lays it out: centred in the widget, in a box of the grid's
// aspect ratio, an empty slot frame on every cell and over them the widgets where packing places them. Widgets
// that packing cannot place are not drawn. It takes no input.
class GridPreview : public QWidget {
    Q_OBJECT

public:
    // The drawing takes at most this much of the widget, and keeps a padding inside that.
    static constexpr qreal maxWidth = 720;
    static constexpr qreal maxHeight = 560;
    static constexpr qreal padding = 24;

    explicit GridPreview(QWidget *parent = nullptr);

    // The layer drawn; none until the first is set.
    const std::optional<LayerDefinition> &definition() const { return definition_; }
    void setDefinition(LayerDefinition definition);

    // The box of the grid's cells in an area of the given size: the area capped at maxWidth by maxHeight, less the
    // padding, holding the largest box of the ratio columns / rows, centred in the area.
    static QRectF gridBox(QSizeF area, int columns, int rows);

    // Draws the layer into area: the slot frames row by row, then every placed widget in packing order.
    static void paint(QPainter &painter, const QRectF &area, const LayerDefinition &definition);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<LayerDefinition> definition_;
};

} // namespace vorlane
