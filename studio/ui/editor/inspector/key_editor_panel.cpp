/*
 * Builds the inspector for one key: a header with close, a scrolling form and a Delete/Apply row.
 * Every field edits a KeyDraft read from the key. Each control is tied to one draft member through
 * a pointer-to-member and recorded in a list, so showDraft can write the whole draft back into
 * every listed control. showDraft also shows only the panes that the widget type and action kind
 * call for. Nothing reaches the host until Apply, which passes onApply_ the draft built over
 * smartKey_; Delete and close only call their callbacks.
 */
#include "studio/ui/editor/inspector/key_editor_panel.h"

#include "studio/ui/editor/inspector/icon_choice_button.h"
#include "studio/ui/editor/inspector/inspector_metrics.h"
#include "studio/ui/editor/inspector/key_name_combo_box.h"
#include "studio/ui/editor/inspector/macro_steps_editor.h"
#include "studio/ui/editor/inspector/modifier_chips.h"
#include "studio/ui/icons/icon_picker_dialog.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/models/widget_type_description.h"
#include "studio/ui/widgets/color_swatch_row.h"
#include "studio/ui/widgets/control_names.h"
#include "studio/ui/widgets/form_drop_down.h"
#include "studio/ui/widgets/form_field.h"
#include "studio/ui/widgets/multi_line_text_field.h"
#include "studio/ui/widgets/section_header.h"
#include "studio/ui/widgets/segmented_control.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorlane {

using namespace inspectormetrics;

namespace {

// Both directions walk this one table: the segment value picked sets the draft's kind, and
// showDraft finds the segment for the draft's kind.
struct KindChoice {
    const char *value;
    const char *label;
    ActionKind kind;
};
constexpr KindChoice kindChoices[] = {
    {"keystroke", "Key", ActionKind::keystroke},
    {"text", "Text", ActionKind::text},
    {"macro", "Macro", ActionKind::macro},
};

// A pane is a widget with a margin-free vertical column.
QWidget *newPane(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return pane;
}

QVBoxLayout *columnOf(QWidget *pane)
{
    // The static_cast holds only for panes made by newPane, whose layout is always a QVBoxLayout.
    return static_cast<QVBoxLayout *>(pane->layout());
}

} // namespace

KeyEditorPanel::KeyEditorPanel(SmartKey smartKey, std::function<void(SmartKey)> onApply,
                               std::function<void()> onDelete, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , smartKey_(std::move(smartKey))
    , onApply_(std::move(onApply))
    , onDelete_(std::move(onDelete))
    , onClose_(std::move(onClose))
    , draft_(KeyDraft::read(smartKey_))
{
    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(makeHeader());
    panel->addWidget(makeDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("inspectorScroll"));
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of its own: the keyboard goes to the form's fields
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSeeThrough(scroll); // the form lies on the side panel's colour
    // The form is made without a parent; setWidget takes it over.
    auto *form = new QWidget();
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(formInset, formInset, formInset, formInset);
    column->setSpacing(0);

    addLabelRow(column);
    column->addSpacing(groupGap);
    addSwatchRow(column, QStringLiteral("Background"), backgroundSwatches, &KeyDraft::backgroundColor)
        ->setObjectName(QStringLiteral("backgroundSwatches"));
    column->addSpacing(fieldGap);
    addSwatchRow(column, QStringLiteral("Content (label & icon)"), contentSwatches, &KeyDraft::labelColor)
        ->setObjectName(QStringLiteral("contentSwatches"));
    column->addSpacing(groupGap);

    typeField_ = new FormDropDown();
    typeField_->setObjectName(QStringLiteral("widgetTypeField"));
    // Each item carries its type as int data, which the handler and showDraft both use to map
    // between items and types.
    for (const LayerWidgetType type : widgetTypesInOrder)
        typeField_->addItem(QString::fromUtf8(widgetTypeDescription(type).name), static_cast<int>(type));
    // activated fires only on user choice, not on setCurrentIndex. So showDraft can select the
    // draft's type without feeding back into the draft.
    connect(typeField_, &QComboBox::activated, this, [this](int index) {
        draft_.setType(static_cast<LayerWidgetType>(typeField_->itemData(index).toInt()));
        showDraft();
    });
    column->addWidget(new FormField(QStringLiteral("Widget type"), typeField_));
    column->addSpacing(fieldGap);

    auto *spans = new QHBoxLayout();
    spans->setSpacing(fieldGap);
    addSpanField(spans, QStringLiteral("Col span"), &KeyDraft::colSpan)->setObjectName(QStringLiteral("colSpanField"));
    addSpanField(spans, QStringLiteral("Row span"), &KeyDraft::rowSpan)->setObjectName(QStringLiteral("rowSpanField"));
    column->addLayout(spans);
    column->addSpacing(fieldGap);

    addActionEditor(column);
    addParameterEditors(column);
    column->addStretch();
    scroll->setWidget(form);
    panel->addWidget(scroll, 1);

    panel->addWidget(makeDivider(this));
    panel->addWidget(makeButtonRow());
    // This first showDraft fills every registered control from the draft and hides the panes that
    // do not apply.
    showDraft();
}

void KeyEditorPanel::setSmartKey(SmartKey smartKey)
{
    // The draft is left untouched, so unapplied edits survive a move or an Apply.
    smartKey_ = std::move(smartKey);
}

void KeyEditorPanel::focusLabel()
{
    KeyboardFocus::giveFocus(labelField_);
    // Selecting the whole label lets the first keystroke replace it.
    labelField_->selectAll();
}

QWidget *KeyEditorPanel::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(headerMargins);
    auto *title = new SectionHeader(QStringLiteral("Widget"), header);
    title->setContentsMargins(0, 0, 0, 0); // the header row has its own margins
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(glyphIcon(materialIcon(glyphs::close), colors::icon));
    close->setIconSize(QSize(closeGlyphSize, closeGlyphSize));
    setToolTipAndName(close, QStringLiteral("Close (deselect)"));
    connect(close, &QToolButton::clicked, this, [this] { onClose_(); });
    row->addWidget(title);
    row->addStretch();
    row->addWidget(close);
    return header;
}

