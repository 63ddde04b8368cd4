#include "studio/state/link_controller.h"

#include "studio/link/link_server.h"
#include "studio/state/detached_task.h"

namespace vorlane {

LinkController::LinkController(std::shared_ptr<LinkServer> linkServer)
    : StateNotifier(std::nullopt)
    , linkServer_(std::move(linkServer))
    , subscription_(std::make_unique<QObject>())
{
    // Runs up to its first wait here; the rest goes on in the background.
    runDetached(linkServer_->start(), "the link server's start");
    QObject::connect(linkServer_.get(), &LinkServer::linkChanges, subscription_.get(),
                     [this](bool linked) { onLinkChanged(linked); });
    onLinkChanged(linkServer_->isLinked());
}

LinkController::~LinkController() = default;

QCoro::Task<> LinkController::newQrCode()
{
    return linkServer_->regenerateSecret();
}

QCoro::Task<> LinkController::disconnect()
{
    return linkServer_->dropLink();
}

void LinkController::dispose()
{
    subscription_.reset();
    StateNotifier::dispose();
}

void LinkController::onLinkChanged(bool linked)
{
    if (!linked) {
        setState(std::nullopt);
        return;
    }
    // Read when the event is delivered: the state of the link at that moment.
    std::optional<QString> label = linkServer_->deviceName();
    if (!label)
        label = linkServer_->peerAddress();
    setState(std::move(label));
}

} // namespace vorlane
