/*
 * A palette button for one widget type. A click emits chosen with that type. A left-button press
 * followed by a move of at least the platform's drag distance starts a copy drag instead. The drag
 * carries the type and the press offset as mime data and shows a painted chip with the pointer
 * held at that offset. The entry stays faded until the drag ends.
 */
#include "studio/ui/editor/palette_entry.h"

#include "studio/ui/editor/editor_metrics.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/models/editor_drag_data.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace vorlane {

using namespace editormetrics;

PaletteEntry::PaletteEntry(const QString &label, IconGlyph glyph, LayerWidgetType type, QWidget *parent)
    : QPushButton(label, parent)
    , type_(type)
    , glyph_(glyph)
{
    setButtonKind(this, ButtonKind::outlined);
    setButtonShape(this, ButtonShape::listEntry);
    setIcon(glyphIcon(glyph_, plainButtonContent));
    setIconSize(QSize(paletteGlyphSize, paletteGlyphSize));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, [this] { emit chosen(type_); });
}

QPixmap PaletteEntry::dragChip() const
{
    const QFont font = studioFont(TextRole::labelLarge);
    const QFontMetricsF metrics(font);
    // The chip is exactly as wide as its parts laid side by side: padding, glyph, gap, the label's
    // advance, then padding again.
    const QSizeF size(
        dragChipPadding + paletteGlyphSize + dragChipGap + metrics.horizontalAdvance(text()) + dragChipPadding,
        dragChipHeight);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and told its ratio, so painting in logical units stays
    // sharp. With a ratio of 2, a 100 by 32 chip becomes 200 by 64 pixels.
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The rounded rectangle is inset by half the border, because the stroke is centred on the path
    // and would otherwise be clipped at the pixmap's edges.
    const qreal half = dragChipBorderWidth / 2;
    QPainterPath chip;
    chip.addRoundedRect(QRectF(QPointF(), size).adjusted(half, half, -half, -half), dragChipCornerRadius,
                        dragChipCornerRadius);
    painter.fillPath(chip, argbColor(darkScheme.surfaceContainerHigh));
    painter.strokePath(chip, QPen(argbColor(darkScheme.outline), dragChipBorderWidth));
    const QRectF glyphBox(dragChipPadding, (dragChipHeight - paletteGlyphSize) / 2, paletteGlyphSize, paletteGlyphSize);
    paintIcon(painter, glyphBox, glyph_, paletteGlyphSize, argbColor(plainButtonContent), layoutDirection());
    painter.setFont(font);
    painter.setPen(argbColor(darkScheme.onSurface));
    painter.drawText(QRectF(glyphBox.right() + dragChipGap, 0, metrics.horizontalAdvance(text()) + 1, dragChipHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    return pixmap;
}

void PaletteEntry::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressPosition_ = event->position();
    QPushButton::mousePressEvent(event);
}

void PaletteEntry::mouseMoveEvent(QMouseEvent *event)
{
    // A drag needs both a recorded left press and the left button still held. Smaller moves go on
    // to the button as usual.
    if (pressPosition_ && (event->buttons() & Qt::LeftButton)
        && (event->position() - *pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        // The chip's corner keeps the offset the entry's corner had from the pointer when it was pressed.
        startDrag(*pressPosition_);
        return;
    }
    QPushButton::mouseMoveEvent(event);
}

void PaletteEntry::startDrag(QPointF grabOffset)
{
    // Clearing the press here means that moves arriving after the drag cannot start a second drag
    // from the same press.
    pressPosition_.reset();
    // The press became a drag: the release goes to the drag, so the entry is no longer down and gives no click.
    setDown(false);
    const EditorDragData data{type_, grabOffset};
    auto *drag = new QDrag(this);
    drag->setMimeData(data.toMimeData());
    drag->setPixmap(dragChip());
    drag->setHotSpot(grabOffset.toPoint());
    auto *faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(paletteDraggedEntryOpacity);
    setGraphicsEffect(faded);

    // The drag runs its own event loop until a drop or a cancel, and the entry may be destroyed
    // meanwhile. Only a living entry gets its fade removed.
    const QPointer<PaletteEntry> alive(this);
    drag->exec(Qt::CopyAction);
    if (alive)
        setGraphicsEffect(nullptr);
}

} // namespace vorlane