QWidget *KeyEditorPanel::makeButtonRow()
{
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(buttonRowMargins);
    QPushButton *remove = makeButton(ButtonKind::text, QStringLiteral("Delete"), std::nullopt, buttons);
    remove->setIcon(glyphIcon(materialIcon(glyphs::deleteOutline), colors::danger));
    remove->setIconSize(QSize(deleteGlyphSize, deleteGlyphSize));
    setDestructive(remove);
    QPushButton *apply = makeButton(ButtonKind::filled, QStringLiteral("Apply"), std::nullopt, buttons);
    connect(remove, &QPushButton::clicked, this, [this] { onDelete_(); });
    // Apply builds a key from the draft over the current smartKey_, which setSmartKey may have
    // replaced since the panel was made.
    connect(apply, &QPushButton::clicked, this, [this] { onApply_(draft_.build(smartKey_)); });
    row->addWidget(remove);
    row->addStretch();
    row->addWidget(apply);
    return buttons;
}

void KeyEditorPanel::addLabelRow(QVBoxLayout *column)
{
    auto *row = new QHBoxLayout();
    row->setSpacing(iconGap);
    labelField_ = new QLineEdit(draft_.label);
    labelField_->setObjectName(QStringLiteral("labelField"));
    auto *field = new FormField(QStringLiteral("Label"), labelField_);
    field->setCharacterLimit(labelLimit);
    // Typing a label only updates the draft, because no other control depends on it.
    connect(labelField_, &QLineEdit::textChanged, this, [this](const QString &text) { draft_.label = text; });
    row->addWidget(field, 1);

    iconButton_ = new IconChoiceButton();
    iconButton_->setObjectName(QStringLiteral("iconButton"));
    setToolTipAndName(iconButton_, QStringLiteral("Choose icon"));
    connect(iconButton_, &IconChoiceButton::clicked, this, &KeyEditorPanel::chooseIcon);
    row->addWidget(iconButton_, 0, Qt::AlignVCenter);
    column->addLayout(row);
}

ColorSwatchRow *KeyEditorPanel::addSwatchRow(QVBoxLayout *column, const QString &header,
                                             const std::array<QRgb, 8> &colours,
                                             std::optional<std::int64_t> KeyDraft::*field)
{
    column->addWidget(new SectionHeader(header, nullptr, SectionHeader::Level::group));
    auto *swatches = new ColorSwatchRow(std::vector<QRgb>(colours.begin(), colours.end()));
    swatches->setAccessibleName(header);
    connect(swatches, &ColorSwatchRow::picked, this, [this, field](std::optional<std::int64_t> colour) {
        draft_.*field = colour;
        showDraft();
    });
    column->addWidget(swatches);
    // Recording the row lets showDraft mark the swatch that matches the draft's colour.
    swatchRows_.emplace_back(swatches, field);
    return swatches;
}

QComboBox *KeyEditorPanel::addSpanField(QLayout *row, const QString &label, std::int64_t KeyDraft::*field)
{
    auto *span = new FormDropDown();
    span->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // As with the type field, activated keeps showDraft's own index changes from writing back into
    // the draft.
    connect(span, &QComboBox::activated, this, [this, span, field](int index) {
        draft_.*field = span->itemData(index).toLongLong();
        showDraft();
    });
    row->addWidget(new FormField(label, span));
    spanFields_.emplace_back(span, field);
    return span;
}

