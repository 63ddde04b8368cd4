#include "studio/state/studio_providers.h"

#include "studio/state/accessibility_poll.h"
#include "studio/state/detached_task.h"

namespace vorlane {

namespace {

// Holds the server until its stop has finished.
QCoro::Task<> stopLinkServer(std::shared_ptr<LinkServer> server)
{
    auto stop = server->stop();
    co_await std::move(stop);
}

} // namespace

const Provider<StudioEnvironment> studioEnvironmentProvider([](ProviderRef &) { return StudioEnvironment{}; });

const Provider<std::shared_ptr<LinkServer>> linkServerProvider([](ProviderRef &ref) {
    std::shared_ptr<LinkServer> server = ref.watch(studioEnvironmentProvider).makeLinkServer();
    ref.onDispose([server] { runDetached(stopLinkServer(server), "the link server's stop"); });
    return server;
});

const Provider<std::shared_ptr<KeyInjectorService>> injectorProvider([](ProviderRef &ref) {
    std::shared_ptr<KeyInjectorService> injector = ref.watch(studioEnvironmentProvider).makeKeyInjector();
    // Anybody on the network could otherwise type into this machine: only the phone that passed
    // the link's hello (with the pairing secret) drives the input.
    const std::shared_ptr<LinkServer> &server = ref.watch(linkServerProvider);
    std::weak_ptr<LinkServer> link = server;
    injector->setTrustedSender([link](const QHostAddress &sender) {
        const std::shared_ptr<LinkServer> server = link.lock();
        return server && server->isTrustedSender(sender);
    });
    // A phone that is no longer trusted is no longer heard, so it could not release its keys.
    QObject::connect(server.get(), &LinkServer::trustedPhoneChanged, injector.get(), &KeyInjectorService::releaseAll);
    ref.onDispose([injector] { injector->dispose(); });
    return injector;
});

const StateNotifierProvider<LayersController> layersProvider([](ProviderRef &ref) {
    return std::make_shared<LayersController>(ref.watch(linkServerProvider));
});

const StateNotifierProvider<LinkController> connectionProvider([](ProviderRef &ref) {
    return std::make_shared<LinkController>(ref.watch(linkServerProvider));
});

const StreamProvider<bool> accessibilityTrustedProvider([](ProviderRef &ref) {
    const StudioEnvironment &environment = ref.watch(studioEnvironmentProvider);
    return accessibilityTrustedStream(environment.injectorChannel, environment.accessibilityPollPause,
                                      &ref.container());
});

} // namespace vorlane
