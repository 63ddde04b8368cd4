/*
 * Shows a short message bar pinned to the bottom edge of a page. showMessage first removes any bar
 * that is a direct child of that page. It then builds the new bar, places it and starts a
 * single-shot timer that hides and deletes it. The bar filters its page's events so that every
 * resize places it again at full width along the bottom. Its height follows the wrapped label but
 * is never below 48.
 */
#include "studio/ui/widgets/snack_bar.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace vorlane {

namespace {

constexpr int barMinimumHeight = 48;
constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 14;

} // namespace

SnackBar *SnackBar::showMessage(QWidget *page, const QString &message, std::chrono::milliseconds duration)
{
    // Only direct children are searched, so bars shown on pages nested inside this one stay.
    for (SnackBar *previous : page->findChildren<SnackBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        previous->hide();
        // hide takes the old bar off screen at once, and deleteLater leaves freeing it to the
        // event loop.
        previous->deleteLater();
    }
    auto *bar = new SnackBar(page, message);
    bar->placeOnPage();
    bar->raise();
    bar->show();
    // The bar is the timer's context: a bar already replaced and deleted is never touched.
    QTimer::singleShot(duration, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
    return bar;
}

SnackBar::SnackBar(QWidget *page, const QString &message)
    : QWidget(page)
    , label(new QLabel(message, this))
{
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(studioFont(TextRole::bodyMedium));
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, argbColor(darkScheme.inverseOnSurface));
    label->setPalette(text);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->addWidget(label);
    // The page, not the bar, is watched: its resizes are what move the bar.
    page->installEventFilter(this);
}

QString SnackBar::message() const
{
    return label->text();
}

void SnackBar::placeOnPage()
{
    const QWidget *page = parentWidget();
    // heightForWidth comes from the row layout with its wrapping label and includes the 14 pixel
    // top and bottom padding. A text needing 40 in all still gives 48, while one needing 70 gives
    // 70.
    const int height = std::max(barMinimumHeight, heightForWidth(page->width()));
    // Spans the page's full width with its bottom edge on the page's bottom edge.
    setGeometry(0, page->height() - height, page->width(), height);
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOnPage();
    // Each event is passed on after the bar reacts, so the page still receives its own resize.
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), argbColor(darkScheme.inverseSurface));
}

} // namespace vorlane
