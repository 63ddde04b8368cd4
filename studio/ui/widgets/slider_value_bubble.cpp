/*
 * Draws a slider's position in a small drop above its handle while the user drags it. The
 * constructor ties the bubble to the slider's press, move and release signals. follow() asks the
 * slider's style where the handle is, maps that point into the host's coordinates, then moves the
 * bubble and sets its text. paintEvent draws the drop and the number. The bubble stays hidden
 * until the first press and hides again on release.
 */
#include "studio/ui/widgets/slider_value_bubble.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace vorlane {

SliderValueBubble::SliderValueBubble(QSlider *slider, QWidget *host)
    : QWidget(host)
    , slider_(slider)
{
    // Mouse events pass through, so the bubble lying over the slider cannot take the drag from it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(studioFont(fontSize, QFont::Medium));
    // The round part plus the point below it, so with the constants 28 wide and 34 tall.
    resize(diameter, diameter + tipHeight);
    hide();
    connect(slider, &QSlider::sliderPressed, this, &SliderValueBubble::follow);
    connect(slider, &QSlider::sliderMoved, this, &SliderValueBubble::follow);
    connect(slider, &QSlider::sliderReleased, this, &QWidget::hide);
}

void SliderValueBubble::follow()
{
    QStyleOptionSlider option;
    option.initFrom(slider_);
    option.orientation = slider_->orientation();
    option.minimum = slider_->minimum();
    option.maximum = slider_->maximum();
    option.sliderPosition = slider_->sliderPosition();
    option.sliderValue = slider_->value();
    const QRect handle =
        slider_->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider_);
    // The tip sits handleGap above the handle's top edge, measured from the handle's centre. For
    // example, a handle top at y 10 puts the tip at y 6 in slider coordinates before mapping into
    // the host.
    const QPoint tip = slider_->mapTo(parentWidget(), QPoint(handle.center().x(), handle.top() - handleGap));
    // Puts the bubble's bottom centre on the tip. With width 28 and height 34, the left edge is
    // tip.x minus 14 and the top is tip.y minus 34.
    move(tip.x() - width() / 2, tip.y() - height());
    // sliderPosition follows the handle during a drag even when the slider does not track, which
    // value() would not.
    text_ = QString::number(slider_->sliderPosition());
    // Raised above the host's other children so the slider row and its neighbours do not cover it.
    raise();
    show();
    update();
}

void SliderValueBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF round(0, 0, diameter, diameter);
    // The round part narrows to a point at the bottom, over the handle.
    QPainterPath drop;
    drop.addEllipse(round);
    const qreal middle = round.center().x();
    QPainterPath point;
    // For a diameter of 28 the point runs from (7, 21) down to (14, 34) and back up to (21, 21),
    // starting inside the circle.
    point.moveTo(middle - diameter / 4.0, diameter * 0.75);
    point.lineTo(middle, diameter + tipHeight);
    point.lineTo(middle + diameter / 4.0, diameter * 0.75);
    point.closeSubpath();
    // Uniting the two paths fills circle and point as one shape in a single pass.
    painter.fillPath(drop.united(point), argbColor(darkScheme.primary));
    painter.setPen(argbColor(darkScheme.onPrimary));
    painter.drawText(round, Qt::AlignCenter, text_);
}

} // namespace vorlane
