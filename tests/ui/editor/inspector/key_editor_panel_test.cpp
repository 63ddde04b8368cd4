/*
 * Drives the key inspector panel the way a user would, inside a host widget sized like the
 * editor's side panel, and checks both what the panel shows and the SmartKey it hands back through
 * its apply callback. Each open() call builds a fresh host and panel, while the fixture keeps
 * every applied key and counts deletes and closes in its own fields. Lookups by caption, object
 * name or button text fail the test when nothing is found. Most tests edit a control, then call
 * apply() or one of its variants and compare the dumped JSON text, so key order in those strings
 * matters. Some tests also save grabbed pictures for review and sample their pixels against theme
 * colours.
 */
#include "studio/ui/editor/inspector/key_editor_panel.h"

#include "studio/ui/editor/inspector/icon_choice_button.h"
#include "studio/ui/editor/inspector/key_name_combo_box.h"
#include "studio/ui/editor/inspector/macro_steps_editor.h"
#include "studio/ui/editor/inspector/modifier_chips.h"
#include "studio/ui/icons/icon_grid.h"
#include "studio/ui/icons/icon_picker_dialog.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/widgets/color_swatch_row.h"
#include "studio/ui/widgets/filter_chip.h"
#include "studio/ui/widgets/segmented_control.h"
#include "tests/support/event_loop.h"
#include "tests/ui/shown_controls.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/widget_driving.h"

#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vorlane {
namespace {

using test::choose;
using test::fieldControl;
using test::itemsOf;

// Size of the host; the fit test compares the panel's width and its minimum size hint against this
// width.
constexpr int sidePanelWidth = 300;
constexpr int sidePanelHeight = 760;

// Parses the JSON text and builds a key from it, so each test states its key as it would appear in
// a stored document.
SmartKey keyFrom(const char *json)
{
    return SmartKey::fromJson(Json::parse(json));
}

// The panel as the editor hosts it: alone in a side panel 300 wide.
class KeyEditorPanelTest : public ::testing::Test {
protected:
    // Each call replaces host, which destroys the previous host together with the panel parented
    // to it, so a loop may call open once per case. The three callbacks append to appliedKeys and
    // count deletes and closes. appliedKeys is not cleared here, so it grows across opens within
    // one test.
    KeyEditorPanel &open(const SmartKey &key)
    {
        host = std::make_unique<QWidget>();
        // Filling the host with the side panel colour is what lets the fit test find that colour
        // at the form's left edge.
        host->setAutoFillBackground(true);
        QPalette side = host->palette();
        side.setColor(QPalette::Window, argbColor(colors::sidePanel));
        host->setPalette(side);
        host->resize(sidePanelWidth, sidePanelHeight);
        // Zero margins leave the panel exactly as wide as the host, which the fit test expects to
        // equal sidePanelWidth.
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new KeyEditorPanel(
            key, [this](SmartKey applied) { appliedKeys.push_back(std::move(applied)); }, [this] { ++deletes; },
            [this] { ++closes; }, host.get());
        layout->addWidget(panel);
        host->show();
        // Waiting for exposure lets layout and geometry settle before any click or grab. It is an
        // EXPECT, not an ASSERT, because this method returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return *panel;
    }

    // Presses "Apply" and answers the key handed to the host, as the document's text.
    std::string apply()
    {
        // Counting before the click checks that one press yields exactly one callback, neither
        // none nor two.
        const std::size_t before = appliedKeys.size();
        QTest::mouseClick(button(QStringLiteral("Apply")), Qt::LeftButton);
        EXPECT_EQ(appliedKeys.size(), before + 1);
        // Guards back() on an empty vector when the click never reached the callback; the failed
        // expectation above already reports that case.
        return appliedKeys.empty() ? std::string() : appliedKeys.back().toJson().dump();
    }
    std::string applyAction()
    {
        // Only the action's JSON, so tests about the action need not spell out the whole key.
        apply();
        return appliedKeys.back().action->toJson().dump();
    }
    std::string applyParams()
    {
        apply();
        // params is already JSON; it is dumped compactly to match the expected strings.
        return appliedKeys.back().params.dump();
    }

