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
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// Whether the window shows the primary colour where the mark's ring crosses the middle of the control's left side:
// inside its outline, or around it.
bool ringShownAt(QWidget &window, const QWidget *control, bool inside = false)
{
    const QImage picture = window.grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const QPoint left = control->mapTo(&window, QPoint(0, control->height() / 2));
    const int x = inside ? left.x() + focusMarkWidth / 2 : left.x() - focusMarkGap - focusMarkWidth / 2;
    return test::colorNear(test::pixelAt(picture, qRound(x * scale), qRound(left.y() * scale)), darkScheme.primary,
                           32);
}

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

    bool ringAt(const Control &control) { return ringShownAt(window, control.widget, control.inside); }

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

// A control that takes over the focus from one hidden or disabled shows the mark only when the user's last move was
// by the keyboard: after a click with the pointer the control that inherits the focus shows none, though the
// keyboard had been used before.
TEST_F(KeyboardFocusTest, TheControlThatInheritsTheFocusShowsTheMarkOnlyAfterTheKeyboard)
{
    struct Case {
        const char *what;
        bool byKeyboard;
        void (*leave)(QWidget *);
        void (*restore)(QWidget *);
    };
    const auto hide = [](QWidget *widget) { widget->hide(); };
    const auto show = [](QWidget *widget) { widget->show(); };
    const auto disable = [](QWidget *widget) { widget->setEnabled(false); };
    const auto enable = [](QWidget *widget) { widget->setEnabled(true); };
    const Case cases[] = {
        {"reached by Tab, then hidden", true, hide, show},
        {"reached by Tab, then disabled", true, disable, enable},
        {"clicked, then hidden", false, hide, show},
        {"clicked, then disabled", false, disable, enable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        field->setFocus(Qt::MouseFocusReason);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), filled);
        if (!c.byKeyboard)
            QTest::mouseClick(filled, Qt::LeftButton);
        c.leave(filled);
        ASSERT_EQ(QApplication::focusWidget(), round) << "the focus went to the next control";
        EXPECT_EQ(KeyboardFocus::showsMark(round), c.byKeyboard);
        EXPECT_EQ(ringAt(controls[1]), c.byKeyboard);
        c.restore(filled);
    }
}

// A scrolling area with no stop of its own, between a field before it and a button after it: a column of buttons,
// with a captioned field among them, several times as tall as the area shows.
class ScrollIntoSightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        before = new QLineEdit(&window);
        column->addWidget(before);
        area = new QScrollArea(&window);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        area->setFixedHeight(180);
        auto *content = new QWidget();
        list = new QVBoxLayout(content);
        list->setSpacing(8);
        for (int i = 0; i < 12; ++i) {
            if (i == 3) {
                caption = new QLabel(QStringLiteral("Caption"), content);
                captioned = new QLineEdit(content);
                caption->setBuddy(captioned);
                list->addWidget(caption);
                list->addWidget(captioned);
            }
            buttons.push_back(
                makeButton(ButtonKind::outlined, QStringLiteral("Button %1").arg(i + 1), std::nullopt, content));
            list->addWidget(buttons.back());
        }
        area->setWidget(content);
        column->addWidget(area);
        after = makeButton(ButtonKind::filled, QStringLiteral("After"), std::nullopt, &window);
        column->addWidget(after);
        window.setAutoFillBackground(true);
        window.resize(260, 320);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The control (with a caption, when it has one) lies wholly within the area's viewport.
    ::testing::AssertionResult inSight(QWidget *control, QWidget *withCaption = nullptr) const
    {
        QRect rect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        if (withCaption)
            rect |= QRect(withCaption->mapTo(area->viewport(), QPoint(0, 0)), withCaption->size());
        if (area->viewport()->rect().contains(rect))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "it lies from " << rect.top() << " to " << rect.bottom()
                                             << " in a viewport " << area->viewport()->height() << " high";
    }

    void scrollTo(int value) { area->verticalScrollBar()->setValue(value); }
    int scrolled() const { return area->verticalScrollBar()->value(); }
    int bottom() const { return area->verticalScrollBar()->maximum(); }

    static void press(Qt::Key key)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }

    bool ringAt(const QWidget *control) { return ringShownAt(window, control); }

    QWidget window;
    QLineEdit *before = nullptr;
    QScrollArea *area = nullptr;
    QVBoxLayout *list = nullptr;
    QLabel *caption = nullptr;
    QLineEdit *captioned = nullptr;
    std::vector<QPushButton *> buttons;
    QPushButton *after = nullptr;
};

