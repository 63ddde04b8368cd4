#include "studio/ui/editor/inspector/icon_choice_button.h"

#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace vorlane {

namespace {

constexpr qreal radius = 8;
constexpr double frameOpacity = 0.2;
constexpr qreal glyphSize = 20;
constexpr double placeholderOpacity = 0.5;

} // namespace

IconChoiceButton::IconChoiceButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(boxSize, boxSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void IconChoiceButton::setCodePoint(std::optional<std::int64_t> value)
{
    if (value == shown)
        return;
    shown = value;
    update();
}

QSize IconChoiceButton::sizeHint() const
{
    return QSize(boxSize, boxSize);
}

void IconChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (isDown() || hovered || hasFocus())
        painter.fillPath(shape,
                         argbColor(withOpacity(colors::white, isDown() ? pressedStateOpacity : hoverStateOpacity)));
    painter.setPen(QPen(argbColor(withOpacity(colors::white, frameOpacity)), 1));
    painter.drawPath(shape);
    if (shown)
        paintIcon(painter, rect(), materialIcon(*shown), glyphSize, argbColor(colors::white));
    else
        paintIcon(painter, rect(), materialIcon(glyphs::addPhotoAlternateOutlined), glyphSize,
                  argbColor(withOpacity(colors::white, placeholderOpacity)));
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