    QAbstractButton *button(const QString &text) const
    {
        // Finds the button by its visible text; the failure message names the text that was not
        // found.
        QAbstractButton *found = test::buttonWithText(*panel, text);
        EXPECT_NE(found, nullptr) << text.toStdString();
        return found;
    }
    template <typename Control = QWidget>
    Control *control(const QString &label) const
    {
        // Finds the control of the form field captioned label, cast to Control; the result is null
        // when the field is absent or its control is of another type.
        auto *found = fieldControl<Control>(*panel, label);
        EXPECT_NE(found, nullptr) << label.toStdString();
        return found;
    }
    template <typename Child>
    Child *named(const QString &name) const
    {
        // Finds the child by objectName, which the tests use for controls that have no caption of
        // their own.
        auto *found = panel->findChild<Child *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The segments "Key", "Text" and "Macro".
    enum Segment { keySegment, textSegment, macroSegment };
    void chooseKind(Segment segment)
    {
        auto *kinds = named<SegmentedControl>(QStringLiteral("actionKind"));
        // Clicks the centre of the segment's rectangle, so the segment is chosen the way a pointer
        // chooses it.
        QTest::mouseClick(kinds, Qt::LeftButton, {}, kinds->segmentRect(segment).center().toPoint());
    }
    bool showsLabel(const QString &text) const
    {
        // Only labels visible within the panel count, so the title of a hidden card or of another
        // action kind's editor is not taken as shown.
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->text() == text && label->isVisibleTo(panel))
                return true;
        }
        return false;
    }
    static void retype(QLineEdit *field, const QString &text)
    {
        // Selecting all and deleting before typing goes through the same key events a user makes,
        // so the length limit and any validator apply to the new text.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    static std::vector<bool> checked(const ModifierChips *chips)
    {
        std::vector<bool> on;
        // One entry per modifier chip, in chip order, so tests compare against a vector such as
        // {true, false, false, false}.
        for (std::size_t i = 0; i < ModifierChips::modifiers.size(); ++i)
            on.push_back(chips->chip(static_cast<int>(i))->isChecked());
        return on;
    }
    bool shown(const char *name) const
    {
        // isVisibleTo(panel) ignores whether the host window is shown, so only the panel's own
        // show and hide decisions count; a missing child counts as not shown.
        const QWidget *widget = panel->findChild<QWidget *>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(panel);
    }

    // Presses the icon box and, once the picker is up, lets act answer it.
    void pickIcon(const std::function<void(IconPickerDialog &)> &act)
    {
        auto *box = named<IconChoiceButton>(QStringLiteral("iconButton"));
        // answerModal makes the click, waits for the modal picker and hands it to act; the
        // expectation fails when no picker appeared.
        EXPECT_TRUE(test::answerModal<IconPickerDialog>([box] { QTest::mouseClick(box, Qt::LeftButton); }, act));
    }

    std::unique_ptr<QWidget> host;
    KeyEditorPanel *panel = nullptr;
    // Every key the panel passed to its apply callback, in order.
    std::vector<SmartKey> appliedKeys;
    // Times the delete callback ran; closes below counts the close callback the same way.
    int deletes = 0;
    int closes = 0;
};

TEST_F(KeyEditorPanelTest, LabelTakesEightCharactersAndAnEmptyOneIsAQuestionMark)
{
    open(keyFrom(R"({"label": "Key", "action": {"type": "noop"}})"));
    auto *label = control<QLineEdit>(QStringLiteral("Label"));
    EXPECT_EQ(label->text(), QStringLiteral("Key"));
    // The counter reads characters typed over the limit: three of eight.
    EXPECT_EQ(test::formField(*panel, QStringLiteral("Label"))->counterText(), QStringLiteral("3/8"));

    // Nine characters are typed but only eight are kept; the ninth key press is dropped.
    retype(label, QStringLiteral("ABCDEFGHI"));
    EXPECT_EQ(label->text(), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(test::formField(*panel, QStringLiteral("Label"))->counterText(), QStringLiteral("8/8"));
    // A character is a character, however many code units it takes (entered as an input method commits it).
    label->clear();
    // An input method commit inserts its whole string at once rather than key by key, so the limit
    // must also hold for a string that arrives in one piece.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\U0001F600e\u0301abcdefgh"));
    QApplication::sendEvent(label, &composed);
    // What is kept: the emoji, the e with its combining accent, then abcdef. That is eight
    // characters when the emoji and the accented e count as one each, although each takes two
    // UTF-16 code units.
    EXPECT_EQ(label->text(), QStringLiteral("\U0001F600e\u0301abcdef"));
    retype(label, QStringLiteral("Copy"));
    // Editing alone reports nothing to the host; the key is handed over only on Apply.
    EXPECT_EQ(appliedKeys.size(), 0u);
    apply();
    EXPECT_EQ(appliedKeys.back().label, "Copy");

    // An emptied label is stored as a question mark rather than as an empty string.
    label->selectAll();
    QTest::keyClick(label, Qt::Key_Delete);
    apply();
    EXPECT_EQ(appliedKeys.back().label, "?");
}

TEST_F(KeyEditorPanelTest, ALongerStoredLabelIsKeptAndCanOnlyShrink)
{
    open(keyFrom(R"({"label": "Screenshot", "action": {"type": "noop"}})"));
    auto *label = control<QLineEdit>(QStringLiteral("Label"));
    // A stored label longer than the limit opens in full, and the counter shows it over the limit
    // at 10/8.
    EXPECT_EQ(test::formField(*panel, QStringLiteral("Label"))->counterText(), QStringLiteral("10/8"));
    apply();
    EXPECT_EQ(appliedKeys.back().label, "Screenshot");

    label->end(false);
    // Typing at the end of an over-limit label is refused, so the text stays unchanged.
    QTest::keyClicks(label, QStringLiteral("s"));
    EXPECT_EQ(label->text(), QStringLiteral("Screenshot"));
    // Removing a character is allowed. It leaves nine characters, still above eight, and that text
    // is what gets applied.
    QTest::keyClick(label, Qt::Key_Backspace);
    EXPECT_EQ(label->text(), QStringLiteral("Screensho"));
    apply();
    EXPECT_EQ(appliedKeys.back().label, "Screensho");
}

TEST_F(KeyEditorPanelTest, ATypeChangeRaisesTheSpansAndShowsTheTypesEditor)
{
    open(keyFrom(R"({"label": "K", "action": {"type": "keystroke", "keyCode": 4, "modifiers": 0}})"));
    auto *type = control<QComboBox>(QStringLiteral("Widget type"));
    EXPECT_EQ(itemsOf(*type), (QStringList{"Key", "Slider", "Jog dial", "D-Pad", "Toggle", "Label", "Trackpad"}));
    EXPECT_EQ(type->currentText(), QStringLiteral("Key"));
    auto *colSpan = named<QComboBox>(QStringLiteral("colSpanField"));
    auto *rowSpan = named<QComboBox>(QStringLiteral("rowSpanField"));
    // Both span lists offer 1 to 8 while the type is Key.
    const QStringList oneToEight{"1", "2", "3", "4", "5", "6", "7", "8"};
    EXPECT_EQ(itemsOf(*colSpan), oneToEight);
    EXPECT_TRUE(shown("actionKind"));

    // Switching to D-Pad raises both spans to 2, drops 1 from the row span list and hides the
    // action kind. Four direction drop-downs take its place.
    choose(type, QStringLiteral("D-Pad"));
    EXPECT_EQ(colSpan->currentText(), QStringLiteral("2"));
    EXPECT_EQ(rowSpan->currentText(), QStringLiteral("2"));
    EXPECT_EQ(itemsOf(*rowSpan), oneToEight.mid(1));
    EXPECT_FALSE(shown("actionKind"));
    for (const char *direction : {"Up", "Down", "Left", "Right"})
        EXPECT_NE(fieldControl<QComboBox>(*panel, QString::fromLatin1(direction)), nullptr) << direction;
    choose(control<QComboBox>(QStringLiteral("Left")), QStringLiteral("A"));
    // Directions that were not touched keep their defaults; only Left changed, to A, which is
    // stored as key code 4.
    EXPECT_EQ(applyParams(), R"({"up":82,"down":81,"left":4,"right":79})");

    // Back on Key, the column list regains 1, but the spans keep the values the D-Pad raised until
    // they are changed by hand.
    choose(type, QStringLiteral("Key"));
    EXPECT_EQ(itemsOf(*colSpan), oneToEight);
    EXPECT_EQ(colSpan->currentText(), QStringLiteral("2"));
    choose(colSpan, QStringLiteral("1"));
    EXPECT_TRUE(shown("actionKind"));
    // rowSpan is still 2 from the D-Pad, and the keystroke action from before the type changes is
    // still there. The expected text follows the dump's key order.
    EXPECT_EQ(apply(), R"({"type":"key","colSpan":1,"rowSpan":2,"label":"K","subLabel":null,)"
                       R"("action":{"type":"keystroke","keyCode":4,"modifiers":0},)"
                       R"("backgroundColorValue":null,"labelColorValue":null,"icon":null})");

    // A label has neither an action nor parameters.
    choose(type, QStringLiteral("Label"));
    for (const char *editor : {"actionKind", "sliderModifiers"})
        EXPECT_FALSE(shown(editor)) << editor;
    for (const char *label : {"Up", "Left", "Pixels per step", "Detents per turn", "Cursor gain"})
        EXPECT_EQ(fieldControl(*panel, QString::fromLatin1(label)), nullptr) << label;
    // Two applies so far: one from applyParams and one from apply.
    EXPECT_EQ(appliedKeys.size(), 2u);
    apply();
    // The applied action pointer equals NoopAction's shared instance, and the parameters are
    // empty.
    EXPECT_EQ(appliedKeys.back().action, NoopAction::instance());
    EXPECT_TRUE(appliedKeys.back().params.empty());
}

TEST_F(KeyEditorPanelTest, SpansOpenWithinTheTypesDefaultAndEight)
{
    // The stored column span of 12 opens as 8, and the slider's stored row span of 1 opens as 2.
    open(keyFrom(R"({"type": "slider", "label": "S", "colSpan": 12, "rowSpan": 1, "action": {"type": "noop"}})"));
    EXPECT_EQ(named<QComboBox>(QStringLiteral("colSpanField"))->currentText(), QStringLiteral("8"));
    EXPECT_EQ(named<QComboBox>(QStringLiteral("rowSpanField"))->currentText(), QStringLiteral("2"));
}

TEST_F(KeyEditorPanelTest, SwitchingTheActionKindBackAndForthKeepsWhatWasEntered)
{
    open(keyFrom(R"({"type": "toggle", "label": "K", "action": {"type": "consumer", "usageId": 205}})"));
    auto *key = control<QComboBox>(QStringLiteral("Key"));
    EXPECT_EQ(key->currentText(), QStringLiteral("Enter"));
    auto *modifiers = named<ModifierChips>(QStringLiteral("keyModifiers"));
    // The four chips are Ctrl, Shift, Alt and Win in that order, as the modifier chip test checks,
    // and none is set here.
    EXPECT_EQ(checked(modifiers), (std::vector<bool>{false, false, false, false}));
    choose(key, QStringLiteral("F5"));
    // Chip 0 is Ctrl; this is the one key entry that must survive the trips through the other
    // kinds.
    QTest::mouseClick(modifiers->chip(0), Qt::LeftButton);

    chooseKind(textSegment);
    // The Text segment shows =SUM( as a placeholder; the typed entry then spans two lines split by
    // Return.
    auto *text = control<QPlainTextEdit>(QStringLiteral("Text to type"));
    EXPECT_EQ(text->placeholderText(), QStringLiteral("=SUM("));
    QTest::keyClicks(text, QStringLiteral("=SUM("));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("A1)"));

    chooseKind(macroSegment);
    // A macro opened from another kind starts with one step, and Add step makes two. Both steps
    // carry key code 40 with no modifiers and a 40 ms delay.
    QTest::mouseClick(button(QStringLiteral("Add step")), Qt::LeftButton);
    EXPECT_EQ(applyAction(), R"({"type":"macro","steps":[{"keyCode":40,"modifiers":0,"delayAfterMs":40},)"
                             R"({"keyCode":40,"modifiers":0,"delayAfterMs":40}]})");

    // Each kind keeps its own entries: the Key segment still shows F5 (stored as 62) with Ctrl,
    // which is bit value 1.
    chooseKind(keySegment);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("Key"))->currentText(), QStringLiteral("F5"));
    EXPECT_EQ(checked(modifiers), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(applyAction(), R"({"type":"keystroke","keyCode":62,"modifiers":1})");

    chooseKind(textSegment);
    EXPECT_EQ(control<QPlainTextEdit>(QStringLiteral("Text to type"))->toPlainText(), QStringLiteral("=SUM(\nA1)"));
    // The typed Return is stored as \n because the text the key opened with had no line end.
    EXPECT_EQ(applyAction(), R"j({"type":"text","text":"=SUM(\nA1)"})j");

    // The macro still has its two steps: a Step 2 title is shown, and no Step 3 title.
    chooseKind(macroSegment);
    EXPECT_TRUE(test::buttonWithText(*panel, QStringLiteral("Add step")));
    EXPECT_TRUE(showsLabel(QStringLiteral("Step 2")));
    EXPECT_FALSE(showsLabel(QStringLiteral("Step 3")));
}

