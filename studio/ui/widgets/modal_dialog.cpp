#include "studio/ui/widgets/modal_dialog.h"

#include "studio/platform/one_shot.h"
#include "studio/ui/look/studio_colors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace vorlane {

namespace {

constexpr qreal cardRadius = 28;
constexpr int cardPadding = 24;
constexpr int titleGap = 16;
constexpr int actionsGap = 24;
constexpr int actionSpacing = 8;

} // namespace

ModalDialog::ModalDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , card(new QWidget(this))
    , titleLabel(new QLabel(card))
    , contentLayout(new QVBoxLayout())
    , actionLayout(new QHBoxLayout())
{
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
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
}

void ModalDialog::setTitle(const QString &title)
{
    titleLabel->setText(title);
    titleLabel->setVisible(!title.isEmpty());
    setWindowTitle(title);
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

QCoro::Task<std::optional<int>> ModalDialog::ask()
{
    // Settled by whichever comes first, the dialog finishing or going away unanswered. The waiter resumes through
    // the application, which outlives both the dialog and whoever asked.
    const auto answer = std::make_shared<OneShot<std::optional<int>>>(QCoreApplication::instance());
    connect(this, &QDialog::finished, [answer](int result) { answer->succeed(result); });
    connect(this, &QObject::destroyed, [answer] { answer->succeed(std::nullopt); });
    const QPointer<ModalDialog> self(this);
    open();
    const std::optional<int> result = co_await answer->wait();
    if (self)
        self->deleteLater();
    co_return result;
}

QRect ModalDialog::cardGeometry() const
{
    return card->geometry();
}

void ModalDialog::setVisible(bool visible)
{
    if (visible)
        coverHostWindow();
    QDialog::setVisible(visible);
}

void ModalDialog::coverHostWindow()
{
    QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    backdrop = QPixmap();
    if (host) {
        area = host->geometry();
        backdrop = host->grab();
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // The card always fits, even over a window smaller than it.
    const QSize needed = layout()->totalMinimumSize().expandedTo(layout()->totalSizeHint());
    if (area.width() < needed.width() || area.height() < needed.height()) {
        const QPoint centre = area.center();
        area.setSize(area.size().expandedTo(needed));
        area.moveCenter(centre);
    }
    setGeometry(area);
    if (host)
        backdropOffset = host->geometry().topLeft() - area.topLeft();
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!backdrop.isNull())
        painter.drawPixmap(backdropOffset, backdrop);
    painter.fillRect(rect(), argbColor(colors::scrim));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card->geometry()), cardRadius, cardRadius);
    painter.fillPath(shape, argbColor(darkScheme.surfaceContainerHigh));
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    if (!card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace vorlane
