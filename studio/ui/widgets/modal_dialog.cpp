#include "studio/ui/widgets/modal_dialog.h"

#include "studio/platform/one_shot.h"
#include "studio/ui/look/studio_colors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace vorlane {

namespace {

constexpr qreal cardRadius = 28;
constexpr int cardPadding = 24;
constexpr int titleGap = 16;
constexpr int actionsGap = 24;
constexpr int actionSpacing = 8;
// The least scrim around the card, in a window too small for it.
constexpr int windowMargin = 16;

// The rest of the click whose press on the scrim closed a question: its release, and the second press and release
// when the user double-clicked. With the scrim gone they would reach what it uncovered: the release the widget
// under the pointer, the second press that widget as a double-click, which also gives it the focus. So the window's
// pointer events are held back until the user makes a click of its own: a press that the system does not take for
// the second of a double-click, or a double-click after the closing press's double-click time. The pointer moving
// with no button down after that time ends it too.
class RestOfClick : public QObject {
public:
    // Holds back the rest of the click pressed at this time (of the window system's clock) in window; it goes at
    // the latest with the window.
    RestOfClick(QWidget *window, ulong pressedAt)
        : QObject(window)
        , window(window)
        , pressedAt(pressedAt)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        // The double-click is held back at the window itself, which gives the focus to the widget under the pointer
        // before that widget sees the event; the rest is held back from the window's widgets, so that the window
        // keeps track of the pointer.
        const bool atWindow = watched == window->windowHandle();
        if (!atWindow && !(watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window))
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inTime = qint64(mouse->timestamp()) - qint64(pressedAt)
                            <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
        switch (type) {
        case QEvent::MouseButtonDblClick:
            if (inTime)
                return holdBack(event);
            break;
        case QEvent::MouseButtonPress:
            // The window passes a press on to a widget only when it does not make a double-click.
            if (atWindow)
                return false;
            break;
        case QEvent::MouseButtonRelease:
            return !atWindow && holdBack(event);
        default:
            if (mouse->buttons() != Qt::NoButton)
                return !atWindow && holdBack(event);
            if (inTime)
                return false;
            break;
        }
        // Over: the event goes on as if this had never been.
        qApp->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    static bool holdBack(QEvent *event)
    {
        event->accept();
        return true;
    }

    QWidget *window;
    ulong pressedAt;
};

} // namespace

ModalDialog::ModalDialog(QWidget *parent)
    : QWidget(parent ? parent->window() : nullptr)
    , card(new QWidget(this))
    , titleLabel(new QLabel(card))
    , contentLayout(new QVBoxLayout())
    , actionLayout(new QHBoxLayout())
{
    // Made over a window that is already up, or not: either way it shows only when opened.
    hide();
    // Nothing the pointer does over the question reaches the window behind it.
    setAttribute(Qt::WA_NoMousePropagation);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(windowMargin, windowMargin, windowMargin, windowMargin);
    outer->addWidget(card, 0, Qt::AlignCenter);

    titleLabel->setFont(studioFont(TextRole::headlineSmall));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setWordWrap(true);
    titleLabel->hide();
    QPalette titlePalette = titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, argbColor(darkScheme.onSurface));
    titleLabel->setPalette(titlePalette);

    contentLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->setContentsMargins(0, actionsGap, 0, 0);
    actionLayout->setSpacing(actionSpacing);
    actionLayout->addStretch(1);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(0);
    column->addWidget(titleLabel);
    column->addSpacing(titleGap);
    column->addLayout(contentLayout);
    column->addLayout(actionLayout);

    // The question lives in the window but belongs to whoever asked it.
    if (parent && parent != parentWidget())
        connect(parent, &QObject::destroyed, this, [this] { delete this; });
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { keepFocusInside(now); });
}

void ModalDialog::setTitle(const QString &title)
{
    titleLabel->setText(title);
    titleLabel->setVisible(!title.isEmpty());
    card->setAccessibleName(title);
}

QString ModalDialog::title() const
{
    return titleLabel->text();
}

