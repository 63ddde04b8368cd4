#pragma once

#include "studio/state/state_notifier.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vorlane {

class LinkServer;

// The link state as the screens show it: the linked phone's label (its device name, or its IP
// address when it sent none), or none while no phone is linked. Creating it starts the link
// server; it also offers the two pairing actions.
class LinkController : public StateNotifier<std::optional<QString>> {
public:
    explicit LinkController(std::shared_ptr<LinkServer> linkServer);
    ~LinkController() override;

    // A fresh pairing secret, which ends any current link.
    QCoro::Task<> newQrCode();
    // Tells the phone to unlink, then drops the link.
    QCoro::Task<> disconnect();

    // Stops following the server's link-state events.
    void dispose() override;

private:
    void onLinkChanged(bool linked);

    std::shared_ptr<LinkServer> linkServer_;
    // Receives the link-state events; destroying it ends the subscription and drops events that
    // have not been delivered yet.
    std::unique_ptr<QObject> subscription_;
};

} // namespace vorlane