// The text to type keeps the line ends it came with: a text that is not edited is stored byte for byte, an edited
// one has each line break (from Enter or Shift+Enter) in the style of its first line end, and a text that had
// none gets line feeds.
TEST_F(KeyEditorPanelTest, TheTextKeepsTheLineEndsItCameWith)
{
    // A case: read is the text the key opens with, type is the editing done at its end, and stored
    // is the text expected after Apply.
    struct Case {
        const char *name;
        const char *read;
        std::function<void(QPlainTextEdit *)> type;
        const char *stored;
    };
    // Return and Shift+Return both add a line break, and both must be stored in the text's own
    // style.
    const auto enter = [](QPlainTextEdit *text) { QTest::keyClick(text, Qt::Key_Return); };
    const auto shiftEnter = [](QPlainTextEdit *text) { QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier); };
    // Traces: in "a\r\nb\nc" the first line end is \r\n, so after an edit the lone \n becomes \r\n
    // as well, giving "a\r\nb\r\nc!". In "a" there is no line end, so the new breaks become \n.
    const Case cases[] = {
        {"not edited", "Hi\r\nYo", [](QPlainTextEdit *) {}, "Hi\r\nYo"},
        {"typed at the end", "Hi\r\nYo", [](QPlainTextEdit *text) { QTest::keyClicks(text, QStringLiteral(" !")); },
         "Hi\r\nYo !"},
        {"new lines in a text of carriage returns and line feeds",
         "Hi\r\nYo",
         [&](QPlainTextEdit *text) {
             enter(text);
             QTest::keyClicks(text, QStringLiteral("a"));
             shiftEnter(text);
             QTest::keyClicks(text, QStringLiteral("b"));
         },
         "Hi\r\nYo\r\na\r\nb"},
        {"a new line in a text of carriage returns", "a\rb",
         [&](QPlainTextEdit *text) {
             enter(text);
             QTest::keyClicks(text, QStringLiteral("c"));
         },
         "a\rb\rc"},
        {"new lines in a text without a line end", "a",
         [&](QPlainTextEdit *text) {
             enter(text);
             QTest::keyClicks(text, QStringLiteral("b"));
             shiftEnter(text);
             QTest::keyClicks(text, QStringLiteral("c"));
         },
         "a\nb\nc"},
        {"mixed line ends, typed and taken back", "a\r\nb\nc\u2028d\re",
         [](QPlainTextEdit *text) {
             // Typing a character and deleting it leaves the text equal to what was read, so it is
             // stored byte for byte, with U+2028 and the lone carriage return kept as they were.
             QTest::keyClicks(text, QStringLiteral("x"));
             QTest::keyClick(text, Qt::Key_Backspace);
         },
         "a\r\nb\nc\u2028d\re"},
        {"mixed line ends, edited", "a\r\nb\nc",
         [](QPlainTextEdit *text) { QTest::keyClicks(text, QStringLiteral("!")); }, "a\r\nb\r\nc!"},
    };
    // Each case opens a fresh panel, so the edits of one case cannot leak into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(SmartKey::fromJson(Json{{"label", "T"}, {"action", {{"type", "text"}, {"text", c.read}}}}));
        auto *text = control<QPlainTextEdit>(QStringLiteral("Text to type"));
        ASSERT_NE(text, nullptr);
        // The cursor goes to the end, so every case appends after the last line.
        text->moveCursor(QTextCursor::End);
        c.type(text);
        EXPECT_EQ(applyAction(), Json({{"type", "text"}, {"text", c.stored}}).dump());
    }
}

