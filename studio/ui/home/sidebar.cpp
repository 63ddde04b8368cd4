/*
 * Builds the home screen's left column once, in the constructor, from top to bottom: the header,
 * the link pill, the Layers row with Refresh, a stacked list area, a divider and New layer.
 * Afterwards the shell calls setConfiguration with the peer label, the list's async state and the
 * selected id. That call picks the stack page and passes the layers to showTiles, which reuses
 * existing LayerTile widgets and only creates or deletes the difference. Every press is forwarded
 * to the matching callback in actions_, and tiles, listMessage and showsProgress read back what is
 * on screen.
 */
#include "studio/ui/home/sidebar.h"

#include "studio/ui/home/layer_tile.h"
#include "studio/ui/home/link_pill.h"
#include "studio/ui/home/shell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/widgets/circular_progress_indicator.h"
#include "studio/ui/widgets/control_names.h"
#include "studio/ui/widgets/section_header.h"
#include "studio/ui/widgets/text_label.h"
#include "studio/ui/widgets/wrapping_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorlane {

using namespace shellmetrics;

namespace {

// Qt resource path; if the image does not load, the QPixmap is null and the logo label shows
// nothing.
constexpr auto logoResource = ":/vorlane/images/logo-icon.png";

} // namespace

Sidebar::Sidebar(Actions actions, QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("sidebar"));
    // Only the height follows the layout; the column never grows or shrinks with the window's
    // width.
    setFixedWidth(sidebarWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    pill_ = new LinkPill(this);
    // Each connection calls through actions_ at press time, so every callback must be set: calling
    // an empty std::function throws std::bad_function_call.
    connect(pill_, &LinkPill::clicked, this, [this] { actions_.onLinkTap(); });
    auto *pillRow = new QHBoxLayout;
    pillRow->setContentsMargins(pillSideInset, 0, pillSideInset, 0);
    pillRow->addWidget(pill_);
    column->addLayout(pillRow);
    column->addSpacing(gapBelowPill);

    column->addWidget(makeSectionHeader());
    column->addSpacing(gapBelowSection);
    // Stretch factor 1: the list area takes all height left after the fixed rows, which pushes the
    // divider and New layer to the bottom.
    column->addWidget(makeListArea(), 1);
    column->addWidget(makeDivider(this, withOpacity(colors::white, dividerOpacity)));

    newLayer_ = makeButton(ButtonKind::filled, QStringLiteral("New layer"), glyphs::add, this, newLayerGlyphSize);
    newLayer_->setObjectName(QStringLiteral("newLayerButton"));
    setButtonShape(newLayer_, ButtonShape::tall);
    connect(newLayer_, &QPushButton::clicked, this, [this] { actions_.onNewLayer(); });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(newLayerInset, newLayerInset, newLayerInset, newLayerInset);
    buttonRow->addWidget(newLayer_);
    column->addLayout(buttonRow);
}

QWidget *Sidebar::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(headerLeft, headerTop, headerRight, headerBottom);
    row->setSpacing(0);
    auto *logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(logoSize, logoSize);
    logo->setScaledContents(true);
    logo->setPixmap(QPixmap(QString::fromLatin1(logoResource)));
    row->addWidget(logo, 0, Qt::AlignVCenter);
    row->addSpacing(logoGap);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(new TextLabel(QStringLiteral("Vorlane"), studioFont(titleSize, QFont::DemiBold), std::nullopt,
                                    header));
    titles->addWidget(new TextLabel(QStringLiteral("Studio"), studioFont(subtitleSize),
                                    withOpacity(colors::white, subtitleOpacity), header));
    row->addLayout(titles, 1);
    return header;
}

QWidget *Sidebar::makeSectionHeader()
{
    auto *section = new QWidget(this);
    auto *row = new QHBoxLayout(section);
    row->setContentsMargins(sectionSideInset, 0, sectionSideInset, 0);
    row->setSpacing(0);
    auto *title = new SectionHeader(QStringLiteral("Layers"), section);
    title->setContentsMargins(0, 0, 0, 0); // the gap below is the sidebar's own
    row->addWidget(title);
    row->addStretch(1);
    refresh_ = new QToolButton(section);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setFixedSize(refreshBoxSize, refreshBoxSize);
    refresh_->setIcon(glyphIcon(materialIcon(glyphs::refresh), withOpacity(colors::white, refreshGlyphOpacity)));
    refresh_->setIconSize(QSize(refreshGlyphSize, refreshGlyphSize));
    setToolTipAndName(refresh_, QStringLiteral("Refresh"));
    refresh_->setCursor(Qt::PointingHandCursor);
    setButtonShape(refresh_, ButtonShape::bare);
    connect(refresh_, &QToolButton::clicked, this, [this] { actions_.onRefresh(); });
    row->addWidget(refresh_);
    return section;
}

