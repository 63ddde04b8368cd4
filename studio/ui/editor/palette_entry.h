#pragma once

#include "domain/layers/layer_widget_type.h"
#include "studio/ui/look/ui_icon.h"

#include <QPixmap>
#include <QPointF>
#include <QPushButton>

#include <optional>

namespace vorlane {

// One entry of the editor's widget palette: a full-width outlined button with a glyph and a label. A click adds a
// widget of its type (chosen()); dragging it carries the type to the canvas, with a chip of the glyph and label
// following the pointer, held where the entry was grabbed, while the entry stays in place, faded.
class PaletteEntry : public QPushButton {
    Q_OBJECT

public:
    PaletteEntry(const QString &label, IconGlyph glyph, LayerWidgetType type, QWidget *parent = nullptr);

    LayerWidgetType type() const { return type_; }
    IconGlyph glyph() const { return glyph_; }

    // What follows the pointer during a drag: the glyph and the label on a chip.
    QPixmap dragChip() const;

signals:
    void chosen(LayerWidgetType type);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void startDrag(QPointF grabOffset);

    LayerWidgetType type_;
    IconGlyph glyph_;
    std::optional<QPointF> pressPosition_;
};

} // namespace vorlane
