#include "studio/ui/widgets/multi_line_text_field.h"

#include <QEvent>
#include <QTextLayout>
#include <QtMath>

namespace vorlane {

namespace {

// The height of a line of text in font as the field's document lays it out: leading included, rounded up to
// whole pixels, less a negative leading.
qreal lineHeight(const QFont &font)
{
    QTextLayout layout(QStringLiteral(" "), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    return line.height() + qMin(0, qCeil(line.leading()));
}

} // namespace

MultiLineTextField::MultiLineTextField(int lines, const QString &text, QWidget *parent)
    : QPlainTextEdit(text, parent)
    , lineCount(lines)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MultiLineTextField::sizeHint() const
{
    // The field scrolls as soon as its last line and the document's margins come closer than one pixel to the
    // bottom of the viewport, so the viewport holds the lines, both margins and that pixel. The frame, padding
    // and underline of the style lie around it.
    ensurePolished();
    const qreal margin = document()->documentMargin();
    const int viewport = qCeil(lineCount * lineHeight(font()) + 2 * margin) + 1;
    const QMargins chrome = contentsMargins();
    return QSize(QPlainTextEdit::sizeHint().width(), viewport + chrome.top() + chrome.bottom());
}

QSize MultiLineTextField::minimumSizeHint() const
{
    return QSize(QPlainTextEdit::minimumSizeHint().width(), sizeHint().height());
}

void MultiLineTextField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QPlainTextEdit::changeEvent(event);
}

} // namespace vorlane
