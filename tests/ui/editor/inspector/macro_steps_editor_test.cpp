/*
 * Tests drive a MacroStepsEditor through its visible widgets while it edits a vector of
 * MacroStepDraft in place. The fixture opens the editor on the steps a test gives it and finds
 * each step's card by its visible "Step n" label. From the card it reaches that step's remove
 * button, key box, modifier chips and delay field. The callback handed to the editor counts the
 * changes it reports, so each test can check both the stored steps and which edits tell the owner.
 */
#include "studio/ui/editor/inspector/macro_steps_editor.h"

#include "studio/ui/editor/inspector/key_name_combo_box.h"
#include "studio/ui/editor/inspector/modifier_chips.h"
#include "studio/ui/widgets/filter_chip.h"
#include "tests/ui/widget_driving.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace vorlane {
namespace {

using test::choose;

// The editor in the width the inspector gives it, on a list of steps it edits in place.
class MacroStepsEditorTest : public ::testing::Test {
protected:
    void open(std::vector<MacroStepDraft> initial)
    {
        steps = std::move(initial);
        // The editor gets a pointer to the fixture's steps. Because steps is declared before
        // editor, it is destroyed after the editor, so the pointer stays valid for the editor's
        // whole life.
        editor = std::make_unique<MacroStepsEditor>(&steps, [this] { ++changes; });
        // 268 pixels is narrow enough that a card's chips wrap onto two lines, which
        // ChipsAreCentredInTheirCard relies on.
        editor->resize(268, 700);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    // The card titled "Step n".
    QWidget *card(int n) const
    {
        for (QLabel *label : editor->findChildren<QLabel *>()) {
            // Only labels shown within the editor count, so a card that is hidden is not found as
            // step n.
            if (label->text() == QStringLiteral("Step %1").arg(n) && label->isVisibleTo(editor.get()))
                return label->parentWidget();
        }
        return nullptr;
    }
    int cardCount() const
    {
        int n = 0;
        // Probes Step 1, Step 2, and so on until one is missing, so the count assumes the cards
        // are numbered from 1 with no gaps.
        while (card(n + 1))
            ++n;
        return n;
    }
    // Takes the first tool button inside the card, which these tests treat as the card's remove
    // button.
    QToolButton *removeButton(int n) const { return card(n)->findChild<QToolButton *>(); }
    KeyNameComboBox *keyOf(int n) const { return card(n)->findChild<KeyNameComboBox *>(); }
    ModifierChips *chipsOf(int n) const { return card(n)->findChild<ModifierChips *>(); }
    QLineEdit *delayOf(int n) const
    {
        return test::fieldControl<QLineEdit>(*card(n), QStringLiteral("Delay after (ms)"));
    }
    void addStep() { QTest::mouseClick(test::buttonWithText(*editor, QStringLiteral("Add step")), Qt::LeftButton); }

    std::vector<MacroStepDraft> steps;
    std::unique_ptr<MacroStepsEditor> editor;
    int changes = 0;
};

TEST_F(MacroStepsEditorTest, AddingAStepAppendsEnterAndEnablesRemoval)
{
    // A draft is {key name, modifiers, delay after in ms}: key A, modifiers 3, 100 ms.
    open({{QStringLiteral("A"), 3, 100}});
    ASSERT_EQ(cardCount(), 1);
    // A single step cannot be removed.
    EXPECT_FALSE(removeButton(1)->isEnabled());
    EXPECT_EQ(keyOf(1)->currentText(), QStringLiteral("A"));
    EXPECT_EQ(delayOf(1)->text(), QStringLiteral("100"));

    addStep();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(cardCount(), 2);
    // A new step is Enter with no modifiers and a 40 ms delay.
    EXPECT_EQ(steps.back(), (MacroStepDraft{QStringLiteral("Enter"), 0, 40}));
    EXPECT_TRUE(removeButton(1)->isEnabled());
    EXPECT_TRUE(removeButton(2)->isEnabled());
    EXPECT_EQ(keyOf(2)->currentText(), QStringLiteral("Enter"));
    EXPECT_EQ(delayOf(2)->text(), QStringLiteral("40"));
    // The keyboard goes through the cards in order, then to "Add step".
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    delayOf(1)->setFocus();
    // Tab from step 1's last field lands on step 2's remove button, the next card's first stop.
    QTest::keyClick(delayOf(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), removeButton(2));
    delayOf(2)->setFocus();
    QTest::keyClick(delayOf(2), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), test::buttonWithText(*editor, QStringLiteral("Add step")));

