/*
 * A widget harness for studio tests. It owns a sized view, a FakePhone whose requests PhoneLayers
 * answers, and at most one ProviderScope holding either the whole application (startApp) or a
 * single screen (placeScreen). Each scope's container gets overrideEnvironment, which binds the
 * link server and key injector to loopback with system-chosen ports and sends the injector channel
 * through the harness's messenger, where answerAccessibility answers its calls. linkServer,
 * linkPhone and dropPhone run the event loop until the studio's state follows the phone.
 */
#include "tests/support/screen_harness.h"

#include "studio/app_entry.h"
#include "studio/injector/injector_channel.h"
#include "studio/link/link_server.h"
#include "studio/state/provider_scope.h"
#include "studio/state/studio_providers.h"
#include "studio/vorlane_studio_app.h"
#include "tests/support/event_loop.h"

#include <QHostAddress>
#include <QVBoxLayout>

#include <stdexcept>

namespace vorlane::test {

using namespace std::chrono_literals;

LinkTimings ScreenHarness::patientTimings()
{
    return LinkTimings{5s, 5s, 1h, 150ms};
}

ScreenHarness::ScreenHarness(LinkTimings timings)
    : timings_(timings)
{
    // Zero margins and spacing let the scope fill the whole view.
    view_.resize(1100, 700);
    auto *layout = new QVBoxLayout(&view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    phone_ = std::make_unique<FakePhone>();
    layers_ = std::make_unique<PhoneLayers>(*phone_);
}

ScreenHarness::~ScreenHarness()
{
    // The screens and the services go before the phone and the directory they use.
    delete scope_;
    scope_ = nullptr;
}

void ScreenHarness::overrideEnvironment(ProviderContainer &container)
{
    container.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) {
        StudioEnvironment environment;
        environment.makeLinkServer = [this] {
            // Port 0 lets the system choose a free port; tests read it back with serverPort.
            return std::make_shared<LinkServer>(QHostAddress(QHostAddress::LocalHost), 0, timings_);
        };
        environment.makeKeyInjector = [this] {
            return std::make_shared<KeyInjectorService>(
                MethodChannel(QString::fromLatin1(injectorChannelName), &messenger_),
                QHostAddress(QHostAddress::LocalHost), 0);
        };
        environment.injectorChannel = MethodChannel(QString::fromLatin1(injectorChannelName), &messenger_);
        environment.accessibilityPollPause = 20ms;
        return environment;
    });
}

VorlaneStudioApp &ScreenHarness::startApp()
{
    // startApp and scope share scope_: calling startApp twice, or after scope(), throws; scope()
    // after startApp returns the application's scope.
    if (scope_)
        throw std::logic_error("the harness runs one application or one screen");
    scope_ = runApp(&view_, [this](ProviderContainer &container) { overrideEnvironment(container); });
    return *qobject_cast<VorlaneStudioApp *>(scope_->child());
}

ProviderScope &ScreenHarness::scope()
{
    // Created on first use by screenParent, placeScreen, container or linkServer, and given the
    // same environment override as the application.
    if (!scope_) {
        scope_ = new ProviderScope(&view_);
        view_.layout()->addWidget(scope_);
        overrideEnvironment(scope_->container());
    }
    return *scope_;
}

QWidget *ScreenHarness::screenParent()
{
    return &scope();
}

void ScreenHarness::placeScreen(QWidget *screen)
{
    scope().setChild(screen);
}

ProviderContainer &ScreenHarness::container()
{
    return scope().container();
}

LinkServer &ScreenHarness::linkServer()
{
    // The link controller starts the server when it is created.
    container().read(connectionProvider);
    LinkServer &server = *container().read(linkServerProvider);
    // qrPayload throws logic_error until a pairing secret exists, so "started" needs both a secret
    // and a nonzero port; runUntil throws nothing itself.
    const auto started = [&server] {
        try {
            server.qrPayload();
        } catch (const std::logic_error &) {
            return false; // no pairing secret yet
        }
        return server.serverPort() != 0;
    };
    if (!runUntil(started))
        throw std::runtime_error("the link server did not start");
    return server;
}

QString ScreenHarness::secret()
{
    // Everything after the first "&secret=", e.g. "...&secret=abc" gives "abc"; the call waits for
    // the server first.
    return linkServer().qrPayload().section(QStringLiteral("&secret="), 1);
}

void ScreenHarness::answerAccessibility(std::optional<bool> trusted)
{
    // With trusted_ empty, "accessibilityTrusted" answers with an error; "requestAccessibility"
    // counts and answers the value or false; any other method succeeds with no value.
    trusted_ = trusted;
    MethodChannel(QString::fromLatin1(injectorChannelName), &messenger_)
        .setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
            if (call.method == QStringLiteral("accessibilityTrusted")) {
                if (trusted_)
                    result.success(*trusted_);
                else
                    result.error(QStringLiteral("failed"), QStringLiteral("the test's host fails"));
            } else if (call.method == QStringLiteral("requestAccessibility")) {
                ++accessibilityRequests_;
                result.success(trusted_.value_or(false));
            } else {
                result.success();
            }
        });
}

bool ScreenHarness::linkPhone(const QString &device)
{
    LinkServer &server = linkServer();
    // True only once the hello is accepted and the connection provider then holds a connection;
    // each wait has its own five-second deadline.
    return phone_->link(server.serverPort(), secret(), device)
        && runUntil([this] { return container().read(connectionProvider).has_value(); });
}

bool ScreenHarness::dropPhone()
{
    phone_->close();
    // close is graceful, so the studio sees the link end; true once the connection provider is
    // empty.
    return runUntil([this] { return !container().read(connectionProvider).has_value(); });
}

} // namespace vorlane::test
