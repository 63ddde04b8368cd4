#include "studio/ui/home/app_shell.h"

#include "studio/state/detached_task.h"
#include "studio/state/microtask.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/editor/editor_screen.h"
#include "studio/ui/home/accessibility_banner.h"
#include "studio/ui/home/empty_content.h"
#include "studio/ui/home/layer_preview_pane.h"
#include "studio/ui/home/pairing_view.h"
#include "studio/ui/home/sidebar.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/ui_logging.h"
#include "studio/ui/widgets/page_navigator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlane {

AppShell::AppShell(QWidget *parent)
    : QWidget(parent)
    , ref_(this, [this] { build(); })
{
    setObjectName(QStringLiteral("appShell"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new Sidebar(
        Sidebar::Actions{
            [this](const QString &id) { select(id); },
            [this] { toggleLinkPill(); },
            [this] { refresh(); },
            [this] { runDetached(newLayer(), "the new layer's editor"); },
        },
        this);
    row->addWidget(sidebar_);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("mainPanel"));
    panel_->setAutoFillBackground(true);
    QPalette panelPalette = panel_->palette();
    panelPalette.setColor(QPalette::Window, argbColor(colors::contentBackground));
    panel_->setPalette(panelPalette);
    panelColumn_ = new QVBoxLayout(panel_);
    panelColumn_->setContentsMargins(0, 0, 0, 0);
    panelColumn_->setSpacing(0);
    row->addWidget(panel_, 1);

    initState();
    // The first use of the link state creates the link controller, which starts the phone link. One listener
    // serves every build.
    ref_.listen(connectionProvider, [this](const std::optional<QString> &previous, const std::optional<QString> &next) {
        onLinkChanged(previous, next);
    });
    build();
}

void AppShell::initState()
{
    scheduleMicrotask(this, [this] { refreshList(); });
}

void AppShell::requestRebuild()
{
    if (rebuildRequested_)
        return;
    rebuildRequested_ = true;
    scheduleMicrotask(this, [this] {
        rebuildRequested_ = false;
        build();
    });
}

void AppShell::onLinkChanged(const std::optional<QString> &previous, const std::optional<QString> &next)
{
    if (!next) {
        // The link is gone: back to the pairing screen with nothing selected, and an empty list.
        selectedId_.reset();
        showPairing_ = false;
        requestRebuild();
        refreshList();
    } else if (!previous) {
        refreshList();
    }
    // From one phone's label straight to another's: nothing.
}

void AppShell::refreshList()
{
    runDetached(ref_.read(layersProvider.notifier).refresh(), "the layer list's refresh");
}

void AppShell::build()
{
    const std::optional<QString> peer = ref_.watch(connectionProvider);
    const Sidebar::LayerList layers = ref_.watch(layersProvider);

    const bool linked = peer.has_value();
    const bool pairing = !linked || showPairing_;
    // The list counts only while it is data; should an id appear twice, the last entry counts.
    std::optional<LayerSummary> selected;
    if (selectedId_ && layers.hasValue()) {
        for (const LayerSummary &layer : layers.value()) {
            if (layer.id == *selectedId_)
                selected = layer;
        }
    }

    linkedAtBuild_ = linked;
    sidebar_->setConfiguration(peer, layers, pairing ? std::nullopt : selectedId_);

    const AsyncValue<bool> &trusted = ref_.watch(accessibilityTrustedProvider);
    showBanner(trusted.hasValue() && !trusted.value());

    if (pairing)
        showPairing(linked);
    else if (selected)
        showPreview(*selected);
    else
        showEmpty();
}

AccessibilityBanner *AppShell::banner() const
{
    return banner_ && !banner_->isHidden() ? banner_ : nullptr;
}

void AppShell::showBanner(bool shown)
{
    if (shown && !banner_) {
        banner_ = new AccessibilityBanner(panel_);
        panelColumn_->insertWidget(0, banner_);
        // Above the main area, whose controls may be older: the keyboard reaches it from New layer.
        setTabOrder(sidebar_->newLayerButton(), banner_->grantButton());
    }
    if (banner_)
        banner_->setVisible(shown);
}

void AppShell::showPairing(bool linked)
{
    std::function<void()> onBack;
    if (linked) {
        onBack = [this] {
            showPairing_ = false;
            requestRebuild();
        };
    }
    if (auto *view = qobject_cast<PairingView *>(mainArea_))
        view->setOnBack(std::move(onBack));
    else
        replaceMainArea(new PairingView(std::move(onBack), panel_));
}

void AppShell::showPreview(const LayerSummary &layer)
{
    const QString id = layer.id;
    auto onEdit = [this, id] { runDetached(edit(id), "the layer's editor"); };
    auto onRefresh = [this] { refresh(); };
    auto onCleared = [this] {
        selectedId_.reset();
        requestRebuild();
    };
    // A pane belongs to one layer: another layer gets a pane of its own.
    auto *pane = qobject_cast<LayerPreviewPane *>(mainArea_);
    if (pane && pane->layer().id == id)
        pane->setConfiguration(layer, reloadTick_, onEdit, onRefresh, onCleared);
    else
        replaceMainArea(new LayerPreviewPane(layer, reloadTick_, onEdit, onRefresh, onCleared, panel_));
}

void AppShell::showEmpty()
{
    if (!qobject_cast<EmptyContent *>(mainArea_))
        replaceMainArea(new EmptyContent(panel_));
}

void AppShell::replaceMainArea(QWidget *area)
{
    QWidget *old = mainArea_;
    const QWidget *focused = window()->focusWidget();
    const bool heldFocus = old && focused && (focused == old || old->isAncestorOf(focused));
    // The preview's focused action, as the preview gives way, or the one that the placeholder keeps for it.
    std::optional<FocusedAction> carried;
    if (heldFocus) {
        if (const auto *pane = qobject_cast<LayerPreviewPane *>(old)) {
            if (const std::optional<LayerPreviewPane::Action> action = pane->focusedAction())
                carried = FocusedAction{pane->layer().id, *action, KeyboardFocus::showsMark(focused)};
        } else if (qobject_cast<EmptyContent *>(old)) {
            carried = focusedAction_;
        }
    }
    focusedAction_.reset();

    mainArea_ = area;
    panelColumn_->addWidget(area, 1);
    area->show(); // now, not on the layout's later turn: the area is on screen as soon as the shell has chosen it
    // Before the old area goes, which would hand the focus on to the next control of the window (the pill, say).
    if (heldFocus) {
        const auto *pane = qobject_cast<LayerPreviewPane *>(area);
        QPushButton *button =
            pane && carried && carried->layerId == pane->layer().id ? pane->actionButton(carried->action) : nullptr;
        if (button) {
            KeyboardFocus::giveFocusAsBefore(button, carried->byKeyboard);
        } else {
            area->setFocus(Qt::OtherFocusReason);
            if (qobject_cast<EmptyContent *>(area))
                focusedAction_ = carried;
        }
    }
    if (old) {
        old->hide();
        panelColumn_->removeWidget(old);
        old->deleteLater(); // a press inside it may have led here
    }
}

void AppShell::select(const QString &id)
{
    selectedId_ = id;
    showPairing_ = false;
    requestRebuild();
}

void AppShell::refresh()
{
    ++reloadTick_;
    requestRebuild();
    refreshList();
}

void AppShell::toggleLinkPill()
{
    showPairing_ = linkedAtBuild_ ? !showPairing_ : true;
    requestRebuild();
}

QCoro::Task<> AppShell::edit(QString id)
{
    // Fetched afresh every time; a failure leaves everything as it was.
    const std::shared_ptr<LinkServer> server = ref_.read(linkServerProvider);
    const QPointer<AppShell> self(this);
    LayerDefinition layer = co_await server->getLayer(std::move(id));
    if (!self)
        co_return;
    co_await openEditor(std::move(layer));
}

QCoro::Task<> AppShell::newLayer()
{
    return openEditor(std::nullopt);
}

QCoro::Task<> AppShell::openEditor(std::optional<LayerDefinition> layer)
{
    PageNavigator *navigator = PageNavigator::of(this);
    if (!navigator) {
        qCWarning(lcUi) << "the editor cannot open: the home screen is not shown in a page navigator";
        co_return;
    }
    const QPointer<AppShell> self(this);
    co_await navigator->push(new EditorScreen(std::move(layer), navigator));
    // However the editor was left, the phone may hold something new.
    if (self)
        self->refresh();
}

} // namespace vorlane
