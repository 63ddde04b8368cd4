/*
 * Stacks a caption, the given control and a helper line in a column without margins, and colours
 * the caption through an event filter on the control. The helper starts hidden and shows only
 * while it has text. Both labels draw plain text in the small body font.
 */
#include "studio/ui/form_field.h"

#include "studio/ui/studio_colors.h"
#include "studio/ui/theme.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vorlane {

namespace {

constexpr int captionGap = 2;
constexpr int helperGap = 4;

// QLabel draws its text in the WindowText role, so the colour is set there on a copy of the
// label's palette.
void paintText(QLabel *label, QRgb color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, argbColor(color));
    label->setPalette(palette);
}

} // namespace

FormField::FormField(const QString &label, QWidget *field, QWidget *parent)
    : QWidget(parent)
    , caption(new QLabel(label, this))
    , input(field)
    , helper(new QLabel(this))
{
    for (QLabel *text : {caption, helper}) {
        text->setTextFormat(Qt::PlainText);
        text->setFont(studioFont(TextRole::bodySmall));
    }
    helper->setWordWrap(true);
    helper->hide();
    paintText(helper, darkScheme.onSurfaceVariant);
    // Starts in the unfocused colour; eventFilter switches it on each FocusIn and FocusOut of the
    // control.
    setCaptionColor(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(caption);
    column->addSpacing(captionGap);
    // Adding the control to this widget's layout reparents it to this widget, which is how the
    // field takes ownership of it.
    column->addWidget(input);
    column->addSpacing(helperGap);
    column->addWidget(helper);
    input->installEventFilter(this);
}

QString FormField::label() const
{
    return caption->text();
}

void FormField::setHelperText(const QString &text)
{
    helper->setText(text);
    // An empty text hides the line, but the fixed helperGap above it stays in the column.
    helper->setVisible(!text.isEmpty());
}

QString FormField::helperText() const
{
    return helper->text();
}

bool FormField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setCaptionColor(event->type() == QEvent::FocusIn);
    // The event is only observed and never consumed, so the control still handles its own focus
    // changes.
    return QWidget::eventFilter(watched, event);
}

void FormField::setCaptionColor(bool focused)
{
    paintText(caption, focused ? darkScheme.primary : darkScheme.onSurfaceVariant);
}

} // namespace vorlane