// "Text to type" is two lines high: two lines, broken or wrapped, show whole without a scroll bar, so the wheel
// cannot hide the first; a third line scrolls.
TEST_F(KeyEditorPanelTest, TheTextToTypeShowsTwoLinesWithoutScrolling)
{
    open(keyFrom(R"({"label": "K", "action": {"type": "text", "text": ""}})"));
    auto *text = control<QPlainTextEdit>(QStringLiteral("Text to type"));
    ASSERT_NE(text, nullptr);
    // The vertical scroll bar's maximum is zero while everything fits, which is what the checks
    // below rely on.
    QScrollBar *bar = text->verticalScrollBar();
    QTest::keyClicks(text, QStringLiteral("=SUM(A1:A9)"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("=AVERAGE(B1:B9)"));
    // Two lines split by Return.
    ASSERT_EQ(text->document()->lineCount(), 2);
    EXPECT_EQ(bar->maximum(), 0);
    const QPoint middle = text->viewport()->rect().center();
    // One wheel notch down (a delta of -120) over the viewport must not move the view, because
    // there is no range to scroll.
    QWheelEvent wheel(middle, text->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(text->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 0) << "the first line went out of view";
    // A third line must give the bar a range.
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("x"));
    EXPECT_GT(bar->maximum(), 0);

    // One line that wraps: no range while it takes two lines, a range from the third on.
    text->clear();
    // Adds words until the single paragraph wraps onto a third laid-out line. While it fills at
    // most two lines the bar must have no range.
    while (text->document()->lineCount() < 3) {
        QTest::keyClicks(text, QStringLiteral("word "));
        // The 1000-character cap stops the loop when the text never wraps at this width.
        ASSERT_LT(text->toPlainText().size(), 1000) << "the text never wraps";
        if (text->document()->lineCount() <= 2) {
            EXPECT_EQ(bar->maximum(), 0) << text->document()->lineCount() << " lines";
        }
    }
    EXPECT_GT(bar->maximum(), 0);
}

TEST_F(KeyEditorPanelTest, ModifierChipsShowTheLeftHandBitsAndKeepTheOthers)
{
    // The stored modifiers 17 are 1 (the Ctrl chip) plus 16, a bit without a chip. The chips show
    // only the low four bits.
    open(keyFrom(R"({"label": "K", "action": {"type": "keystroke", "keyCode": 6, "modifiers": 17}})"));
    auto *modifiers = named<ModifierChips>(QStringLiteral("keyModifiers"));
    EXPECT_EQ(checked(modifiers), (std::vector<bool>{true, false, false, false}));
    QStringList labels;
    for (int i = 0; i < 4; ++i)
        labels << modifiers->chip(i)->text();
    EXPECT_EQ(labels, (QStringList{"Ctrl", "Shift", "Alt", "Win"}));

    // Turning on Shift adds 2: 17 + 2 = 19, and the bit without a chip is kept.
    QTest::mouseClick(modifiers->chip(1), Qt::LeftButton);
    EXPECT_EQ(applyAction(), R"({"type":"keystroke","keyCode":6,"modifiers":19})");
    // Turning Ctrl off subtracts 1: 19 - 1 = 18, and 16 is still kept.
    QTest::mouseClick(modifiers->chip(0), Qt::LeftButton);
    EXPECT_EQ(checked(modifiers), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(applyAction(), R"({"type":"keystroke","keyCode":6,"modifiers":18})");
}

TEST_F(KeyEditorPanelTest, AKeyWithoutACatalogueNameIsListedLastAndKept)
{
    // Key code 100 has no name in the catalogue. It is shown as Key 0x64 and listed as item 89,
    // after the 89 named keys that end with Num ..
    open(keyFrom(R"({"label": "K", "action": {"type": "keystroke", "keyCode": 100, "modifiers": 0}})"));
    auto *key = control<QComboBox>(QStringLiteral("Key"));
    EXPECT_EQ(key->currentText(), QStringLiteral("Key 0x64"));
    EXPECT_EQ(key->count(), 90);
    EXPECT_EQ(key->itemText(88), QStringLiteral("Num ."));
    EXPECT_EQ(key->itemText(89), QStringLiteral("Key 0x64"));
    EXPECT_EQ(applyAction(), R"({"type":"keystroke","keyCode":100,"modifiers":0})");

    // Choosing a named key removes the extra entry, which leaves the 89 catalogue names.
    choose(key, QStringLiteral("A"));
    EXPECT_EQ(key->count(), 89);
    EXPECT_EQ(applyAction(), R"({"type":"keystroke","keyCode":4,"modifiers":0})");
}

TEST_F(KeyEditorPanelTest, ParameterEditorsOfEachType)
{
    open(keyFrom(R"({"type": "jogDial", "label": "Jog", "action": {"type": "noop"}})"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("Left"))->currentText(), QStringLiteral("\u2190 Arrow"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("Right"))->currentText(), QStringLiteral("\u2192 Arrow"));
    auto *detents = control<QLineEdit>(QStringLiteral("Detents per turn"));
    // The jog dial opens with Left and Right arrows and 24 detents.
    EXPECT_EQ(detents->text(), QStringLiteral("24"));
    EXPECT_EQ(applyParams(), R"({"left":80,"right":79,"detents":24})");
    // The detents field accepts hexadecimal with surrounding spaces: 0x10 is stored as 16. Tab is
    // stored as 43.
    retype(detents, QStringLiteral(" 0x10 "));
    choose(control<QComboBox>(QStringLiteral("Right")), QStringLiteral("Tab"));
    EXPECT_EQ(applyParams(), R"({"left":80,"right":43,"detents":16})");

    choose(control<QComboBox>(QStringLiteral("Widget type")), QStringLiteral("Slider"));
    // The slider's step field offers 24 as its placeholder, and 24 is what is stored before
    // anything is typed.
    auto *step = control<QLineEdit>(QStringLiteral("Pixels per step"));
    EXPECT_EQ(step->placeholderText(), QStringLiteral("24"));
    EXPECT_EQ(applyParams(), R"({"up":82,"down":81,"stepPx":24})");
    // Setting the Shift chip adds a modifiers entry of 2, which the earlier dump did not have. A
    // negative step is stored as typed.
    QTest::mouseClick(named<ModifierChips>(QStringLiteral("sliderModifiers"))->chip(1), Qt::LeftButton);
    retype(step, QStringLiteral("-3"));
    EXPECT_EQ(applyParams(), R"({"up":82,"down":81,"modifiers":2,"stepPx":-3})");

    choose(control<QComboBox>(QStringLiteral("Widget type")), QStringLiteral("Trackpad"));
    FormField *gain = test::formField(*panel, QStringLiteral("Cursor gain"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->helperText(), QStringLiteral("Host pixels moved per phone pixel dragged"));
    auto *gainText = qobject_cast<QLineEdit *>(gain->field());
    EXPECT_EQ(gainText->text(), QStringLiteral("2.0"));
    EXPECT_EQ(gainText->placeholderText(), QStringLiteral("2.0"));
    // Text that does not parse falls back to 2.0, a whole number is written as a double, and
    // surrounding spaces are ignored.
    for (const auto &[typed, written] : {std::pair{"abc", R"({"gain":2.0})"}, std::pair{"3", R"({"gain":3.0})"},
                                         std::pair{" 1.5 ", R"({"gain":1.5})"}}) {
        retype(gainText, QString::fromLatin1(typed));
        EXPECT_EQ(applyParams(), written) << typed;
    }

    // Back on the jog dial, its entries are as they were.
    choose(control<QComboBox>(QStringLiteral("Widget type")), QStringLiteral("Jog dial"));
    // The jog dial's field keeps its raw text, spaces and all, while the stored value is still 16.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Detents per turn"))->text(), QStringLiteral(" 0x10 "));
    EXPECT_EQ(applyParams(), R"({"left":80,"right":43,"detents":16})");
}

// A drop-down under the pointer leaves the wheel to the form around it (which scrolls) and keeps its choice, so
// scrolling the inspector never changes the widget's type, spans or keys behind the user's back.
TEST_F(KeyEditorPanelTest, TheWheelOverADropDownChangesNoChoice)
{
    open(keyFrom(R"({"type": "slider", "label": "Vol", "action": {"type": "noop"}})"));
    // The key as applied before any wheel turns, compared with the key applied afterwards.
    const std::string before = apply();
    for (const char *label : {"Widget type", "Col span", "Row span", "Up", "Down"}) {
        SCOPED_TRACE(label);
        QComboBox *field = control<QComboBox>(QString::fromLatin1(label));
        ASSERT_NE(field, nullptr);
        // Without WheelFocus, the wheel cannot move the focus to the drop-down on its way past.
        EXPECT_NE(field->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus) << "the wheel would take the focus";
        const QString shown = field->currentText();
        // Three notches down and three up, at 120 per notch.
        for (const int notches : {-3, 3}) {
            const QPoint middle = field->rect().center();
            QWheelEvent wheel(middle, field->mapToGlobal(middle), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(field, &wheel);
            EXPECT_EQ(field->currentText(), shown);
            // An event that is not accepted propagates to the parent widget, which is how the
            // scroll area around the form gets to scroll.
            EXPECT_FALSE(wheel.isAccepted()) << "the wheel does not reach the form";
        }
    }
    EXPECT_EQ(apply(), before);
}

// The key drop-downs list 89 names: each opens as a list of twelve whole rows that scrolls, beside its field (the
// field's underline stays in sight), in the theme's colours from its first row of pixels to its last.
TEST_F(KeyEditorPanelTest, KeyListsOpenAsTwelveWholeRowsInTheThemesColours)
{
    struct Case {
        const char *picture;
        const char *key;
        const char *field; // the caption of the drop-down; none for a step added to a macro on screen
    };
    const Case cases[] = {
        {"key-list-keystroke", R"({"label": "K", "action": {"type": "keystroke", "keyCode": 4, "modifiers": 0}})",
         "Key"},
        {"key-list-slider-up", R"({"type": "slider", "label": "S", "action": {"type": "noop"}})", "Up"},
        {"key-list-dpad-right", R"({"type": "dpad", "label": "D", "action": {"type": "noop"}})", "Right"},
        {"key-list-added-step", R"({"label": "M", "action": {"type": "macro", "steps": []}})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        open(keyFrom(c.key));
        QComboBox *keys = nullptr;
        // Captioned cases use that field's drop-down. The macro case presses Add step first and
        // takes the second step's drop-down, as a step added on screen.
        if (c.field) {
            keys = control<QComboBox>(QString::fromLatin1(c.field));
        } else {
            QTest::mouseClick(button(QStringLiteral("Add step")), Qt::LeftButton);
            const auto steps = named<MacroStepsEditor>(QStringLiteral("macroSteps"))->findChildren<QComboBox *>();
            ASSERT_EQ(steps.size(), 2);
            keys = steps.back();
        }
        ASSERT_NE(keys, nullptr);
        QTest::mouseClick(keys, Qt::LeftButton);
        QAbstractItemView *list = keys->view();
        // The popup shows up asynchronously, so the test waits for its list to become visible.
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        // The popup window that holds the list, grabbed and measured below.
        QWidget *popup = list->window();
        // The highlight away from the edges, on the row in the middle.
        list->setCurrentIndex(list->indexAt(list->viewport()->rect().center()));
        const QImage picture = popup->grab().toImage();
        test::saveForReview(picture, QString::fromLatin1(c.picture));

        // A viewport exactly maxVisibleItems rows high means no part of a row is cut off.
        EXPECT_EQ(list->viewport()->height(), keys->maxVisibleItems() * list->sizeHintForRow(0)) << "whole rows";
        EXPECT_EQ(popup->height(), list->height()) << "nothing above or below the list";
        const QRect field(keys->mapToGlobal(QPoint(0, 0)), keys->size());
        // The popup must lie wholly below or wholly above the field, so the field stays uncovered.
        EXPECT_TRUE(popup->geometry().top() > field.bottom() || popup->geometry().bottom() < field.top())
            << "the list covers the field";
        // Samples the first and last pixel rows at the left, middle and right against the dark
        // scheme's surface container colour, so no frame or margin of another colour rims the
        // list.
        for (const int y : {0, picture.height() - 1}) {
            for (const int x : {0, picture.width() / 2, picture.width() - 1}) {
                EXPECT_TRUE(test::colorNear(test::pixelAt(picture, x, y), darkScheme.surfaceContainer))
                    << x << ", " << y;
            }
        }
        // Escape closes the list before the next case replaces the host.
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
    }
}

TEST_F(KeyEditorPanelTest, SwatchesPickColoursOrTheThemeDefault)
{
    // Only the label colour is stored, so the background row has no selection, which is the theme
    // default.
    open(keyFrom(R"({"label": "K", "action": {"type": "noop"}, "labelColorValue": 4294967295})"));
    auto *background = named<ColorSwatchRow>(QStringLiteral("backgroundSwatches"));
    auto *content = named<ColorSwatchRow>(QStringLiteral("contentSwatches"));
    EXPECT_EQ(background->selected(), std::nullopt);
    EXPECT_EQ(content->selected(), 0xFFFFFFFF);
    EXPECT_EQ(background->itemCount(), 9);

    // Clicks background swatch 3 and content swatch 2 at the centres of their rectangles.
    QTest::mouseClick(background, Qt::LeftButton, {}, background->itemRect(3).center());
    QTest::mouseClick(content, Qt::LeftButton, {}, content->itemRect(2).center());
    apply();
    EXPECT_EQ(appliedKeys.back().backgroundColorValue, 0xFF1F3B2F);
    EXPECT_EQ(appliedKeys.back().labelColorValue, 0xFF00E5FF);
    EXPECT_EQ(background->selected(), 0xFF1F3B2F);

    const QPoint themeDefault = content->itemRect(0).center();
    // A tooltip help event at the first content swatch reads back its tooltip text.
    QHelpEvent hover(QEvent::ToolTip, themeDefault, content->mapToGlobal(themeDefault));
    QApplication::sendEvent(content, &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Theme default"));
    // Clicking swatch 0 leaves the label colour with no value.
    QTest::mouseClick(content, Qt::LeftButton, {}, content->itemRect(0).center());
    apply();
    EXPECT_EQ(appliedKeys.back().labelColorValue, std::nullopt);
    // Every swatch lies inside the row, the first being the default.
    for (int i = 0; i < background->itemCount(); ++i)
        EXPECT_TRUE(background->rect().contains(background->itemRect(i))) << i;
}

// From the icon box the keyboard goes through the background swatches and the content swatches to the widget's
// type, one stop each, and chooses a colour there as a click does.
TEST_F(KeyEditorPanelTest, TheKeyboardChoosesColoursBetweenTheIconAndTheType)
{
    open(keyFrom(R"({"label": "K", "action": {"type": "noop"}, "backgroundColorValue": 4282068815})"));
    // Keyboard focus and Tab traversal need the window to be active.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto *icon = named<IconChoiceButton>(QStringLiteral("iconButton"));
    auto *background = named<ColorSwatchRow>(QStringLiteral("backgroundSwatches"));
    auto *content = named<ColorSwatchRow>(QStringLiteral("contentSwatches"));
    // The traversal starts on the icon box.
    icon->setFocus(Qt::MouseFocusReason);

    // One Tab reaches the background row as a whole, focused on its currently chosen swatch.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), background);
    EXPECT_EQ(background->itemName(background->focusedItem()), QStringLiteral("#3B2F4F")) << "the chosen colour";
    // Right moves to the next swatch and Space selects it; that is the value checked after Apply.
    QTest::keyClick(background, Qt::Key_Right);
    QTest::keyClick(background, Qt::Key_Space);
    QTest::keyClick(background, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), content);
    EXPECT_EQ(content->focusedItem(), 0) << "no content colour: the theme default";
    test::saveForReview(host->grab().toImage(), QStringLiteral("inspector-swatch-focus"));
    // End moves to the last content swatch and Return selects it.
    QTest::keyClick(content, Qt::Key_End);
    QTest::keyClick(content, Qt::Key_Return);
    QTest::keyClick(content, Qt::Key_Tab);
    // The next Tab leaves the content row for Widget type, one stop per row.
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Widget type")));

    apply();
    EXPECT_EQ(appliedKeys.back().backgroundColorValue, 0xFF1F3B2F);
    EXPECT_EQ(appliedKeys.back().labelColorValue, 0xFF8A8F9C);
    EXPECT_EQ(background->selected(), 0xFF1F3B2F);
}

// The keyboard goes through a macro's steps as they are shown: the inspector's controls, each step from its remove
// button down to its delay, top to bottom, then "Add step", "Delete" and "Apply", also after steps were added (their
// controls made last). "Add step" brings the focus to the new step's key, in sight; removing the step that has the
// focus brings it to the key of the step now in its place, or of the one above when it was the last, rather than to
// another remove button, whose Enter would remove a second step.
TEST_F(KeyEditorPanelTest, TheKeyboardGoesThroughTheMacroStepsAsShown)
{
    open(keyFrom(R"({"label": "M", "action": {"type": "macro", "steps": [{"keyCode": 4, "delayAfterMs": 10}]}})"));
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto *scroll = named<QScrollArea>(QStringLiteral("inspectorScroll"));
    // Sends the key to whatever widget has the focus now.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto tabTo = [&press](const QWidget *target) {
        // Up to 60 Tabs, stopping early once the target has the focus; the result says whether it
        // was reached.
        for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    // True only when the control's whole rectangle lies inside the scroll area's viewport.
    const auto inSight = [scroll](const QWidget *control) {
        return scroll->viewport()->rect().contains(
            QRect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size()));
    };
    // The cards, top to bottom, each with the controls it shows in their order.
    const auto cards = [this] {
        // Finds the card of step n through its visible title's parent, and stops at the first
        // number with no such title. Each card lists its remove button, key, four modifier chips
        // and delay, in that order.
        std::vector<std::vector<QWidget *>> shown;
        for (int n = 1;; ++n) {
            QWidget *card = nullptr;
            for (QLabel *title : panel->findChildren<QLabel *>()) {
                if (title->text() == QStringLiteral("Step %1").arg(n) && title->isVisibleTo(panel))
                    card = title->parentWidget();
            }
            if (!card)
                return shown;
            std::vector<QWidget *> controls{card->findChild<QToolButton *>(), card->findChild<KeyNameComboBox *>()};
            for (int i = 0; i < 4; ++i)
                controls.push_back(card->findChild<ModifierChips *>()->chip(i));
            controls.push_back(fieldControl(*card, QStringLiteral("Delay after (ms)")));
            shown.push_back(controls);
        }
    };
    QAbstractButton *addStep = button(QStringLiteral("Add step"));
    control(QStringLiteral("Label"))->setFocus(Qt::MouseFocusReason);

    // Adds steps 2 and 3 from the keyboard. Each new card's key, at index 1, must take the focus
    // and be fully in sight.
    for (const int added : {2, 3}) {
        SCOPED_TRACE(added);
        ASSERT_TRUE(tabTo(addStep));
        press(Qt::Key_Return);
        // The card count is polled, through the event loop, until it reaches the expected number.
        ASSERT_TRUE(test::runUntil([&] { return cards().size() == static_cast<std::size_t>(added); }));
        QWidget *key = cards().back()[1];
        EXPECT_EQ(QApplication::focusWidget(), key) << "not on the new step's key";
        EXPECT_TRUE(inSight(key));
    }
    test::saveForReview(host->grab().toImage(), QStringLiteral("inspector-macro-step-added"));

    auto *close = named<QToolButton>(QStringLiteral("closeButton"));
    // The stops in screen order: the form above the macro, then every card, then the buttons at
    // the bottom and the close button.
    std::vector<QWidget *> expected{control(QStringLiteral("Label")),
                                    named<QWidget>(QStringLiteral("iconButton")),
                                    named<QWidget>(QStringLiteral("backgroundSwatches")),
                                    named<QWidget>(QStringLiteral("contentSwatches")),
                                    control(QStringLiteral("Widget type")),
                                    control(QStringLiteral("Col span")),
                                    control(QStringLiteral("Row span")),
                                    named<QWidget>(QStringLiteral("actionKind"))};
    for (const std::vector<QWidget *> &card : cards())
        expected.insert(expected.end(), card.begin(), card.end());
    expected.insert(expected.end(),
                    {addStep, button(QStringLiteral("Delete")), button(QStringLiteral("Apply")), close});
    // Starting on the close button, the first Tab must land on Label, the first expected stop.
    close->setFocus(Qt::MouseFocusReason);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i << " is out of the screen's order";
    }

    // Removing: the second of three, then the last.
    struct Removal {
        // card is the 1-based card to remove, and focusedAfter the 1-based card whose key should
        // then have the focus.
        int card;
        int focusedAfter;
    };
    // Removing card 2 of 3 puts the focus on the key of the card that moves into second place.
    // Removing card 2 of 2 puts it on card 1's key.
    for (const Removal removal : {Removal{2, 2}, Removal{2, 1}}) {
        SCOPED_TRACE(removal.card);
        const std::size_t before = cards().size();
        // Index 0 of a card is its remove button, which Return presses.
        ASSERT_TRUE(tabTo(cards()[removal.card - 1][0]));
        press(Qt::Key_Return);
        ASSERT_TRUE(test::runUntil([&] { return cards().size() == before - 1; }));
        EXPECT_EQ(QApplication::focusWidget(), cards()[removal.focusedAfter - 1][1]);
    }
    // Removing steps never calls the panel's delete callback.
    EXPECT_EQ(deletes, 0);
}

// A screen reader finds a name on every control of the inspector, whatever the widget's type and action.
TEST_F(KeyEditorPanelTest, EveryControlHasANameForScreenReaders)
{
    // Names expected whatever the type and action, including the close button's tooltip and swatch
    // names.
    const std::vector<const char *> always = {
        "Close (deselect)", "Label", "Choose icon", "Background", "Theme default", "#242830", "#401F3F",
        "Content (label & icon)", "#E8EAF0", "#8A8F9C", "Widget type", "Col span", "Row span", "Delete", "Apply",
    };
    struct Case {
        const char *what;
        const char *key;
        std::vector<const char *> names;
    };
    const Case cases[] = {
        {"keystroke", R"({"label": "K", "action": {"type": "keystroke", "keyCode": 4, "modifiers": 0}})",
         {"Action", "Key", "Text", "Macro", "Ctrl", "Shift", "Alt", "Win"}},
        {"text", R"({"type": "toggle", "label": "T", "action": {"type": "text", "text": "hi"}})", {"Text to type"}},
        {"macro", R"({"label": "M", "action": {"type": "macro", "steps": [
                     {"keyCode": 4, "modifiers": 0, "delayAfterMs": 40},
                     {"keyCode": 5, "modifiers": 0, "delayAfterMs": 40}]}})",
         {"Remove step", "Key", "Delay after (ms)", "Add step"}},
        {"slider", R"({"type": "slider", "label": "S", "action": {"type": "noop"}})",
         {"Up", "Down", "Pixels per step", "Ctrl"}},
        {"jog dial", R"({"type": "jogDial", "label": "J", "action": {"type": "noop"}})",
         {"Left", "Right", "Detents per turn"}},
        {"d-pad", R"({"type": "dpad", "label": "D", "action": {"type": "noop"}})", {"Up", "Down", "Left", "Right"}},
        {"trackpad", R"({"type": "trackpad", "label": "P", "action": {"type": "noop"}})", {"Cursor gain"}},
        {"label", R"({"type": "label", "label": "L", "action": {"type": "noop"}})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(keyFrom(c.key));
        // The list passed on is the names always expected plus the names of this case.
        std::vector<const char *> expected = always;
        expected.insert(expected.end(), c.names.begin(), c.names.end());
        EXPECT_TRUE(test::everyControlNamed(*host, expected));
    }
}