    // Removing down to one step disables the last remove button again.
    QTest::mouseClick(removeButton(2), Qt::LeftButton);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(cardCount(), 1);
    EXPECT_FALSE(removeButton(1)->isEnabled());
}

TEST_F(MacroStepsEditorTest, RemovingTheMiddleStepMovesTheLaterOneUpWithItsValues)
{
    // Step 3 has modifiers 4, only bit 2, so only chip 2 is checked once the card moves up.
    open({{QStringLiteral("A"), 1, 10}, {QStringLiteral("B"), 2, 20}, {QStringLiteral("Key 0x64"), 4, 30}});
    QTest::mouseClick(removeButton(2), Qt::LeftButton);
    EXPECT_EQ(steps, (std::vector<MacroStepDraft>{{QStringLiteral("A"), 1, 10}, {QStringLiteral("Key 0x64"), 4, 30}}));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(cardCount(), 2);
    EXPECT_EQ(keyOf(2)->currentText(), QStringLiteral("Key 0x64"));
    EXPECT_TRUE(chipsOf(2)->chip(2)->isChecked()); // Alt
    EXPECT_FALSE(chipsOf(2)->chip(1)->isChecked());
    EXPECT_EQ(delayOf(2)->text(), QStringLiteral("30"));
    EXPECT_EQ(delayOf(1)->text(), QStringLiteral("10"));

    // The moved card edits its step at its new place.
    QTest::keyClicks(delayOf(2), QStringLiteral("5"));
    // The typed "5" lands after the existing "30", so the field reads "305" and the step at index
    // 1 stores 305.
    EXPECT_EQ(steps[1].delayAfterMs, 305);
    QTest::mouseClick(chipsOf(2)->chip(0), Qt::LeftButton);
    // Chip 0 adds bit 0 to the moved step's 4: 4 | 1 = 5.
    EXPECT_EQ(steps[1].modifiers, 5);
    choose(keyOf(2), QStringLiteral("Z"));
    EXPECT_EQ(steps[1].keyName, QStringLiteral("Z"));
    EXPECT_EQ(steps[0], (MacroStepDraft{QStringLiteral("A"), 1, 10}));
}

TEST_F(MacroStepsEditorTest, TypedDelaysAreStoredAtOnceWithoutTellingTheOwner)
{
    open({MacroStepDraft{}});
    QLineEdit *delay = delayOf(1);
    struct Case {
        const char *typed;
        std::int64_t stored;
    };
    // Each case starts from the value the previous case left behind. Empty text and "abc" keep the
    // 250 from the first case, "0x10" is read as hexadecimal 16, and the spaces around " 7 " are
    // ignored.
    const Case cases[] = {{"250", 250}, {"", 250}, {"abc", 250}, {"-5", -5}, {"0x10", 16}, {" 7 ", 7}};
    for (const Case &c : cases) {
        // Clearing through the keyboard lets the editor see the empty text before the new text is
        // typed.
        delay->selectAll();
        QTest::keyClick(delay, Qt::Key_Backspace);
        QTest::keyClicks(delay, QString::fromLatin1(c.typed));
        EXPECT_EQ(steps[0].delayAfterMs, c.stored) << '"' << c.typed << '"';
    }
    // Delay typing stores silently, so the change count stays at zero for all six cases.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(delayOf(1), delay) << "typing does not rebuild the card";
}

TEST_F(MacroStepsEditorTest, ChipsChangeOnlyTheirOwnBitsAndKeysWithoutANameStayUntilAnotherIsPicked)
{
    // 0x31 sets bits 0, 4 and 5, so chip 0 starts checked and chip 1 unchecked.
    open({{QStringLiteral("Key 0x64"), 0x31, 40}});
    ModifierChips *chips = chipsOf(1);
    EXPECT_TRUE(chips->chip(0)->isChecked());
    EXPECT_FALSE(chips->chip(1)->isChecked());
    QTest::mouseClick(chips->chip(1), Qt::LeftButton);
    // Chip 1 adds bit 1: 0x31 | 0x02 = 0x33. Bits 4 and 5 are left as they were.
    EXPECT_EQ(steps[0].modifiers, 0x33);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(chips->chip(0), Qt::LeftButton);
    EXPECT_EQ(steps[0].modifiers, 0x32);

    KeyNameComboBox *key = keyOf(1);
    // The 90 items are the named keys plus one last item for the step's own unnamed key, at index
    // 89.
    EXPECT_EQ(key->count(), 90);
    EXPECT_EQ(key->itemText(89), QStringLiteral("Key 0x64"));
    EXPECT_EQ(key->currentText(), QStringLiteral("Key 0x64"));
    EXPECT_EQ(steps[0].keyName, QStringLiteral("Key 0x64"));
    choose(key, QStringLiteral("Esc"));
    EXPECT_EQ(steps[0].keyName, QStringLiteral("Esc"));
    // Once a named key is picked, the extra item is dropped and 89 remain. The change count
    // reaches 3: two chip clicks and one key choice.
    EXPECT_EQ(key->count(), 89);
    EXPECT_EQ(changes, 3);
}

// The chips of a card are as wide as their content and centred in it, also when they take two lines (as they do in
// the inspector's width).
TEST_F(MacroStepsEditorTest, ChipsAreCentredInTheirCard)
{
    // A default step and one with modifiers 0x0F, so cards with unchecked and with checked chips
    // are both measured.
    open({MacroStepDraft{}, {QStringLiteral("A"), 0x0F, 40}});
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        QWidget *frame = card(n);
        const ModifierChips *chips = chipsOf(n);
        QRect content;
        for (std::size_t i = 0; i < ModifierChips::modifiers.size(); ++i) {
            const FilterChip *chip = chips->chip(static_cast<int>(i));
            // The union of every chip's rectangle, mapped into the card's coordinates, is the
            // chips' content box.
            content |= QRect(chip->mapTo(frame, QPoint(0, 0)), chip->size());
        }
        EXPECT_GT(content.height(), chips->chip(0)->height()) << "the chips should take two lines here";
        // A tolerance of 1 pixel absorbs integer rounding of the two centres.
        EXPECT_NEAR(content.center().x(), frame->rect().center().x(), 1);
    }
}

} // namespace
} // namespace vorlane
