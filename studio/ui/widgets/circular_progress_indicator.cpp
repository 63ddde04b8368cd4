/*
 * Draws an indeterminate spinner. A looping QVariantAnimation runs from 0 to 1 every
 * turnMilliseconds while the widget is shown; each value change repaints, and paintEvent derives
 * the arc's start angle and length from the current value.
 */
#include "studio/ui/widgets/circular_progress_indicator.h"

#include "studio/ui/look/studio_colors.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace vorlane {

namespace {

constexpr int turnMilliseconds = 1333;

} // namespace

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent, qreal diameter, qreal strokeWidth)
    : QWidget(parent)
    , diameter(diameter)
    , strokeWidth(strokeWidth)
    , spin(new QVariantAnimation(this))
{
    // The diameter rounded up on both sides: 36 gives 36 by 36, 36.5 gives 37 by 37.
    setFixedSize(sizeHint());
    spin->setStartValue(0.0);
    spin->setEndValue(1.0);
    spin->setDuration(turnMilliseconds);
    // A loop count of -1 repeats until stopped.
    spin->setLoopCount(-1);
    connect(spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QSize CircularProgressIndicator::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(diameter));
    return QSize(side, side);
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    const double phase = spin->currentValue().toDouble();
    // The arc turns and breathes between a quarter and three quarters of the circle.
    const double span = 90 + 180 * std::abs(std::sin(phase * M_PI));
    // Two full turns per cycle; Qt's angles grow counter-clockwise, so the negative start turns
    // clockwise: phase 0.25 starts at -180 degrees, while the span is 90 degrees at phase 0 and
    // 270 at phase 0.5.
    const double start = -360 * phase * 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(argbColor(darkScheme.primary), strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const qreal half = strokeWidth / 2;
    // Inset by half the stroke so the pen's full width stays inside the widget.
    const QRectF circle = QRectF(0, 0, diameter, diameter).adjusted(half, half, -half, -half);
    // drawArc takes sixteenths of a degree; the negative span draws clockwise from the start.
    painter.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(-span * 16));
}

void CircularProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Started on show and stopped on hide, so a hidden spinner neither animates nor repaints.
    spin->start();
}

void CircularProgressIndicator::hideEvent(QHideEvent *event)
{
    spin->stop();
    QWidget::hideEvent(event);
}

} // namespace vorlane