// Whatever brings the focus to a control in a scrolling area brings the control into sight, with its caption: Tab
// and Shift+Tab from outside the area, code, and code at once after the control was made.
TEST_F(ScrollIntoSightTest, AControlThatTakesTheFocusIsScrolledIntoSight)
{
    struct Case {
        const char *what;
        bool startAtBottom;
        std::function<QWidget *()> focus; // moves the focus, and answers where it should be
        bool withCaption;
    };
    const Case cases[] = {
        {"Tab from the field before the area", true,
         [this] {
             before->setFocus(Qt::MouseFocusReason);
             press(Qt::Key_Tab);
             return buttons.front();
         },
         false},
        {"Shift+Tab from the button after it", false,
         [this] {
             after->setFocus(Qt::MouseFocusReason);
             press(Qt::Key_Backtab);
             return buttons.back();
         },
         false},
        {"code, to a captioned field above the view", true,
         [this] {
             captioned->setFocus(Qt::OtherFocusReason);
             return captioned;
         },
         true},
        {"code, to a button made just now", false,
         [this] {
             QPushButton *made =
                 makeButton(ButtonKind::outlined, QStringLiteral("Made now"), std::nullopt, area->widget());
             list->addWidget(made);
             made->show();
             made->setFocus(Qt::OtherFocusReason);
             return made;
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scrollTo(c.startAtBottom ? bottom() : 0);
        QWidget *target = c.focus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        QCoreApplication::processEvents(); // whatever was still to be laid out
        EXPECT_TRUE(inSight(target, c.withCaption ? caption : nullptr));
    }
}

// A press of the pointer on a control that shows only in part focuses it where it is: moving it would take it from
// under the pointer.
TEST_F(ScrollIntoSightTest, APressFocusesAControlWhereItIs)
{
    // Its top 10 px show at the bottom of the view.
    QPushButton *partly = buttons[6];
    const int position = partly->y() + 10 - area->viewport()->height();
    scrollTo(position);
    ASSERT_EQ(scrolled(), position);
    QTest::mouseClick(partly, Qt::LeftButton, {}, QPoint(partly->width() / 2, 4));
    EXPECT_EQ(QApplication::focusWidget(), partly);
    EXPECT_EQ(scrolled(), position);
}

// The mark follows its control as the area scrolls. It also shows again around a control that was out of sight when
// the mark came (the focus given back to it as its window became active again) once the user scrolls to it.
TEST_F(ScrollIntoSightTest, TheMarkFollowsItsControlAsTheAreaScrolls)
{
    before->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QPushButton *second = buttons[1];
    ASSERT_EQ(QApplication::focusWidget(), second);
    ASSERT_TRUE(ringAt(second));
    scrollTo(30);
    EXPECT_TRUE(KeyboardFocus::showsMark(second));
    EXPECT_TRUE(ringAt(second)) << "the mark stayed behind";
    test::saveForReview(window.grab().toImage(), QStringLiteral("focus/scrolled-with-mark"));
    scrollTo(bottom());
    EXPECT_FALSE(KeyboardFocus::showsMark(second)) << "the control is out of sight";

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(scrolled(), bottom()) << "the focus only came back: the view stays where the user left it";
    scrollTo(0);
    EXPECT_TRUE(KeyboardFocus::showsMark(second));
    EXPECT_TRUE(ringAt(second)) << "no mark on the control scrolled back into sight";
}

} // namespace
} // namespace vorlane
