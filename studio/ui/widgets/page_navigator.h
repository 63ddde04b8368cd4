#pragma once

#include "studio/platform/one_shot.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <variant>
#include <vector>

class QStackedLayout;

namespace vorlane {

// The window's stack of pages: the home screen at the bottom and, over it, full-window pages such as the layer
// editor. Only the top page is shown. A page is pushed by whoever opens it, and ends when it pops itself, when it
// is popped because the navigator goes away, or when it is destroyed.
//
// The top page holds the keyboard's focus until the user moves it, so that Tab starts at the page's first control;
// when a page closes, the focus goes back to the control that had it before the page was pushed.
class PageNavigator : public QWidget {
    Q_OBJECT

public:
    // home is shown at the bottom of the stack; the navigator takes ownership of it.
    explicit PageNavigator(QWidget *home, QWidget *parent = nullptr);
    ~PageNavigator() override;

    QWidget *home() const { return home_; }
    // The page shown: the last one pushed that is still open, else home.
    QWidget *top() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }

    // Shows page over everything else, taking ownership of it, and completes on a later turn of the event loop
    // once the page has been popped (never, if the navigator is destroyed first). A popped page is deleted on a
    // later turn of the loop.
    QCoro::Task<> push(QWidget *page);
    // Closes page (nothing happens if it is not open here). Pages pushed over it close with it.
    void pop(QWidget *page);

    // The navigator that shows widget, or null when it is not inside one.
    static PageNavigator *of(const QWidget *widget);

private:
    // Closes page and the pages over it; a destroyed page is only forgotten.
    void closePages(QWidget *page, bool destroyed);

    struct Page {
        QWidget *widget;
        std::shared_ptr<OneShot<std::monostate>> closed;
        QPointer<QWidget> focusBefore; // the control that had the focus when the page was pushed
    };

    QStackedLayout *stack_;
    QWidget *home_;
    std::vector<Page> pages_;
};

} // namespace vorlane
