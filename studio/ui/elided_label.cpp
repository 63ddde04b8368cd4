/*
 * Keeps the whole text in fullText_ and gives QLabel only the part that fits the contents width,
 * recomputed after each text, resize or font change. sizeHint asks for the full text's width,
 * while minimumSizeHint allows zero width at the same height, so a layout can squeeze the label
 * and let it elide.
 */
#include "studio/ui/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace vorlane {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    // Setting the same text again skips both the elision and the layout request.
    if (text == fullText_)
        return;
    fullText_ = text;
    elide();
    // The preferred width follows the new full text, so the layout must ask for the size hint
    // again.
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return QSize(metrics.horizontalAdvance(fullText_) + margins.left() + margins.right(),
                 metrics.height() + margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        elide();
        updateGeometry();
    }
}

void ElidedLabel::elide()
{
    const QString shown = QFontMetrics(font()).elidedText(fullText_, Qt::ElideRight, contentsRect().width());
    if (shown != text())
        QLabel::setText(shown);
}

} // namespace vorlane