QWidget *Sidebar::makeListArea()
{
    // Three pages in a fixed order: spinner, message label, tile scroll area. setConfiguration
    // switches among them by widget, not by index.
    listArea_ = new QStackedWidget(this);

    progressPage_ = new QWidget(listArea_);
    auto *progressLayout = new QVBoxLayout(progressPage_);
    progressLayout->addWidget(new CircularProgressIndicator(progressPage_, listSpinnerSize, listSpinnerStroke), 0,
                              Qt::AlignCenter);
    listArea_->addWidget(progressPage_);

    // An error's text comes from the phone, as plain text; a long word of it breaks where the line ends.
    message_ = new WrappingLabel(QString(), studioFont(listMessageSize), withOpacity(colors::white, listMessageOpacity),
                                 listArea_);
    message_->setObjectName(QStringLiteral("listMessage"));
    message_->setAlignment(Qt::AlignCenter);
    listArea_->addWidget(message_);

    auto *scroll = new QScrollArea(listArea_);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the tiles, which it scrolls into sight
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the tiles widget follows the viewport's width; with the horizontal bar off,
    // tiles never scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSeeThrough(scroll);
    tilePage_ = scroll;
    auto *tiles = new QWidget(scroll);
    tileColumn_ = new QVBoxLayout(tiles);
    tileColumn_->setContentsMargins(listSideInset, 0, listSideInset, 0);
    tileColumn_->setSpacing(0);
    // The trailing stretch keeps the tiles packed at the top. showTiles inserts at index i, which
    // is never above the tile count, so new tiles land before this stretch.
    tileColumn_->addStretch(1);
    scroll->setWidget(tiles);
    listArea_->addWidget(scroll);
    return listArea_;
}

void Sidebar::setConfiguration(std::optional<QString> peerName, LayerList layerList, std::optional<QString> selectedId)
{
    pill_->setPeerName(peerName);
    // New layer is enabled only while a phone is linked, whatever state the list is in.
    newLayer_->setEnabled(peerName.has_value());

    // Loading and error are tested before value(), so value() is read only when the list is in
    // neither state.
    if (layerList.isLoading()) {
        // Clearing the tiles on the non-list pages deletes every tile widget, so the next
        // non-empty list builds them afresh.
        showTiles({}, std::nullopt);
        listArea_->setCurrentWidget(progressPage_);
    } else if (layerList.hasError()) {
        showTiles({}, std::nullopt);
        // One label serves both cases: the error gets a margin on all sides, and the empty-list
        // branch resets it to zero.
        message_->setContentsMargins(listMessageInset, listMessageInset, listMessageInset, listMessageInset);
        message_->setText(layerList.errorText());
        listArea_->setCurrentWidget(message_);
    } else if (layerList.value().empty()) {
        showTiles({}, std::nullopt);
        message_->setContentsMargins(0, 0, 0, 0);
        // With a peer, the phone simply has no layers; without one, the text asks the user to
        // link.
        message_->setText(peerName ? QStringLiteral("No layers yet") : QStringLiteral("Link your phone to see layers"));
        listArea_->setCurrentWidget(message_);
    } else {
        showTiles(layerList.value(), selectedId);
        listArea_->setCurrentWidget(tilePage_);
    }
}

void Sidebar::showTiles(const std::vector<LayerSummary> &layers, const std::optional<QString> &selectedId)
{
    // Tiles are kept and given their new layer; only the count changes the widgets.
    while (tiles_.size() > layers.size()) {
        LayerTile *surplus = tiles_.back();
        tiles_.pop_back();
        // Hidden and taken out of the layout now, so it vanishes at once, while the deletion waits
        // for the event loop.
        surplus->hide();
        tileColumn_->removeWidget(surplus);
        surplus->deleteLater(); // it may be the tile whose press led here
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Matching is by id, so with no selectedId, or an id that is not in the list, no tile is
        // highlighted.
        const bool selected = selectedId && layers[i].id == *selectedId;
        if (i < tiles_.size()) {
            tiles_[i]->setLayer(layers[i], selected);
            continue;
        }
        auto *tile = new LayerTile(layers[i], selected, tileColumn_->parentWidget());
        // The lambda reads tile->layer() at press time, so a reused tile reports the layer it was
        // last given, not the one it was made with.
        connect(tile, &LayerTile::clicked, this, [this, tile] { actions_.onSelect(tile->layer().id); });
        // Inserting at i keeps tile order equal to list order.
        tileColumn_->insertWidget(static_cast<int>(i), tile);
        tiles_.push_back(tile);
    }
    // The keyboard goes down the sidebar as it is shown: the tiles, made after the rest of the window, come
    // between Refresh and New layer.
    QWidget *previous = refresh_;
    // Chains Refresh, tile 0, tile 1 and so on; with no tiles the loop does nothing and leaves the
    // order as it was.
    for (LayerTile *tile : tiles_) {
        setTabOrder(previous, tile);
        previous = tile;
    }
}

std::vector<LayerTile *> Sidebar::tiles() const
{
    return tiles_;
}

QString Sidebar::listMessage() const
{
    // Empty while the spinner or the tiles are shown, even if the label still holds an older text.
    return listArea_->currentWidget() == message_ ? message_->text() : QString();
}

bool Sidebar::showsProgress() const
{
    return listArea_->currentWidget() == progressPage_;
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fills the whole widget with the side panel colour on every paint; this is the column's only
    // background.
    painter.fillRect(rect(), argbColor(colors::sidePanel));
}

} // namespace vorlane
