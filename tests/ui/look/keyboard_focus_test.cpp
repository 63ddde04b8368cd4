#include "studio/ui/look/keyboard_focus.h"

#include "studio/link/layer_summary.h"
#include "studio/ui/home/layer_tile.h"
#include "studio/ui/home/link_pill.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/widgets/filter_chip.h"
#include "studio/ui/widgets/modal_dialog.h"
#include "studio/ui/widgets/segmented_control.h"
#include "tests/support/event_loop.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::runFor;
using test::runUntil;

// A window of the studio's focusable controls, one under the other in the order of the Tab key, after a field
// that holds the focus at first.
class KeyboardFocusTest : public ::testing::Test {
protected:
    struct Control {
        QWidget *widget;
        const char *name;
        bool inside; // the mark lines the control inside instead of lying around it
    };

    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        field = new QLineEdit(&window);
        column->addWidget(field);

        filled = makeButton(ButtonKind::filled, QStringLiteral("New layer"), 0xE047, &window);
        round = makeButton(ButtonKind::outlined, QString(), 0xE14D, &window);
        setButtonShape(round, ButtonShape::round);
        auto *tool = new QToolButton(&window);
        tool->setIcon(glyphIcon(materialIcon(glyphs::refresh), colors::white));
        auto *chip = new FilterChip(QStringLiteral("Shift"), &window);
        auto *pill = new LinkPill(&window);
        pill->setPeerName(QStringLiteral("Pixel 8"));
        auto *tile = new LayerTile(LayerSummary{QStringLiteral("custom_1"), QStringLiteral("My macros"), true, false},
                                   true, &window);
        auto *segments = new SegmentedControl(&window);
        segments->addSegment(QStringLiteral("keystroke"), QStringLiteral("Key"));
        segments->addSegment(QStringLiteral("text"), QStringLiteral("Text"));
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setRange(1, 8);
        controls = {{filled, "filled-button", false}, {round, "round-button", false}, {tool, "tool-button", false},
                    {chip, "chip", false},            {pill, "pill", false},          {tile, "tile", true},
                    {segments, "segments", false},    {slider, "slider", false}};
        for (const Control &control : controls) {
            const bool narrow = control.widget == round || control.widget == tool || control.widget == chip;
            column->addWidget(control.widget, 0, narrow ? Qt::AlignLeft : Qt::Alignment());
        }
        window.setAutoFillBackground(true);
        window.resize(260, 500);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::MouseFocusReason);
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    // Whether the window shows the primary colour where the mark's ring crosses the middle of the control's left
    // side.
    bool ringAt(const Control &control)
    {
        const QImage picture = window.grab().toImage();
        const qreal scale = picture.devicePixelRatio();
        const QPoint left = control.widget->mapTo(&window, QPoint(0, control.widget->height() / 2));
        const int x = control.inside ? left.x() + focusMarkWidth / 2 : left.x() - focusMarkGap - focusMarkWidth / 2;
        return test::colorNear(test::pixelAt(picture, qRound(x * scale), qRound(left.y() * scale)),
                               darkScheme.primary, 32);
    }

    QWidget window;
    QLineEdit *field = nullptr;
    QPushButton *filled = nullptr;
    QPushButton *round = nullptr;
    std::vector<Control> controls;
};

// Tab brings a mark in the primary colour to every control in its own outline: around a button's round ends, a tool
// button's and a chip's corners, the pill and the segments; inside a tile's card. A click leaves no mark, and takes
// away a mark that the keyboard left.
TEST_F(KeyboardFocusTest, TheKeyboardBringsAMarkInTheControlsOutlineAndThePointerNone)
{
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        EXPECT_FALSE(ringAt(control));
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control.widget);
        EXPECT_TRUE(KeyboardFocus::showsMark(control.widget));
        EXPECT_TRUE(ringAt(control));
        const QRect around = QRect(control.widget->mapTo(&window, QPoint(0, 0)), control.widget->size())
                                 .adjusted(-8, -8, 8, 8);
        test::saveForReview(window.grab(around).toImage(), QStringLiteral("focus/%1").arg(QLatin1String(control.name)));
    }
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    EXPECT_TRUE(ringAt(controls[5]));
    EXPECT_FALSE(ringAt(controls[6]));

    // A press anywhere in the window takes the mark away; the control keeps the focus.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(QApplication::focusWidget(), controls[5].widget);
    EXPECT_FALSE(KeyboardFocus::showsMark(controls[5].widget));
    EXPECT_FALSE(ringAt(controls[5]));

    // A click focuses without a mark, also after the keyboard has been used.
    press(Qt::Key_Tab);
    QTest::mouseClick(round, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), round);
    EXPECT_FALSE(ringAt(controls[1]));
    test::saveForReview(window.grab().toImage(), QStringLiteral("focus/after-click"));
    for (const Control &control : controls)
        EXPECT_FALSE(ringAt(control)) << control.name;
}

