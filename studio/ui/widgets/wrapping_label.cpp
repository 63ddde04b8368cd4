/*
 * Lays out and paints its text itself with QTextLayout, so measuring and drawing share layOut and
 * break lines the same way. heightForWidth, sizeHint and lines() each run a fresh layout at some
 * width. paintEvent lays the text out at the contents width and places the resulting block in the
 * contents rect by the vertical alignment.
 */
#include "studio/ui/widgets/wrapping_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vorlane {

WrappingLabel::WrappingLabel(const QString &text, const QFont &font, std::optional<QRgb> color, QWidget *parent)
    : TextLabel(text, font, color, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true); // also gives the size policy its height for width
}

qreal WrappingLabel::layOut(QTextLayout &layout, qreal width) const
{
    // Only the horizontal flags go to the text option; vertical placement is done in paintEvent.
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    // Breaks between words when it can, and inside a word only when no boundary leaves a line
    // within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    // createLine answers an invalid line once the text is used up; each line is placed directly
    // under the one before.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QStringList WrappingLabel::lines() const
{
    QTextLayout layout;
    layOut(layout, contentsRect().width());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // textStart and textLength index into text(), so each slice is exactly the characters of
        // that line.
        lines << text().mid(line.textStart(), line.textLength());
    }
    return lines;
}

bool WrappingLabel::hasHeightForWidth() const
{
    return true;
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    const qreal height = layOut(layout, width - margins.left() - margins.right());
    // Rounded up so a fractional height is not cut: 37.2 becomes 38.
    return static_cast<int>(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const
{
    // The whole text on one line.
    const QMargins margins = contentsMargins();
    // The advance of the unbroken text, rounded up, so at this width the layout should need one
    // line.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())))
                      + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const
{
    // Any width: the text breaks where it must.
    const QMargins margins = contentsMargins();
    // One 'M' wide and one line tall, the smallest size that still shows a character.
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('M')) + margins.left() + margins.right();
    return QSize(width, fontMetrics().height() + margins.top() + margins.bottom());
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    QTextLayout layout;
    const qreal height = layOut(layout, area.width());
    qreal top = area.top();
    // With an area 100 tall and text 40 tall, centring moves the top down 30 and bottom alignment
    // moves it down 60.
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace vorlane
