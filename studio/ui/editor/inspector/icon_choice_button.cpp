/*
 * Paints a fixed square button by hand: a rounded frame, a white wash while hovered or pressed,
 * and either the chosen Material glyph in full white or a dimmed placeholder glyph. Hover is
 * tracked through enter and leave events. Each change of hover or code point calls update so the
 * next paint reflects it.
 */
#include "studio/ui/editor/inspector/icon_choice_button.h"

#include "studio/ui/editor/inspector/inspector_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace vorlane {

using namespace inspectormetrics;

IconChoiceButton::IconChoiceButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(iconBoxSize, iconBoxSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFocusMark(this, FocusMark::around, iconBoxRadius);
}

void IconChoiceButton::setCodePoint(std::optional<std::int64_t> value)
{
    // Setting the same code point again skips the repaint.
    if (value == shown)
        return;
    shown = value;
    update();
}

QSize IconChoiceButton::sizeHint() const
{
    return QSize(iconBoxSize, iconBoxSize);
}

void IconChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel frame on pixel centres, so antialiasing keeps it sharp
    // and the widget's edge does not clip it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, iconBoxRadius, iconBoxRadius);
    // While pressed, the stronger pressed opacity wins over hover.
    if (isDown() || hovered)
        painter.fillPath(shape,
                         argbColor(withOpacity(colors::white, isDown() ? pressedStateOpacity : hoverStateOpacity)));
    painter.setPen(QPen(argbColor(withOpacity(colors::white, iconBoxFrameOpacity)), 1));
    painter.drawPath(shape);
    if (shown)
        paintIcon(painter, rect(), materialIcon(*shown), iconBoxGlyphSize, argbColor(colors::white));
    else
        paintIcon(painter, rect(), materialIcon(glyphs::addPhotoAlternateOutlined), iconBoxGlyphSize,
                  argbColor(withOpacity(colors::white, iconBoxPlaceholderOpacity)));
}

void IconChoiceButton::enterEvent(QEnterEvent *event)
{
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconChoiceButton::leaveEvent(QEvent *event)
{
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vorlane
