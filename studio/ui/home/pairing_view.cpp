/*
 * Builds a centred, scrollable pairing screen once, then refreshes it in build(), which watches
 * the link server and the connection. The square shows a progress page until the server has both a
 * LAN host and a pairing secret, then the QR code of the server's payload. Unlink and New QR code
 * hand tasks from the connection notifier to runDetached; Back calls the stored callback and shows
 * only while linked and a callback is set. build runs from the constructor, from the callback
 * given to ref_, on every linkChanges signal and from setOnBack.
 */
#include "studio/ui/home/pairing_view.h"

#include "studio/state/detached_task.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/home/shell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/widgets/circular_progress_indicator.h"
#include "studio/ui/widgets/elided_label.h"
#include "studio/ui/widgets/glyph_label.h"
#include "studio/ui/widgets/qr_code_view.h"
#include "studio/ui/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorlane {

using namespace shellmetrics;

namespace {

// An empty widget of a fixed height, for a gap that comes and goes with the widget beside it.
QWidget *makeGap(int height, QWidget *parent)
{
    // A widget rather than addSpacing, because a layout's spacing cannot be hidden while a widget
    // can.
    auto *gap = new QWidget(parent);
    gap->setFixedHeight(height);
    return gap;
}

} // namespace

PairingView::PairingView(std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , ref_(this, [this] { build(); })
    , onBack_(std::move(onBack))
{
    setObjectName(QStringLiteral("pairingView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // no stop of its own: the keyboard goes to the buttons
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width, which lets the stretches centre the box and
    // makes a horizontal scroll bar unneeded.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSeeThrough(scroll);
    scroll->setWidget(makeContent());
    layout->addWidget(scroll);

    // Both calls need the widgets made by makeContent, so they come after setWidget.
    initState();
    build();
}

QWidget *PairingView::makeContent()
{
    // Centred both ways; the box is at most pairingMaxWidth wide and scrolls when the window is lower than it.
    auto *content = new QWidget(this);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QHBoxLayout;
    // Stretches above and below centre the box vertically; once the window is lower than the box
    // they shrink to nothing and the area scrolls.
    rows->addStretch(1);
    rows->addLayout(columns);
    rows->addStretch(1);

    auto *box = new QWidget(content);
    box->setMaximumWidth(pairingMaxWidth);
    columns->addStretch(1);
    // With a stretch factor of pairingMaxWidth against 1 on each side, the box takes almost all
    // spare width up to its maximum, and the side stretches share the rest.
    columns->addWidget(box, pairingMaxWidth);
    columns->addStretch(1);

    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(pairingPadding, pairingPadding, pairingPadding, pairingPadding);
    column->setSpacing(0);

    QFont titleFont = studioFont(TextRole::headlineSmall);
    titleFont.setWeight(QFont::DemiBold);
    auto *title = new TextLabel(QStringLiteral("Link your phone"), titleFont, std::nullopt, box);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(pairingGapBelowTitle);
    auto *subtitle = new TextLabel(
        QStringLiteral("Edit your Vorlane's layers from your desktop.\nOn the phone: Connection → scan this code."),
        studioFont(TextRole::bodyMedium), withOpacity(colors::white, pairingSubtitleOpacity), box);
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(pairingGapBelowSubtitle);

    auto *card = new QFrame(box);
    card->setObjectName(QStringLiteral("qrCard"));
    setCardKind(card, CardKind::white);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(qrCardPadding, qrCardPadding, qrCardPadding, qrCardPadding);
    // A fixed size keeps the card from resizing when build switches between the progress page and
    // the code.
    square_ = new QStackedWidget(card);
    square_->setFixedSize(qrSquareSize, qrSquareSize);
    progressPage_ = new QWidget(square_);
    auto *progressLayout = new QVBoxLayout(progressPage_);
    progressLayout->addWidget(new CircularProgressIndicator(progressPage_), 0, Qt::AlignCenter);
    square_->addWidget(progressPage_);
    qrCode_ = new QrCodeView(qrSquareSize, qrQuietMargin, square_);
    qrCode_->setObjectName(QStringLiteral("qrCode"));
    square_->addWidget(qrCode_);
    cardLayout->addWidget(square_);
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addSpacing(pairingGapBelowCard);

    auto *status = new QHBoxLayout;
    status->setSpacing(0);
    status->addStretch(1);
    // Starts in the unlinked look; the first build sets the real one.
    statusGlyph_ = new GlyphLabel(glyphs::linkOff, statusGlyphSize, colors::danger, box);
    status->addWidget(statusGlyph_);
    status->addSpacing(statusGap);
    status_ = new ElidedLabel(studioFont(TextRole::bodyLarge), darkScheme.onSurface, box);
    status_->setObjectName(QStringLiteral("pairingStatus"));
    status->addWidget(status_);
    status->addStretch(1);
    column->addLayout(status);
    column->addSpacing(pairingGapBelowStatus);

    unlink_ = makeButton(ButtonKind::outlined, QStringLiteral("Unlink"), glyphs::linkOff, box);
    // The notifier is read when the button is clicked, and the task is handed to runDetached so
    // the click handler returns at once.
    connect(unlink_, &QPushButton::clicked, this,
            [this] { runDetached(ref_.read(connectionProvider.notifier).disconnect(), "the unlink"); });
    column->addWidget(unlink_);
    gapBelowUnlink_ = makeGap(pairingButtonGap, box);
    column->addWidget(gapBelowUnlink_);
    newQrCode_ = makeButton(ButtonKind::outlined, QStringLiteral("New QR code"), glyphs::refresh, box);
    connect(newQrCode_, &QPushButton::clicked, this,
            [this] { runDetached(ref_.read(connectionProvider.notifier).newQrCode(), "the new pairing code"); });
    column->addWidget(newQrCode_);
    gapAboveBack_ = makeGap(pairingButtonGap, box);
    column->addWidget(gapAboveBack_);
    back_ = makeButton(ButtonKind::text, QStringLiteral("Back to layers"), std::nullopt, box);
    connect(back_, &QPushButton::clicked, this, [this] {
        // The callback can be empty, and this handler stays connected even while the button is
        // hidden.
        if (onBack_)
            onBack_();
    });
    column->addWidget(back_);
    return content;
}

void PairingView::initState()
{
    // Every link-state event, true or false, is a reason to look again: a new secret comes with one.
    const std::shared_ptr<LinkServer> &server = ref_.read(linkServerProvider);
    connect(server.get(), &LinkServer::linkChanges, this, [this] { build(); });
}

void PairingView::setOnBack(std::function<void()> onBack)
{
    onBack_ = std::move(onBack);
    // Rebuilding is needed because whether Back shows depends on a callback being set.
    build();
}

void PairingView::build()
{
    const std::shared_ptr<LinkServer> &server = ref_.watch(linkServerProvider);
    const std::optional<QString> &peer = ref_.watch(connectionProvider);

    // The address alone does not make a code: the secret comes after it at start-up.
    if (server->lanHost() && server->hasPairingSecret()) {
        qrCode_->setText(server->qrPayload());
        square_->setCurrentWidget(qrCode_);
    } else {
        square_->setCurrentWidget(progressPage_);
    }

    const bool linked = peer.has_value();
    statusGlyph_->setGlyph(linked ? glyphs::link : glyphs::linkOff, linked ? colors::linked : colors::danger);
    // A linked peer's label is appended to the fixed prefix; no peer means the waiting text.
    status_->setText(linked ? QStringLiteral("Linked to ") + *peer
                            : QStringLiteral("Waiting for Vorlane on your phone…"));
    unlink_->setVisible(linked);
    // The gap follows the Unlink button so the buttons never leave a double space when it hides.
    gapBelowUnlink_->setVisible(linked);
    // An empty std::function tests false, so without a callback Back stays hidden even while
    // linked.
    const bool canGoBack = linked && onBack_;
    gapAboveBack_->setVisible(canGoBack);
    back_->setVisible(canGoBack);
}

bool PairingView::showsProgress() const
{
    // True from construction until a build finds both the LAN host and the pairing secret.
    return square_->currentWidget() == progressPage_;
}

QString PairingView::statusText() const
{
    return status_->text();
}

} // namespace vorlane
