#pragma once

#include "domain/layers/layer_definition.h"
#include "studio/link/layer_summary.h"
#include "studio/state/widget_ref.h"
#include "studio/ui/home/layer_preview_pane.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vorlane {

class AccessibilityBanner;
class Sidebar;

// The studio's home screen: the sidebar on the left (logo, link pill, the phone's layers, "New layer") and the
// main area on the right, which shows the pairing screen while no phone is linked or while the user keeps it
// open, else the preview of the selected layer, else a placeholder. A banner sits above the main area while the
// system is known to block the studio's input events. The editor opens as a page over the whole shell.
//
// The focus stays in the main area when the area changes under it, on the new area itself, where Enter presses
// nothing and Tab goes on to the area's first control. While the list reloads, the selected layer's preview gives
// way to the placeholder; an action of the preview that had the focus then has it again in the layer's next pane,
// shown as it was (with the mark when the keyboard had put it there), unless the user moved the focus meanwhile.
//
// At its creation it takes part in the start-up: its first build listens to the link state (which starts the
// phone link), watches the layer list and the accessibility permission, and it asks for the layer list right
// after the first build.
class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(QWidget *parent);

    // The screen's own state.
    const std::optional<QString> &selectedId() const { return selectedId_; }
    bool keepsPairingOpen() const { return showPairing_; }
    int reloadTick() const { return reloadTick_; }

    Sidebar *sidebar() const { return sidebar_; }
    // What the main area shows now: a PairingView, a LayerPreviewPane or an EmptyContent.
    QWidget *mainArea() const { return mainArea_; }
    // The accessibility banner while it is shown, else null.
    AccessibilityBanner *banner() const;

private:
    void initState();
    void build();
    // Builds again on a later turn of the loop; several requests before then give one build.
    void requestRebuild();
    void onLinkChanged(const std::optional<QString> &previous, const std::optional<QString> &next);
    void refreshList();

    void select(const QString &id);
    void refresh();
    void toggleLinkPill();
    QCoro::Task<> edit(QString id);
    QCoro::Task<> newLayer();
    QCoro::Task<> openEditor(std::optional<LayerDefinition> layer);

    void showBanner(bool shown);
    void showPairing(bool linked);
    void showPreview(const LayerSummary &layer);
    void showEmpty();
    // Puts area in place of the main area; the focus, if the old area held it, goes to the new one.
    void replaceMainArea(QWidget *area);

    // An action of the preview that had the focus when the preview gave way to the placeholder.
    struct FocusedAction {
        QString layerId;
        LayerPreviewPane::Action action;
        bool byKeyboard; // it showed the focus mark
    };

    WidgetRef ref_;
    std::optional<QString> selectedId_;
    bool showPairing_ = false;
    int reloadTick_ = 0;
    // Whether a phone was linked at the last build: the pill's press acts on what it showed.
    bool linkedAtBuild_ = false;
    bool rebuildRequested_ = false;

    Sidebar *sidebar_ = nullptr;
    QWidget *panel_ = nullptr;
    QVBoxLayout *panelColumn_ = nullptr;
    AccessibilityBanner *banner_ = nullptr;
    QWidget *mainArea_ = nullptr;
    // Kept only while the placeholder holds the focus that the preview left it.
    std::optional<FocusedAction> focusedAction_;
};

} // namespace vorlane
