/*
 * Keeps each pushed page as a record in pages_ above a stacked layout whose bottom widget is home.
 * push adds a record holding a one-shot that its coroutine awaits. Both pop and a page's
 * destruction go through closePages, which cuts the records from that page up, shows the new top,
 * restores the focus and completes each cut page's one-shot, topmost first.
 */
#include "studio/ui/widgets/page_navigator.h"

#include <QStackedLayout>

#include <algorithm>

namespace vorlane {

PageNavigator::PageNavigator(QWidget *home, QWidget *parent)
    : QWidget(parent)
    , stack_(new QStackedLayout(this))
    , home_(home)
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(home_);
    // Not the first control, which the window would focus as it comes forward: the first Tab goes there.
    home_->setFocus();
}

PageNavigator::~PageNavigator() = default;

QWidget *PageNavigator::top() const
{
    return pages_.empty() ? home_ : pages_.back().widget;
}

QCoro::Task<> PageNavigator::push(QWidget *page)
{
    // Shared between the record and this coroutine frame, so the one-shot outlives the record that
    // closePages erases before completing it.
    auto closed = std::make_shared<OneShot<std::monostate>>(this);
    // The focus is read before setFocus below moves it onto the page, so that closing can hand it
    // back.
    pages_.push_back(Page{page, closed, window()->focusWidget()});
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    page->setFocus();
    // A page destroyed by someone else ends as if popped.
    connect(page, &QObject::destroyed, this, [this, page] { closePages(page, true); });
    co_await closed->wait();
}

void PageNavigator::pop(QWidget *page)
{
    closePages(page, false);
}

void PageNavigator::closePages(QWidget *page, bool destroyed)
{
    const auto found = std::ranges::find(pages_, page, &Page::widget);
    if (found == pages_.end())
        return;
    // Copied out before erasing, so top() already answers the page below when the stack switches.
    // With pages A, B and C, popping B closes B and C, and A stays on top.
    std::vector<Page> closing(found, pages_.end());
    pages_.erase(found, pages_.end());
    stack_->setCurrentWidget(top());
    const QPointer<QWidget> focusBefore = closing.front().focusBefore;
    if (focusBefore && focusBefore->isVisible())
        focusBefore->setFocus();
    else
        top()->setFocus();
    // Pages over this one close first, then this one.
    for (auto open = closing.rbegin(); open != closing.rend(); ++open) {
        // A page that is being destroyed is not removed, hidden or deleted again here, but the
        // pages over it still are.
        const bool gone = destroyed && open->widget == page;
        if (!gone) {
            disconnect(open->widget, &QObject::destroyed, this, nullptr);
            stack_->removeWidget(open->widget);
            open->widget->hide();
            open->widget->deleteLater();
        }
        open->closed->succeed({});
    }
}

PageNavigator *PageNavigator::of(const QWidget *widget)
{
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *navigator = qobject_cast<PageNavigator *>(parent))
            return navigator;
    }
    return nullptr;
}

} // namespace vorlane
