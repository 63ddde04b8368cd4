/*
 * Paints a checkable chip in layers: the fill when checked, the hover or press overlay, and the
 * outline when unchecked, then the optional check glyph and the label. The width depends on the
 * label and the checked state, so toggling triggers a relayout. The height is always chipHeight.
 * The minimum equals the hint, so the chip never shrinks.
 */
#include "studio/ui/widgets/filter_chip.h"

#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorlane {

namespace {

constexpr qreal checkSize = 18;
constexpr qreal radius = 8;
constexpr qreal outerPadding = 8;  // before the check mark and after the label
constexpr qreal labelPadding = 8;  // around the label

} // namespace

FilterChip::FilterChip(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setFont(studioFont(TextRole::labelLarge));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusMark(this, FocusMark::around, radius);
    // The check mark changes the width.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QSize FilterChip::sizeHint() const
{
    const qreal label = QFontMetricsF(font()).horizontalAdvance(text());
    const qreal lead = isChecked() ? outerPadding + checkSize : outerPadding;
    // The width is lead, label padding on both sides, the label, then outerPadding. A 40-pixel
    // label gives 8 + 16 + 40 + 8 = 72 unchecked and 8 + 18 + 16 + 40 + 8 = 90 checked.
    return QSize(static_cast<int>(std::ceil(lead + 2 * labelPadding + label + outerPadding)), chipHeight);
}

QSize FilterChip::minimumSizeHint() const
{
    return sizeHint();
}

void FilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel outline falls on pixel centres and is not cut at the
    // edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const bool enabled = isEnabled();
    const bool on = isChecked();

    // A disabled checked chip gets a faint 12 % onSurface fill in place of the container colour.
    if (on)
        painter.fillPath(shape, argbColor(enabled ? darkScheme.secondaryContainer
                                                  : withOpacity(darkScheme.onSurface, 0.12)));
    // The state overlay is laid over the fill, and only while enabled.
    if (enabled && (isDown() || hovered))
        painter.fillPath(shape, argbColor(withOpacity(darkScheme.onSurface,
                                                      isDown() ? pressedStateOpacity : hoverStateOpacity)));
    // Only an unchecked chip has an outline; a checked one is shown by its fill alone.
    if (!on) {
        painter.setPen(QPen(argbColor(enabled ? darkScheme.outline : withOpacity(darkScheme.onSurface, 0.12)), 1));
        painter.drawPath(shape);
    }

    QRgb content = on ? darkScheme.onSecondaryContainer : darkScheme.onSurfaceVariant;
    if (!enabled)
        content = withOpacity(darkScheme.onSurface, disabledContentOpacity);
    qreal x = outerPadding;
    // The check is centred on chipHeight rather than height(), and the label moves right by
    // checkSize.
    if (on) {
        paintIcon(painter, QRectF(x, (chipHeight - checkSize) / 2, checkSize, checkSize), materialIcon(glyphs::check),
                  checkSize, argbColor(content));
        x += checkSize;
    }
    painter.setFont(font());
    painter.setPen(argbColor(content));
    painter.drawText(QRectF(x + labelPadding, 0, width() - x - labelPadding - outerPadding, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

void FilterChip::enterEvent(QEnterEvent *event)
{
    // Hover is tracked through enter and leave events, and each change repaints.
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FilterChip::leaveEvent(QEvent *event)
{
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vorlane