TEST_F(KeyEditorPanelTest, TheIconBoxOpensThePickerAndTakesItsAnswer)
{
    // The key opens with a stored icon code point of 58571.
    open(keyFrom(R"({"label": "K", "action": {"type": "noop"}, "icon": 58571})"));
    auto *icon = named<IconChoiceButton>(QStringLiteral("iconButton"));
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Choose icon"));
    // The icon box is 40 by 40 pixels.
    EXPECT_EQ(icon->size(), QSize(40, 40));

    pickIcon([](IconPickerDialog &dialog) {
        EXPECT_EQ(dialog.currentCodePoint(), 58571);
        // Rejecting the picker leaves the icon unchanged.
        dialog.reject();
    });
    EXPECT_EQ(icon->codePoint(), 58571);

    pickIcon([](IconPickerDialog &dialog) {
        auto *grid = dialog.findChild<IconGrid *>(QStringLiteral("iconGrid"));
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(1).center().toPoint()); // "Pause"
    });
    EXPECT_EQ(icon->codePoint(), 0xE47C);
    apply();
    EXPECT_EQ(appliedKeys.back().icon, 0xE47C);

    pickIcon([](IconPickerDialog &dialog) {
        QTest::mouseClick(test::buttonWithText(dialog, QStringLiteral("No icon (text label)")), Qt::LeftButton);
    });
    EXPECT_EQ(icon->codePoint(), std::nullopt);
    apply();
    EXPECT_EQ(appliedKeys.back().icon, std::nullopt);
    // The empty box shows the placeholder glyph.
    const QImage box = icon->grab().toImage();
    // The pixel at (4, 20), near the box's left edge, is taken as the background.
    const QRgb inside = test::pixelAt(box, 4, 20);
    int glyphPixels = 0;
    // Counts the pixels in the central 20-by-20 area that differ from that background; more than
    // 20 means a glyph is drawn.
    for (int y = 10; y < 30; ++y) {
        for (int x = 10; x < 30; ++x)
            glyphPixels += test::pixelAt(box, x, y) != inside;
    }
    EXPECT_GT(glyphPixels, 20);
}