void ModalDialog::setContent(QWidget *content)
{
    while (QLayoutItem *item = contentLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    content->setParent(card);
    contentLayout->addWidget(content, 0, Qt::AlignHCenter);
}

QPushButton *ModalDialog::addAction(ButtonKind kind, const QString &text)
{
    QPushButton *button = makeButton(kind, text, std::nullopt, card);
    button->setAutoDefault(false);
    button->setDefault(false);
    actionLayout->addWidget(button);
    return button;
}

void ModalDialog::open()
{
    show();
}

QCoro::Task<std::optional<int>> ModalDialog::ask()
{
    // Settled by whichever comes first, the dialog finishing or going away unanswered. The waiter resumes through
    // the application, which outlives both the dialog and whoever asked.
    const auto answer = std::make_shared<OneShot<std::optional<int>>>(QCoreApplication::instance());
    connect(this, &ModalDialog::finished, [answer](int result) { answer->succeed(result); });
    connect(this, &QObject::destroyed, [answer] { answer->succeed(std::nullopt); });
    const QPointer<ModalDialog> self(this);
    open();
    const std::optional<int> result = co_await answer->wait();
    if (self)
        self->deleteLater();
    co_return result;
}

void ModalDialog::done(int code)
{
    result_ = code;
    const QPointer<ModalDialog> self(this);
    hide();
    if (code == Accepted)
        emit accepted();
    else if (code == Rejected)
        emit rejected();
    if (self)
        emit finished(code);
}

QRect ModalDialog::cardGeometry() const
{
    return card->geometry();
}

void ModalDialog::setVisible(bool visible)
{
    if (visible == isVisible()) {
        QWidget::setVisible(visible);
        return;
    }
    if (visible) {
        QWidget *focused = window()->focusWidget();
        focusBefore = focused && focused != this && !isAncestorOf(focused) ? focused : nullptr;
        coverWindow();
        QWidget::setVisible(true);
        raise();
        // The focus starts on the first control that is not a button (a search field, say), else on the card,
        // so that Enter presses a button only once the user has moved onto it.
        QWidget *first = card;
        for (QWidget *stop : tabStops()) {
            if (!qobject_cast<QAbstractButton *>(stop)) {
                first = stop;
                break;
            }
        }
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The focus goes back to where it was in the window, or, when that is gone, nowhere: a hidden question keeps
    // none.
    QWidget *focused = window()->focusWidget();
    if (focusBefore && focusBefore->isVisible() && focusBefore->isEnabled() && focusBefore->window() == window())
        focusBefore->setFocus(Qt::ActiveWindowFocusReason);
    else if (focused && isAncestorOf(focused))
        focused->clearFocus();
    focusBefore = nullptr;
    QWidget::setVisible(false);
}

void ModalDialog::coverWindow()
{
    if (QWidget *host = parentWidget())
        setGeometry(host->rect());
    else
        resize(sizeHint());
}

QList<QWidget *> ModalDialog::tabStops() const
{
    QList<QWidget *> stops;
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled() && !widget->focusProxy()
            && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            stops.append(widget);
    }
    return stops;
}

bool ModalDialog::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    // Tab goes round the question's own controls; from the card it starts at the first (Shift+Tab: the last).
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(focusWidget());
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalDialog::keepFocusInside(QWidget *now)
{
    if (!isVisible() || !now || now == this || isAncestorOf(now) || now->window() != window())
        return;
    // Something behind took the focus (a screen rebuilt behind the question, say): it comes back once that is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isVisible())
                return;
            QWidget *focused = QApplication::focusWidget();
            if (focused && focused->window() == window() && !isAncestorOf(focused))
                (focusWidget() ? focusWidget() : card)->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

bool ModalDialog::event(QEvent *event)
{
    // The window's shortcuts wait while the question is open: its keys go to the question.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && isVisible()) {
        if (event->type() == QEvent::Resize)
            coverWindow();
        // A widget put into the window later would otherwise lie over the question.
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child() != this)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), argbColor(colors::scrim));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card->geometry()), cardRadius, cardRadius);
    painter.fillPath(shape, argbColor(darkScheme.surfaceContainerHigh));
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    if (card->geometry().contains(event->position().toPoint()))
        return;
    // The press closes the question; nothing else of its click reaches the window behind.
    new RestOfClick(window(), event->timestamp());
    reject();
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels; no other key that the question's controls leave goes on to the window behind.
    if (event->matches(QKeySequence::Cancel))
        reject();
}

} // namespace vorlane