void KeyEditorPanel::addActionEditor(QVBoxLayout *column)
{
    // The action editor is made without a parent; adding it to the column reparents it.
    actionEditor_ = newPane(nullptr);
    QVBoxLayout *action = columnOf(actionEditor_);
    actionKind_ = new SegmentedControl();
    actionKind_->setObjectName(QStringLiteral("actionKind"));
    actionKind_->setAccessibleName(QStringLiteral("Action"));
    for (const KindChoice &choice : kindChoices)
        actionKind_->addSegment(QString::fromLatin1(choice.value), QString::fromLatin1(choice.label));
    connect(actionKind_, &SegmentedControl::currentValueChanged, this, [this](const QString &value) {
        // A value that matches no choice leaves the draft's kind as it was; showDraft then swaps
        // the visible pane.
        for (const KindChoice &choice : kindChoices) {
            if (value == QLatin1String(choice.value))
                draft_.actionKind = choice.kind;
        }
        showDraft();
    });
    action->addWidget(actionKind_);
    action->addSpacing(fieldGap);

    keystrokePane_ = newPane(actionEditor_);
    addKeyDropdown(columnOf(keystrokePane_), QStringLiteral("Key"), &KeyDraft::keyName);
    addModifierChips(columnOf(keystrokePane_), &KeyDraft::modifiers)->setObjectName(QStringLiteral("keyModifiers"));
    action->addWidget(keystrokePane_);

    textPane_ = newPane(actionEditor_);
    auto *text = new MultiLineTextField(textLines, draft_.text);
    text->setObjectName(QStringLiteral("textField"));
    text->setPlaceholderText(QStringLiteral("=SUM("));
    // Enter and Shift+Enter both start a new line; the draft stores line ends in the style the text came with.
    connect(text, &QPlainTextEdit::textChanged, this,
            [this, text] { draft_.setTypedText(text->document()->toRawText()); });
    columnOf(textPane_)->addWidget(new FormField(QStringLiteral("Text to type"), text));
    action->addWidget(textPane_);

    // The macro editor edits draft_.steps in place through this pointer and calls showDraft after
    // each change. The pointer is valid for as long as the panel lives.
    macroEditor_ = new MacroStepsEditor(&draft_.steps, [this] { showDraft(); }, actionEditor_);
    macroEditor_->setObjectName(QStringLiteral("macroSteps"));
    action->addWidget(macroEditor_);
    column->addWidget(actionEditor_);
}

void KeyEditorPanel::addParameterEditors(QVBoxLayout *column)
{
    sliderPane_ = newPane(nullptr);
    addKeyDropdown(columnOf(sliderPane_), QStringLiteral("Up"), &KeyDraft::sliderUp);
    addKeyDropdown(columnOf(sliderPane_), QStringLiteral("Down"), &KeyDraft::sliderDown);
    // The "24" is only a placeholder; an untouched field leaves the draft's own string in place,
    // empty or not.
    addTextField(columnOf(sliderPane_), QStringLiteral("Pixels per step"), QStringLiteral("24"), &KeyDraft::stepPx);
    columnOf(sliderPane_)->addSpacing(keyFieldGap);
    columnOf(sliderPane_)->addWidget(new SectionHeader(QStringLiteral("Modifiers"), nullptr, SectionHeader::Level::group));
    addModifierChips(columnOf(sliderPane_), &KeyDraft::sliderModifiers)
        ->setObjectName(QStringLiteral("sliderModifiers"));
    column->addWidget(sliderPane_);

    jogDialPane_ = newPane(nullptr);
    addKeyDropdown(columnOf(jogDialPane_), QStringLiteral("Left"), &KeyDraft::jogLeft);
    addKeyDropdown(columnOf(jogDialPane_), QStringLiteral("Right"), &KeyDraft::jogRight);
    addTextField(columnOf(jogDialPane_), QStringLiteral("Detents per turn"), QString(), &KeyDraft::detents);
    column->addWidget(jogDialPane_);

    dpadPane_ = newPane(nullptr);
    addKeyDropdown(columnOf(dpadPane_), QStringLiteral("Up"), &KeyDraft::dpadUp);
    addKeyDropdown(columnOf(dpadPane_), QStringLiteral("Down"), &KeyDraft::dpadDown);
    addKeyDropdown(columnOf(dpadPane_), QStringLiteral("Left"), &KeyDraft::dpadLeft);
    addKeyDropdown(columnOf(dpadPane_), QStringLiteral("Right"), &KeyDraft::dpadRight);
    column->addWidget(dpadPane_);

    trackpadPane_ = newPane(nullptr);
    addTextField(columnOf(trackpadPane_), QStringLiteral("Cursor gain"), QStringLiteral("2.0"), &KeyDraft::gain)
        ->setHelperText(QStringLiteral("Host pixels moved per phone pixel dragged"));
    column->addWidget(trackpadPane_);
}

