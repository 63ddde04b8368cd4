#include "studio/ui/editor/inspector/macro_steps_editor.h"

#include "studio/ui/editor/inspector/inspector_metrics.h"
#include "studio/ui/editor/inspector/key_name_combo_box.h"
#include "studio/ui/editor/inspector/modifier_chips.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/models/number_text.h"
#include "studio/ui/widgets/filter_chip.h"
#include "studio/ui/widgets/form_field.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vorlane {

using namespace inspectormetrics;

MacroStepsEditor::MacroStepsEditor(std::vector<MacroStepDraft> *steps, std::function<void()> changed,
                                   QWidget *parent)
    : QWidget(parent)
    , drafts(steps)
    , onStepsChanged(std::move(changed))
    , cardColumn(new QVBoxLayout())
    , addButton(makeButton(ButtonKind::text, QStringLiteral("Add step"), glyphs::add, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cardColumn->setContentsMargins(stepCardMargin, stepCardMargin, stepCardMargin, stepCardMargin);
    cardColumn->setSpacing(2 * stepCardMargin);
    column->addLayout(cardColumn);

    column->addWidget(addButton, 0, Qt::AlignHCenter);
    connect(addButton, &QPushButton::clicked, this, [this] {
        drafts->push_back(MacroStepDraft{});
        stepsChanged();
        // The user goes on with the new step, at its first field.
        KeyboardFocus::giveFocus(cards.back().key);
    });
    build();
}

MacroStepsEditor::Card MacroStepsEditor::makeCard(const MacroStepDraft &step)
{
    auto *frame = new QFrame(this);
    setCardKind(frame, CardKind::surface);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(stepCardPadding, stepCardPadding, stepCardPadding, stepCardPadding);
    column->setSpacing(stepCardSpacing);

    auto *heading = new QHBoxLayout();
    auto *title = new QLabel(frame);
    title->setFont(studioFont(TextRole::labelLarge));
    auto *remove = new QToolButton(frame);
    remove->setAccessibleName(QStringLiteral("Remove step"));
    remove->setIcon(glyphIcon(materialIcon(glyphs::removeCircleOutline), darkScheme.onSurfaceVariant));
    remove->setIconSize(QSize(stepGlyphSize, stepGlyphSize));
    heading->addWidget(title);
    heading->addStretch();
    heading->addWidget(remove);
    column->addLayout(heading);

    auto *key = new KeyNameComboBox(frame);
    key->setAccessibleName(QStringLiteral("Key"));
    column->addWidget(key);
    auto *chips = new ModifierChips(frame);
    chips->setCentred(true);
    column->addWidget(chips);
    auto *delay = new QLineEdit(QString::number(step.delayAfterMs), frame);
    column->addWidget(new FormField(QStringLiteral("Delay after (ms)"), delay, frame));

    connect(remove, &QToolButton::clicked, this, [this, frame] { removeStep(frame); });
    connect(key, &KeyNameComboBox::keyNamePicked, this, [this, frame](const QString &name) {
        if (MacroStepDraft *shown = stepOf(frame)) {
            shown->keyName = name;
            stepsChanged();
        }
    });
    connect(chips, &ModifierChips::maskChanged, this, [this, frame](std::int64_t mask) {
        if (MacroStepDraft *shown = stepOf(frame)) {
            shown->modifiers = mask;
            stepsChanged();
        }
    });
    // Stored on every change and read on "Apply"; text that is no number leaves the last value.
    connect(delay, &QLineEdit::textChanged, this, [this, frame](const QString &text) {
        MacroStepDraft *shown = stepOf(frame);
        if (const auto value = parseIntegerText(text); shown && value)
            shown->delayAfterMs = *value;
    });

    cardColumn->addWidget(frame);
    frame->show(); // at once, not when the layout gets round to it
    return Card{frame, title, remove, key, chips, delay};
}

std::optional<std::size_t> MacroStepsEditor::indexOf(const QFrame *frame) const
{
    const auto found =
        std::find_if(cards.begin(), cards.end(), [frame](const Card &card) { return card.frame == frame; });
    const auto index = static_cast<std::size_t>(found - cards.begin());
    if (found == cards.end() || index >= drafts->size())
        return std::nullopt;
    return index;
}

MacroStepDraft *MacroStepsEditor::stepOf(const QFrame *frame)
{
    const std::optional<std::size_t> index = indexOf(frame);
    return index ? &(*drafts)[*index] : nullptr;
}

void MacroStepsEditor::removeStep(QFrame *frame)
{
    const std::optional<std::size_t> index = indexOf(frame);
    if (drafts->size() <= 1 || !index)
        return;
    drafts->erase(drafts->begin() + static_cast<std::ptrdiff_t>(*index));
    cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(*index));
    const bool focusInside = frame->isAncestorOf(QApplication::focusWidget());
    // The other cards keep their fields, as typed, and move up with their steps.
    frame->hide();
    frame->deleteLater(); // its remove button is still delivering the click
    stepsChanged();
    // A focus that went with the card comes to the step now in its place, or the one above, at its key: not to the
    // next remove button, where Enter would remove a second step.
    if (focusInside)
        KeyboardFocus::giveFocus(cards[std::min(*index, cards.size() - 1)].key);
}

void MacroStepsEditor::stepsChanged()
{
    build();
    if (onStepsChanged)
        onStepsChanged();
}

void MacroStepsEditor::build()
{
    while (cards.size() > drafts->size()) {
        delete cards.back().frame;
        cards.pop_back();
    }
    while (cards.size() < drafts->size())
        cards.push_back(makeCard((*drafts)[cards.size()]));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card &card = cards[i];
        const MacroStepDraft &step = (*drafts)[i];
        card.title->setText(QStringLiteral("Step %1").arg(i + 1));
        card.remove->setEnabled(drafts->size() > 1);
        card.key->setKeyName(step.keyName);
        card.chips->setMask(step.modifiers);
    }
    // The keyboard goes through the cards as they are shown, each from its remove button down to its delay, then to
    // "Add step": a card made later would otherwise come last in the window, after the inspector's own buttons.
    QWidget *previous = nullptr;
    for (const Card &card : cards) {
        for (QWidget *stop : card.stops()) {
            if (previous)
                setTabOrder(previous, stop);
            previous = stop;
        }
    }
    if (previous)
        setTabOrder(previous, addButton);
}

std::vector<QWidget *> MacroStepsEditor::Card::stops() const
{
    std::vector<QWidget *> stops{remove, key};
    for (std::size_t i = 0; i < ModifierChips::modifiers.size(); ++i)
        stops.push_back(chips->chip(static_cast<int>(i)));
    stops.push_back(delay);
    return stops;
}

} // namespace vorlane
