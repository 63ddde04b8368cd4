// A question over a window: what ask() answers for each way it ends, and that it is a layer of the live window that
// keeps the keyboard and the pointer from what lies behind it.
#include "studio/ui/widgets/modal_dialog.h"

#include "studio/ui/look/studio_colors.h"
#include "tests/support/event_loop.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;

// A window with a button and a field behind the question, a shortcut of its own, and a page that asks.
class ModalDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        behindButton = new QPushButton(QStringLiteral("Behind"), &window);
        behindButton->setGeometry(20, 20, 120, 40);
        QObject::connect(behindButton, &QPushButton::clicked, [this] { ++behindPresses; });
        behindField = new QLineEdit(&window);
        behindField->setGeometry(20, 540, 200, 40);
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), &window);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcutsFired; });
        page = new QWidget(&window);
        page->setGeometry(200, 100, 400, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        behindButton->setFocus(Qt::MouseFocusReason);
    }

    // A question with a line of text and the buttons Cancel and OK, asked by the page.
    ModalDialog *question()
    {
        auto *dialog = new ModalDialog(page);
        dialog->setTitle(QStringLiteral("Go on?"));
        dialog->setContent(new QLabel(QStringLiteral("Something happens.")));
        QObject::connect(dialog->addAction(ButtonKind::text, QStringLiteral("Cancel")), &QPushButton::clicked,
                         dialog, &ModalDialog::reject);
        QObject::connect(dialog->addAction(ButtonKind::filled, QStringLiteral("OK")), &QPushButton::clicked, dialog,
                         &ModalDialog::accept);
        return dialog;
    }

    static QPushButton *button(const ModalDialog &dialog, const QString &text)
    {
        for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }

    // A key typed on the window, as the window system delivers it: to the widget that has the focus.
    static void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(static_cast<QWidget *>(nullptr), key, modifiers);
    }

    // A press of the pointer on the window where the point is, as the window system delivers it.
    void pressOnWindow(QPoint point) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point); }

    // A click on the window where the point is, as the window system delivers it, pressed at a time (in ms) of its
    // clock and released 50 ms later. The window system judges a double-click by these times.
    void clickOnWindowAt(QPoint point, int time)
    {
        QWindow *handle = window.windowHandle();
        const QPointF global = handle->mapToGlobal(QPointF(point));
        qt_handleMouseEvent(handle, point, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                            time);
        QCoreApplication::processEvents();
        qt_handleMouseEvent(handle, point, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            time + 50);
        QCoreApplication::processEvents();
    }

    QWidget window;
    QPushButton *behindButton = nullptr;
    QLineEdit *behindField = nullptr;
    QWidget *page = nullptr;
    int behindPresses = 0;
    int shortcutsFired = 0;
};

TEST_F(ModalDialogTest, AskAnswersTheCodeTheQuestionFinishedWith)
{
    struct Case {
        const char *name;
        std::function<void(ModalDialog &)> act;
        std::optional<int> answer;
    };
    const Case cases[] = {
        {"Cancel", [](ModalDialog &d) { QTest::mouseClick(button(d, QStringLiteral("Cancel")), Qt::LeftButton); },
         ModalDialog::Rejected},
        {"OK", [](ModalDialog &d) { QTest::mouseClick(button(d, QStringLiteral("OK")), Qt::LeftButton); },
         ModalDialog::Accepted},
        {"Escape", [](ModalDialog &) { type(Qt::Key_Escape); }, ModalDialog::Rejected},
        {"press on the scrim", [this](ModalDialog &) { pressOnWindow(QPoint(10, 300)); }, ModalDialog::Rejected},
        {"done(7)", [](ModalDialog &d) { d.done(7); }, 7},
        {"gone right after done(3)",
         [](ModalDialog &d) {
             d.done(3);
             delete &d;
         },
         3},
        {"gone with its asker",
         [this](ModalDialog &) {
             delete page;
             page = new QWidget(&window);
         },
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<ModalDialog> dialog = question();
        QCoro::Task<std::optional<int>> asked = dialog->ask();
        ASSERT_TRUE(dialog->isVisible());
        c.act(*dialog);
        EXPECT_EQ(test::await(std::move(asked)), c.answer);
        EXPECT_TRUE(test::runUntil([&] { return dialog.isNull(); })) << "an asked question is deleted once answered";
    }
}

// A panel of one colour.
class Panel : public QWidget {
public:
    using QWidget::QWidget;
    QRgb colour = 0xFF2060A0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgba(colour)); }
};

// The question is a layer of the window: behind it is the window as it is now, dimmed, and it covers the window
// whatever size the window takes.
TEST_F(ModalDialogTest, DimsTheLiveWindowAndFollowsItsSize)
{
    auto *panel = new Panel(&window);
    panel->setGeometry(0, 0, 800, 600);
    panel->show();
    const auto paint = [panel](QRgb colour) {
        panel->colour = colour;
        panel->update();
    };
    constexpr QRgb after = 0xFFC04020;
    ModalDialog *dialog = question();
    dialog->open();
    EXPECT_EQ(dialog->geometry(), window.rect());

    // The window behind changes while the question is open.
    paint(after);
    QImage shot = window.grab().toImage();
    test::saveForReview(shot, QStringLiteral("question-over-live-window"));
    EXPECT_TRUE(test::colorNear(test::pixelAt(shot, 10, 300), test::over(colors::scrim, after), 2));
    const QRect card = dialog->cardGeometry();
    EXPECT_EQ(card.center(), window.rect().center());
    EXPECT_TRUE(test::colorNear(test::pixelAt(shot, card.center().x(), card.top() + 4),
                                darkScheme.surfaceContainerHigh, 2));

    window.resize(1000, 700);
    panel->resize(1000, 700);
    ASSERT_TRUE(test::runUntil([&] { return dialog->geometry() == window.rect(); }));
    shot = window.grab().toImage();
    test::saveForReview(shot, QStringLiteral("question-over-resized-window"));
    EXPECT_TRUE(test::colorNear(test::pixelAt(shot, 990, 690), test::over(colors::scrim, after), 2));
    EXPECT_EQ(dialog->cardGeometry().center(), window.rect().center());

    // A widget put into the window later stays behind the question.
    auto *late = new QWidget(&window);
    late->setGeometry(0, 0, 100, 100);
    late->show();
    EXPECT_EQ(window.childAt(50, 50), dialog);
    dialog->reject();
}