FormField *KeyEditorPanel::addTextField(QVBoxLayout *column, const QString &label, const QString &hint,
                                        QString KeyDraft::*field)
{
    // Text fields are not recorded in any list, so showDraft never rewrites them. They show the
    // draft's value only as it was when the panel was built.
    auto *line = new QLineEdit(draft_.*field);
    line->setPlaceholderText(hint);
    // Read by "Apply"; typing changes nothing else.
    connect(line, &QLineEdit::textChanged, this, [this, field](const QString &text) { draft_.*field = text; });
    auto *form = new FormField(label, line);
    column->addWidget(form);
    return form;
}

void KeyEditorPanel::addKeyDropdown(QVBoxLayout *column, const QString &label, QString KeyDraft::*field)
{
    auto *keys = new KeyNameComboBox();
    connect(keys, &KeyNameComboBox::keyNamePicked, this, [this, field](const QString &name) {
        draft_.*field = name;
        showDraft();
    });
    column->addWidget(new FormField(label, keys));
    column->addSpacing(keyFieldGap);
    // Recording the dropdown lets showDraft show the draft's key name in it.
    keyFields_.emplace_back(keys, field);
}

ModifierChips *KeyEditorPanel::addModifierChips(QVBoxLayout *column, std::int64_t KeyDraft::*field)
{
    auto *chips = new ModifierChips();
    connect(chips, &ModifierChips::maskChanged, this, [this, field](std::int64_t mask) {
        draft_.*field = mask;
        showDraft();
    });
    column->addWidget(chips);
    chipRows_.emplace_back(chips, field);
    return chips;
}

void KeyEditorPanel::chooseIcon()
{
    // The answer is dropped when the host has let the panel go while the picker was open.
    QCoro::connect(IconPickerDialog::ask(this, draft_.icon), this, [this](std::optional<std::int64_t> icon) {
        draft_.icon = icon;
        showDraft();
    });
}

void KeyEditorPanel::showDraft()
{
    iconButton_->setCodePoint(draft_.icon);
    for (const auto &[swatches, field] : swatchRows_)
        swatches->setSelected(draft_.*field);

    // findData returns -1 when the type is not among the items, which leaves the field with no
    // selection.
    typeField_->setCurrentIndex(typeField_->findData(static_cast<int>(draft_.type)));
    const WidgetSpan least = defaultSpan(draft_.type);
    for (const auto &[span, field] : spanFields_) {
        // Span choices run from the type's default span up to maxSpan. If the default column span
        // is 2, the column list reads 2, 3 and so on up to maxSpan.
        const int first = field == &KeyDraft::colSpan ? least.colSpan : least.rowSpan;
        // The items are rebuilt only when the list is empty or its lowest value differs from the
        // new minimum. Otherwise the existing list is reused as it is.
        if (span->count() == 0 || span->itemData(0).toInt() != first) {
            span->clear();
            for (std::int64_t n = first; n <= KeyDraft::maxSpan; ++n)
                span->addItem(QString::number(n), QVariant::fromValue<qlonglong>(n));
        }
        // A draft span below the list's first value finds no item, and the dropdown shows no
        // selection.
        span->setCurrentIndex(span->findData(QVariant::fromValue<qlonglong>(draft_.*field)));
    }

    for (const auto &[keys, field] : keyFields_)
        keys->setKeyName(draft_.*field);
    for (const auto &[chips, field] : chipRows_)
        chips->setMask(draft_.*field);

    // Widget types without an action hide the whole action editor, including its kind segments.
    actionEditor_->setVisible(draft_.hasAction());
    for (const KindChoice &choice : kindChoices) {
        if (choice.kind == draft_.actionKind) {
            // The blocker stops setCurrentValue from emitting currentValueChanged, whose handler
            // would call showDraft again.
            const QSignalBlocker quiet(actionKind_);
            actionKind_->setCurrentValue(QString::fromLatin1(choice.value));
        }
    }
    keystrokePane_->setVisible(draft_.actionKind == ActionKind::keystroke);
    textPane_->setVisible(draft_.actionKind == ActionKind::text);
    macroEditor_->setVisible(draft_.actionKind == ActionKind::macro);
    // The step cards are rebuilt from the draft's steps on every call, even while the macro editor
    // is hidden.
    macroEditor_->build();

    // At most one parameter pane shows, chosen by the draft's widget type; other types show none.
    sliderPane_->setVisible(draft_.type == LayerWidgetType::slider);
    jogDialPane_->setVisible(draft_.type == LayerWidgetType::jogDial);
    dpadPane_->setVisible(draft_.type == LayerWidgetType::dpad);
    trackpadPane_->setVisible(draft_.type == LayerWidgetType::trackpad);
}

} // namespace vorlane
