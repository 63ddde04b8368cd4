#pragma once

#include "studio/link/layer_summary.h"

#include <QWidget>

#include <functional>

namespace vorlane {

// The main area while a layer of the phone is selected: the layer fetched from the phone and drawn read-only,
// with the layer actions above it. (A stand-in until the pane is built.)
class LayerPreviewPane : public QWidget {
    Q_OBJECT

public:
    LayerPreviewPane(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                     std::function<void()> onRefresh, std::function<void()> onCleared, QWidget *parent = nullptr);

    // The configuration of a later build of the shell: the layer is fetched again when its id or the reload token
    // differs from the previous one.
    void setConfiguration(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                          std::function<void()> onRefresh, std::function<void()> onCleared);

    const LayerSummary &layer() const { return layer_; }
    int reloadToken() const { return reloadToken_; }

private:
    LayerSummary layer_;
    int reloadToken_;
    std::function<void()> onEdit_;
    std::function<void()> onRefresh_;
    std::function<void()> onCleared_;
};

} // namespace vorlane