TEST_F(ModalDialogTest, KeepsTheKeyboardAndThePointerFromTheWindowBehind)
{
    ModalDialog *dialog = question();
    QLineEdit *field = nullptr;
    dialog->setContent(field = new QLineEdit());
    QPushButton *cancel = button(*dialog, QStringLiteral("Cancel"));
    QPushButton *ok = button(*dialog, QStringLiteral("OK"));
    dialog->open();
    EXPECT_EQ(QApplication::focusWidget(), field) << "the first control that is not a button takes the focus";
    field->setEnabled(false);
    dialog->reject();
    EXPECT_EQ(QApplication::focusWidget(), behindButton) << "the focus goes back to where it was";

    // With no field to take it, the focus is on no button, so Enter presses nothing until the user moves onto one.
    dialog->open();
    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(first));
    EXPECT_EQ(qobject_cast<QAbstractButton *>(first), nullptr);

    // Tab goes round the question's buttons, either way, and never into the window behind.
    const auto tab = [](Qt::Key key) {
        type(key);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tab(Qt::Key_Tab), cancel);
    EXPECT_EQ(tab(Qt::Key_Tab), ok);
    EXPECT_EQ(tab(Qt::Key_Tab), cancel);
    EXPECT_EQ(tab(Qt::Key_Backtab), ok);
    EXPECT_EQ(tab(Qt::Key_Backtab), cancel);

    // The window's shortcut, keys and presses do not reach it.
    type(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shortcutsFired, 0);
    EXPECT_EQ(window.childAt(behindButton->geometry().center()), dialog);

    // The window behind takes the focus (a screen rebuilt there, say): it comes back to the question.
    behindField->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::runUntil([&] { return QApplication::focusWidget() == cancel; }));
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("typed"));
    EXPECT_TRUE(behindField->text().isEmpty());

    // A press on the button behind lands on the scrim and cancels.
    pressOnWindow(behindButton->geometry().center());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), ModalDialog::Rejected);
    EXPECT_EQ(behindPresses, 0);
    EXPECT_EQ(QApplication::focusWidget(), behindButton);

    // Closed, the window has its keyboard back.
    type(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shortcutsFired, 1);
}

// Counts the presses, releases and double-clicks of the pointer that reach the widgets it watches.
class ButtonEventCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        count += type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                 || type == QEvent::MouseButtonDblClick;
        return false;
    }
};

// A press on the scrim closes the question, and the rest of its click (the release, and the second click of a
// double-click) reaches nothing behind it; a click of its own, one the system does not take for the second of a
// double-click, goes through at once.
TEST_F(ModalDialogTest, TheRestOfTheClickThatClosedTheQuestionReachesNothingBehind)
{
    const QPoint onButton = behindButton->geometry().center();
    const QPoint elsewhere(700, 300);
    // Past the double-click time.
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    struct Case {
        const char *name;
        std::vector<std::pair<QPoint, int>> clicks; // where and when, the first closing the question
        int presses;                                 // of the button behind
    };
    const Case cases[] = {
        {"a double-click over the button", {{onButton, 0}, {onButton, 150}}, 0},
        {"a click over the button, then one there after the double-click time", {{onButton, 0}, {onButton, later}},
         1},
        {"a double-click, then a click after the double-click time",
         {{onButton, 0}, {onButton, 150}, {onButton, 150 + later}},
         1},
        {"a click elsewhere, then at once one on the button", {{elsewhere, 0}, {onButton, 150}}, 1},
        {"a double-click elsewhere, then at once a click on the button",
         {{elsewhere, 0}, {elsewhere, 150}, {onButton, 300}},
         1},
    };
    ButtonEventCount reachingButton;
    behindButton->installEventFilter(&reachingButton);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        behindField->setFocus(Qt::OtherFocusReason);
        behindPresses = 0;
        reachingButton.count = 0;
        ModalDialog *dialog = question();
        dialog->open();
        // Long after any click before.
        QTest::lastMouseTimestamp += 10 * later;
        for (const auto &[point, time] : c.clicks)
            clickOnWindowAt(point, QTest::lastMouseTimestamp + time);
        QTest::lastMouseTimestamp += 10 * later;
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(behindPresses, c.presses);
        EXPECT_EQ(reachingButton.count, 2 * c.presses) << "not just the press and release of each click";
        // A click that reaches the button gives it the focus; otherwise the focus is back where it was.
        EXPECT_EQ(QApplication::focusWidget(), c.presses > 0 ? static_cast<QWidget *>(behindButton) : behindField);
        delete dialog;
    }
}

} // namespace
} // namespace vorlane
