/*
 * Builds a column: the caption, then the control, then a row with wrapping helper text at the left
 * and a counter at the right. The helper and the counter stay hidden until they are set. An event
 * filter on the control watches focus-in and focus-out to recolour the caption. The caption text
 * becomes the control's accessible name.
 */
#include "studio/ui/widgets/form_field.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/widgets/character_limit_validator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vorlane {

namespace {

constexpr int captionGap = 2;
constexpr int helperGap = 4;

// The palette is copied, changed and set back, so only this label's text colour changes.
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
    , counter(new QLabel(this))
{
    // Plain text, so a caption, helper or counter never parses its string as rich text.
    for (QLabel *text : {caption, helper, counter}) {
        text->setTextFormat(Qt::PlainText);
        text->setFont(studioFont(TextRole::bodySmall));
    }
    helper->setWordWrap(true);
    helper->hide();
    counter->hide();
    counter->setAlignment(Qt::AlignRight | Qt::AlignTop);
    paintText(helper, darkScheme.onSurfaceVariant);
    paintText(counter, darkScheme.onSurfaceVariant);
    // The caption starts in the unfocused colour, whatever the control's focus is at construction.
    setCaptionColor(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(caption);
    column->addSpacing(captionGap);
    column->addWidget(input);
    column->addSpacing(helperGap);
    auto *below = new QHBoxLayout();
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(helper, 1);
    below->addWidget(counter, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(below);
    // The filter delivers the control's focus events to eventFilter below.
    input->installEventFilter(this);
    // The caption names the control for screen readers: as its name, and as its label, by which Linux screen
    // readers name a drop-down (Qt gives them its current item as its name). In a caption with an '&' the label
    // would draw the '&' as a shortcut's mark, so such a caption gives the name alone.
    input->setAccessibleName(label);
    if (!label.contains(QLatin1Char('&')))
        caption->setBuddy(input);
}

QString FormField::label() const
{
    return caption->text();
}

void FormField::setHelperText(const QString &text)
{
    helper->setText(text);
    // An empty text hides the helper, but the helperGap spacing above it stays.
    helper->setVisible(!text.isEmpty());
}

QString FormField::helperText() const
{
    return helper->text();
}

void FormField::setCharacterLimit(int limit)
{
    // Anything other than a QLineEdit makes this a no-op, and the counter stays hidden.
    auto *line = qobject_cast<QLineEdit *>(input);
    if (!line)
        return;
    new CharacterLimitValidator(line, limit);
    const auto count = [this, limit](const QString &text) {
        // The count comes from CharacterLimitValidator::characterCount, not the string's length:
        // for example "12/40".
        counter->setText(QStringLiteral("%1/%2").arg(CharacterLimitValidator::characterCount(text)).arg(limit));
    };
    // The counter is the context object, so the connection ends when the counter is destroyed.
    connect(line, &QLineEdit::textChanged, counter, count);
    // Called once now so the counter shows the existing text's count before any edit.
    count(line->text());
    counter->show();
}

QString FormField::counterText() const
{
    // A hidden counter gives an empty string, so callers can tell that no limit was set.
    return counter->isHidden() ? QString() : counter->text();
}

bool FormField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        setCaptionColor(event->type() == QEvent::FocusIn);
    // Focus events are only observed, never consumed, so the control still gets them.
    return QWidget::eventFilter(watched, event);
}

void FormField::setCaptionColor(bool focused)
{
    paintText(caption, focused ? darkScheme.primary : darkScheme.onSurfaceVariant);
}

} // namespace vorlane