TEST_F(KeyEditorPanelTest, APanelReplacedWhileThePickerIsOpenIsNotTouchedByItsAnswer)
{
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "replaced just after a tile was pressed" : "replaced with the picker open");
        open(keyFrom(R"({"label": "K", "action": {"type": "noop"}, "icon": 58571})"));
        QTest::mouseClick(named<IconChoiceButton>(QStringLiteral("iconButton")), Qt::LeftButton);
        // A QPointer, so the test can see when the picker is destroyed.
        const QPointer<IconPickerDialog> picker = test::openQuestion<IconPickerDialog>();
        ASSERT_TRUE(picker);
        if (answered) {
            auto *grid = picker->findChild<IconGrid *>(QStringLiteral("iconGrid"));
            QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(1).center().toPoint()); // "Pause"
        }
        // The host shows another key before the event loop hands the answer over.
        delete panel;
        // Deleting the panel must also destroy its picker, answered or not.
        EXPECT_FALSE(picker) << "the picker goes with its panel";
        // The replacement panel gets callbacks that do nothing, so appliedKeys can only grow from
        // the first panel.
        panel = new KeyEditorPanel(keyFrom(R"({"label": "L", "action": {"type": "noop"}})"), [](SmartKey) {}, [] {},
                                   [] {}, host.get());
        host->layout()->addWidget(panel);
        // Runs the event loop for a while so that any answer still queued would be delivered.
        test::runFor(std::chrono::milliseconds(100));
        EXPECT_EQ(test::openQuestion(), nullptr);
        // The new key has no icon, and nothing from the old picker gave it one.
        EXPECT_EQ(named<IconChoiceButton>(QStringLiteral("iconButton"))->codePoint(), std::nullopt);
        // The first panel never called its apply callback.
        EXPECT_TRUE(appliedKeys.empty());
    }
}

