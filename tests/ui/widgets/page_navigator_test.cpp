#include "studio/ui/widgets/page_navigator.h"
#include "tests/support/event_loop.h"

#include <QCoreApplication>
#include <QPointer>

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

} // namespace
} // namespace vorlane