// Enter and keypad Enter press the button, chip, pill or tile the user put the focus on, as Space does; a button
// that code focused is left alone until the user moves the focus onto it.
TEST_F(KeyboardFocusTest, EnterPressesAFocusedButtonThatTheUserChose)
{
    for (const Control &control : controls) {
        auto *button = qobject_cast<QAbstractButton *>(control.widget);
        press(Qt::Key_Tab);
        if (!button)
            continue;
        SCOPED_TRACE(control.name);
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        press(Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return clicks.size() == 1; }));
        press(Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_TRUE(runUntil([&] { return clicks.size() == 2; }));
        press(Qt::Key_Space);
        EXPECT_EQ(clicks.size(), 3);
    }

    QSignalSpy clicks(filled, &QAbstractButton::clicked);
    filled->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Return);
    runFor(300ms);
    EXPECT_EQ(clicks.size(), 0) << "pressed a button that code focused";
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    press(Qt::Key_Return);
    EXPECT_TRUE(runUntil([&] { return clicks.size() == 1; }));

    // A button that a click focused takes Enter too.
    QTest::mouseClick(round, Qt::LeftButton);
    QSignalSpy roundClicks(round, &QAbstractButton::clicked);
    press(Qt::Key_Return);
    EXPECT_TRUE(runUntil([&] { return roundClicks.size() == 1; }));
}

// A question opens with no button that Enter presses; once Tab has put the focus on one, Enter presses it, and
// Escape still cancels.
TEST_F(KeyboardFocusTest, AQuestionAnswersEnterOnlyOnAButtonTheKeyboardChose)
{
    const auto ask = [this](std::optional<int> &answer) {
        auto *question = new ModalDialog(&window);
        question->setTitle(QStringLiteral("Delete \"My macros\"?"));
        QPushButton *cancel = question->addAction(ButtonKind::text, QStringLiteral("Cancel"));
        QPushButton *confirm = question->addAction(ButtonKind::filled, QStringLiteral("Delete"));
        QObject::connect(cancel, &QPushButton::clicked, question, &ModalDialog::reject);
        QObject::connect(confirm, &QPushButton::clicked, question, &ModalDialog::accept);
        QCoro::connect(question->ask(), &window, [&answer](std::optional<int> code) { answer = code.value_or(-1); });
        EXPECT_TRUE(runUntil([question] { return question->isVisible() && QApplication::focusWidget(); }));
        return std::pair{cancel, confirm};
    };

    std::optional<int> answer;
    const auto [cancel, confirm] = ask(answer);
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    runFor(300ms);
    EXPECT_FALSE(answer) << "Enter answered a question that had just opened";

    press(Qt::Key_Tab);
    QWidget *chosen = QApplication::focusWidget();
    ASSERT_TRUE(chosen == cancel || chosen == confirm);
    EXPECT_TRUE(KeyboardFocus::showsMark(chosen));
    test::saveForReview(chosen->window()->grab().toImage(), QStringLiteral("focus/question"));
    press(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, chosen == confirm ? ModalDialog::Accepted : ModalDialog::Rejected);

    std::optional<int> escaped;
    ask(escaped);
    press(Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return escaped.has_value(); }));
    EXPECT_EQ(*escaped, ModalDialog::Rejected);
}

} // namespace
} // namespace vorlane
