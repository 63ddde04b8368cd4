#pragma once

#include "domain/json.h"
#include "studio/link/layer_summary.h"
#include "studio/state/async_value.h"
#include "studio/state/state_notifier.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <vector>

namespace vorlane {

class LinkServer;

// The phone's layer list, and the list operations of the layer preview. It never refreshes on its
// own: its callers decide when, and each command below refreshes after the phone has confirmed it.
class LayersController : public StateNotifier<AsyncValue<std::vector<LayerSummary>>>,
                         public std::enable_shared_from_this<LayersController> {
public:
    using Layers = std::vector<LayerSummary>;

    // Loading, with nothing requested yet. Must be owned by a std::shared_ptr.
    explicit LayersController(std::shared_ptr<LinkServer> linkServer);

    // With no phone linked the list becomes empty at once, without a request. Otherwise loading,
    // then the phone's list or the failure. Never fails itself.
    QCoro::Task<> refresh();

    // Deletes the layer on the phone, then refreshes. A failure of the command reaches the caller
    // and the list is left as it was.
    QCoro::Task<> deleteLayer(QString id);

    // Hides or shows the layer, then refreshes; failures as for deleteLayer.
    QCoro::Task<> setHidden(QString id, bool hidden);

    // Makes the layer the phone's active one (the phone's reply); no refresh.
    QCoro::Task<Json> setActive(const QString &id);

    // Stores a copy of the layer as a new layer of the user's own ("custom_" and the time in
    // milliseconds since the epoch; the name followed by " Copy"), refreshes, and gives the new
    // identity. A failure of the fetch or of the push reaches the caller, with no refresh.
    QCoro::Task<QString> duplicateAsCustom(QString id);

private:
    std::shared_ptr<LinkServer> linkServer_;
};

} // namespace vorlane
