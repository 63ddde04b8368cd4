#pragma once

#include "studio/link/layer_summary.h"
#include "studio/state/async_value.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vorlane {

class LayerTile;
class LinkPill;

// The home screen's left column: the logo and title, the link pill, the phone's layers with a refresh button,
// and "New layer". It shows what the shell hands it and reports presses through the shell's callbacks.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString &id)> onSelect;
        std::function<void()> onLinkTap;
        std::function<void()> onRefresh;
        std::function<void()> onNewLayer;
    };
    using LayerList = AsyncValue<std::vector<LayerSummary>>;

    explicit Sidebar(Actions actions, QWidget *parent = nullptr);

    // What to show: the linked phone's label (none while none is linked), the state of the layer list, and the
    // id of the layer to highlight.
    void setConfiguration(std::optional<QString> peerName, LayerList layerList, std::optional<QString> selectedId);

    LinkPill *linkPill() const { return pill_; }
    QToolButton *refreshButton() const { return refresh_; }
    QPushButton *newLayerButton() const { return newLayer_; }
    // The tiles of the listed layers, in the list's order (none unless the list has entries).
    std::vector<LayerTile *> tiles() const;
    // The text in the list area instead of tiles (an error, or why the list is empty); empty otherwise.
    QString listMessage() const;
    bool showsProgress() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeSectionHeader();
    QWidget *makeListArea();
    void showTiles(const std::vector<LayerSummary> &layers, const std::optional<QString> &selectedId);

    Actions actions_;
    LinkPill *pill_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QStackedWidget *listArea_ = nullptr;
    QWidget *progressPage_ = nullptr;
    QLabel *message_ = nullptr;
    QWidget *tilePage_ = nullptr;
    QVBoxLayout *tileColumn_ = nullptr;
    std::vector<LayerTile *> tiles_;
    QPushButton *newLayer_ = nullptr;
};

} // namespace vorlane