TEST_F(KeyEditorPanelTest, ApplyKeepsThePanelAndTakesPositionFromTheHostsNewerKey)
{
    open(keyFrom(R"({"label": "K", "subLabel": "s", "action": {"type": "noop"}, "col": 1, "row": 1})"));
    retype(control<QLineEdit>(QStringLiteral("Label")), QStringLiteral("New"));
    apply();
    EXPECT_EQ(appliedKeys.back().col, 1);
    // The host hands back the applied key moved to column 4, row 0. The panel keeps the edited
    // label and takes the new position.
    panel->setSmartKey(appliedKeys.back().withPosition(4, 0));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Label"))->text(), QStringLiteral("New"));
    apply();
    EXPECT_EQ(appliedKeys.back().col, 4);
    EXPECT_EQ(appliedKeys.back().row, 0);
    // The sub label is carried over from the key the panel opened with.
    EXPECT_EQ(appliedKeys.back().subLabel, "s");
    EXPECT_EQ(appliedKeys.back().label, "New");

    EXPECT_EQ(deletes, 0);
    QTest::mouseClick(button(QStringLiteral("Delete")), Qt::LeftButton);
    EXPECT_EQ(deletes, 1);
    auto *close = named<QAbstractButton>(QStringLiteral("closeButton"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close (deselect)"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    // Pressing Delete and Close adds no applied keys.
    EXPECT_EQ(appliedKeys.size(), 2u);
}

TEST_F(KeyEditorPanelTest, TheHostMayDestroyThePanelFromDeleteOrClose)
{
    for (const char *pressed : {"Delete", "closeButton"}) {
        SCOPED_TRACE(pressed);
        QWidget side;
        side.resize(sidePanelWidth, sidePanelHeight);
        QPointer<KeyEditorPanel> shown;
        // Deletes the panel from inside its own callback; the QPointer makes this a no-op once the
        // panel is gone.
        const auto letGo = [&shown] { delete shown.data(); }; // as the editor does when the palette comes back
        shown = new KeyEditorPanel(keyFrom(R"({"label": "K", "action": {"type": "noop"}})"), [](SmartKey) {}, letGo,
                                   letGo, &side);
        shown->resize(side.size());
        side.show();
        // Delete is found by its text, and the close button by its object name.
        QAbstractButton *button = test::buttonWithText(*shown, QString::fromLatin1(pressed));
        if (!button)
            button = shown->findChild<QAbstractButton *>(QString::fromLatin1(pressed));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The QPointer turns null once the panel was destroyed by its own callback.
        EXPECT_FALSE(shown);
    }
}

// The inspector fits the side panel: nothing is wider than the 300 it is given. Saves pictures of it for a key,
// a macro, a text of three lines and one of two, and a slider.
TEST_F(KeyEditorPanelTest, FitsTheSidePanelForAKeyAndForAMacro)
{
    struct Case {
        const char *picture;
        const char *key;
    };
    const Case cases[] = {
        {"inspector-key", R"({"label": "Copy", "action": {"type": "keystroke", "keyCode": 6, "modifiers": 11},
                             "backgroundColorValue": 4282068815, "labelColorValue": 4278248959, "icon": 61311})"},
        {"inspector-macro", R"({"label": "Deploy", "action": {"type": "macro", "steps": [
                               {"keyCode": 100, "modifiers": 15, "delayAfterMs": 40},
                               {"keyCode": 40, "modifiers": 0, "delayAfterMs": 250}]}})"},
        {"inspector-text", R"({"type": "toggle", "label": "Sum", "action": {"type": "text",
                              "text": "=SUM(A1:A9)\nthen a second line that is long enough to wrap"}})"},
        {"inspector-text-two-lines", R"j({"label": "Sum", "action": {"type": "text",
                                         "text": "=SUM(A1:A9)\r\n=AVERAGE(B1:B9)"}})j"},
        {"inspector-slider", R"({"type": "slider", "label": "Zoom", "action": {"type": "noop"},
                                "params": {"up": 46, "down": 45, "modifiers": 1, "stepPx": 16}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        open(keyFrom(c.key));
        auto *scroll = named<QScrollArea>(QStringLiteral("inspectorScroll"));
        // A short wait lets layout settle before anything is measured.
        QTest::qWait(50);
        EXPECT_EQ(panel->width(), sidePanelWidth);
        // The scroll content is no wider than its viewport, so nothing needs horizontal scrolling.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        EXPECT_LE(panel->minimumSizeHint().width(), sidePanelWidth);
        const QImage picture = host->grab().toImage();
        // The form lies on the side panel's colour, left of its fields.
        const QPoint formEdge = scroll->mapTo(host.get(), QPoint(6, scroll->height() / 2));
        EXPECT_TRUE(test::colorNear(test::pixelAt(picture, formEdge.x(), formEdge.y()), colors::sidePanel));
        test::saveForReview(picture, QString::fromLatin1(c.picture));
    }
}

} // namespace
} // namespace vorlane
