#include "studio/ui/widgets/page_navigator.h"
#include "tests/support/event_loop.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vorlane {
namespace {

using test::runUntil;

struct OpenedPage {
    QPointer<QWidget> page;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

OpenedPage open(PageNavigator &navigator)
{
    OpenedPage opened{new QWidget};
    auto wait = [](PageNavigator &navigator, QWidget *page, std::shared_ptr<bool> closed) -> QCoro::Task<> {
        co_await navigator.push(page);
        *closed = true;
    };
    wait(navigator, opened.page, opened.closed);
    return opened;
}

TEST(PageNavigatorTest, ShowsTheTopPageAndEndsAPushWhenItsPageCloses)
{
    PageNavigator navigator(new QWidget);
    navigator.show();
    const OpenedPage first = open(navigator);
    const OpenedPage second = open(navigator);
    EXPECT_EQ(navigator.top(), second.page);
    EXPECT_TRUE(second.page->isVisible());
    EXPECT_FALSE(first.page->isVisible());

    // Popping a lower page closes the pages over it too, the top one first.
    navigator.pop(first.page);
    EXPECT_EQ(navigator.top(), navigator.home());
    EXPECT_TRUE(navigator.home()->isVisible());
    EXPECT_FALSE(*first.closed) << "a push ends on a later turn of the loop";
    ASSERT_TRUE(runUntil([&] { return *first.closed && *second.closed; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first.page);
    EXPECT_FALSE(second.page);

    // Popping a page that is not open changes nothing.
    navigator.pop(navigator.home());
    EXPECT_EQ(navigator.top(), navigator.home());
}

TEST(PageNavigatorTest, APageDestroyedByOthersEndsItsPush)
{
    PageNavigator navigator(new QWidget);
    const OpenedPage opened = open(navigator);
    delete opened.page.data();
    EXPECT_EQ(navigator.top(), navigator.home());
    EXPECT_EQ(navigator.pageCount(), 0);
    EXPECT_TRUE(runUntil([&] { return *opened.closed; }));
}

// The keyboard starts on the shown page, not on a control the window picked as it came forward; a closed page gives
// the focus back to the control that had it.
TEST(PageNavigatorTest, TheTopPageHoldsTheFocusAndAClosedPageGivesItBack)
{
    auto *home = new QWidget;
    auto *first = new QPushButton(QStringLiteral("First"), home);
    auto *edit = new QPushButton(QStringLiteral("Edit"), home);
    auto *column = new QVBoxLayout(home);
    column->addWidget(first);
    column->addWidget(edit);
    PageNavigator navigator(home);
    navigator.show();
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    EXPECT_EQ(QApplication::focusWidget(), home);
    QTest::keyClick(home, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);

    edit->setFocus(Qt::TabFocusReason);
    const OpenedPage opened = open(navigator);
    EXPECT_EQ(QApplication::focusWidget(), opened.page.data());
    navigator.pop(opened.page);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

} // namespace
} // namespace vorlane
