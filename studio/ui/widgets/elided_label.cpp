/*
 * Draws one line of text in one colour, cut to the current width with a right ellipsis. The
 * accessible name always holds the full text.
 */
#include "studio/ui/widgets/elided_label.h"

#include "studio/ui/look/studio_colors.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace vorlane {

ElidedLabel::ElidedLabel(const QFont &font, QRgb color, QWidget *parent)
    : QWidget(parent)
    , color_(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    // The size hint depends on the text, so the layout is asked to recompute it.
    updateGeometry();
    update();
}

void ElidedLabel::setColor(QRgb color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

QString ElidedLabel::shownText() const
{
    // The text is elided on each call, so it follows resizes without stored state.
    return fontMetrics().elidedText(text_, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(text_) + 1, metrics.height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The label may shrink until only the ellipsis is left.
    return QSize(metrics.horizontalAdvance(QStringLiteral("…")), metrics.height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(argbColor(color_));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace vorlane
