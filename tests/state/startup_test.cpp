/*
 * Checks the studio's start-up: the order of the first build, the key receiver start, the layer
 * list refresh and the first accessibility question; one link server whatever is read first; how
 * the accessibility poll answers refusals and unclear replies; and that key datagrams are
 * forwarded only after a phone links. StartUpTest builds a StudioEnvironment whose factories
 * record into journal, servers and injectors. It answers host calls through handlers on a
 * MethodChannel over its own messenger, logging each call in hostCalls. Tests then drive the Qt
 * event loop with runUntil and runFor and compare the recorded sequences.
 */
#include "studio/app_entry.h"
#include "studio/injector/injector_channel.h"
#include "studio/state/accessibility_poll.h"
#include "studio/state/provider_scope.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/home/app_shell.h"
#include "studio/ui/home/link_pill.h"
#include "studio/ui/home/pairing_view.h"
#include "studio/ui/home/sidebar.h"
#include "studio/vorlane_studio_app.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_phone.h"
#include "tests/support/temporary_support_directory.h"

#include <QApplication>
#include <QNetworkDatagram>
#include <QPalette>
#include <QUdpSocket>
#include <QUrlQuery>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// The accessibility poll's pause; multiples of it are also used as settle waits after a result.
constexpr auto shortPause = 20ms;

// Collects the console lines written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        // The store is static and shared, so it is emptied here to keep earlier captures out of
        // the counts.
        lines().clear();
        // The handler must be a capture-free lambda because it converts to a plain function
        // pointer, which is why lines() is static.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            lines().push_back(text);
        });
    }
    ~ConsoleCapture() { qInstallMessageHandler(previous_); }

    static std::vector<QString> &lines()
    {
        static std::vector<QString> captured;
        return captured;
    }
    // Counts lines containing part, each line at most once.
    static int count(const QString &part)
    {
        int n = 0;
        for (const QString &line : lines())
            n += line.contains(part) ? 1 : 0;
        return n;
    }

private:
    QtMessageHandler previous_;
};

// The studio's services on ports the system picks, a messenger of the test's own in place of the
// host, and a short pause between accessibility questions.
class StartUpTest : public ::testing::Test {
protected:
    StudioEnvironment environment()
    {
        StudioEnvironment environment;
        // Port 0 lets the system pick a port, and the long ping interval keeps pings from adding
        // traffic during a test. Each linkChanges signal is counted, and every server made is kept
        // for inspection.
        environment.makeLinkServer = [this] {
            note("link server created");
            LinkTimings timings;
            timings.pingInterval = 10min;
            auto server = std::make_shared<LinkServer>(QHostAddress::LocalHost, 0, timings);
            QObject::connect(server.get(), &LinkServer::linkChanges, server.get(), [this] { ++linkAnnouncements; });
            servers.push_back(server);
            return server;
        };
        environment.makeKeyInjector = [this] {
            note("key receiver created");
            // Also binds port 0 on localhost and shares the test's channel with the app.
            auto injector = std::make_shared<KeyInjectorService>(channel(), QHostAddress(QHostAddress::LocalHost), 0);
            injectors.push_back(injector);
            return injector;
        };
        environment.injectorChannel = channel();
        environment.accessibilityPollPause = shortPause;
        return environment;
    }

    // A new MethodChannel per call, but all of them use the same name and messenger, so a handler
    // set through one answers calls made through another.
    MethodChannel channel() { return MethodChannel(QString::fromLatin1(injectorChannelName), &messenger); }

    void answerAccessibility(std::function<void(const MethodResult &)> answer)
    {
        // Records every method that reaches the host; only accessibilityTrusted goes to the given
        // answer, and every other call succeeds with no value.
        channel().setMethodCallHandler([this, answer](const MethodCall &call, const MethodResult &result) {
            hostCalls.push_back(call.method.toStdString());
            if (call.method == QStringLiteral("accessibilityTrusted")) {
                ++accessibilityCalls;
                note("accessibility asked");
                answer(result);
            } else {
                result.success();
            }
        });
    }

    void note(std::string line) { journal.push_back(std::move(line)); }

    // Calls reach the host in the order they were made, so a call of the test's own marks the
    // moment of a step among the application's calls.
    void markForHost(const QString &step)
    {
        // The call's task is stored in marks and not awaited.
        marks.push_back(channel().invokeMethod(QStringLiteral("mark ") + step));
    }

    test::TemporarySupportDirectory supportDirectory;
    ChannelMessenger messenger;
    std::vector<std::string> journal;
    std::vector<std::string> hostCalls;
    std::vector<QCoro::Task<ChannelValue>> marks;
    std::vector<std::shared_ptr<LinkServer>> servers;
    std::vector<std::shared_ptr<KeyInjectorService>> injectors;
    int linkAnnouncements = 0;
    int accessibilityCalls = 0;
};

TEST_F(StartUpTest, HomeIsBuiltFirstThenTheReceiverStartsThenTheListRefreshesThenAccessibilityIsAsked)
{
    ConsoleCapture console;
    answerAccessibility([](const MethodResult &result) { result.success(true); });
    QWidget view;
    ProviderContainer *container = nullptr;
    // runApp hands the container to this callback before building, which is where the environment
    // override has to go.
    ProviderScope *scope = runApp(&view, [&](ProviderContainer &c) {
        container = &c;
        c.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) {
            StudioEnvironment studio = environment();
            // Wraps the key injector factory so the M1 mark reaches the host just before the
            // injector is made.
            studio.makeKeyInjector = [this, make = studio.makeKeyInjector] {
                markForHost(QStringLiteral("M1"));
                return make();
            };
            return studio;
        });
    });
    ASSERT_EQ(container, &scope->container());
    Subscription layersRefreshed = container->listen(layersProvider, [&](const auto &, const auto &next) {
        if (next.hasValue()) {
            // Records whether the key injector already existed when the layer list first had a
            // value; the expected log requires that it did.
            note(container->contains(injectorProvider) ? "layer list refreshed" : "layer list refreshed first");
            markForHost(QStringLiteral("M2"));
        }
    });

    // The first build only created what the home screen reads; everything else waits its turn.
    EXPECT_THAT(journal, ElementsAre("link server created"));
    EXPECT_TRUE(container->contains(connectionProvider));
    EXPECT_TRUE(container->contains(layersProvider));
    EXPECT_TRUE(container->read(layersProvider).isLoading());
    EXPECT_TRUE(container->read(accessibilityTrustedProvider).isLoading());
    EXPECT_FALSE(container->contains(injectorProvider));

    // Waits until the accessibility answer has arrived, the single key receiver is listening and
    // the link server has a port.
    ASSERT_TRUE(test::runUntil([&] {
        return container->read(accessibilityTrustedProvider).hasValue() && injectors.size() == 1
            && injectors.front()->isListening() && servers.front()->serverPort() != 0;
    }));
    // A further wait so that any second start of a service would show in the counts below.
    test::runFor(100ms);
    EXPECT_THAT(journal, ElementsAre("link server created", "key receiver created", "layer list refreshed",
                                     "accessibility asked"));
    // M1, M2 and the accessibility question arrive in this order, so the key receiver was made and
    // the layer list refreshed before the poll first asked.
    EXPECT_THAT(hostCalls, ElementsAre("mark M1", "mark M2", "accessibilityTrusted"))
        << "the poll's first question must follow both start-up steps";
    EXPECT_EQ(servers.size(), 1u);
    EXPECT_EQ(linkAnnouncements, 1) << "the link server must be started once";
    // Counts console lines containing "receiver listening" as the sign of each key receiver start.
    EXPECT_EQ(ConsoleCapture::count(QStringLiteral("receiver listening")), 1)
        << "the key receiver must be started once";

    auto *app = qobject_cast<VorlaneStudioApp *>(scope->child());
    ASSERT_NE(app, nullptr);
    auto *home = qobject_cast<AppShell *>(app->home());
    ASSERT_NE(home, nullptr);
    // Before any phone links, the pill, the sidebar message and the pairing view show the unlinked
    // state.
    EXPECT_EQ(home->sidebar()->linkPill()->statusText(), QStringLiteral("Not linked"));
    EXPECT_EQ(home->sidebar()->listMessage(), QStringLiteral("Link your phone to see layers"));
    EXPECT_NE(qobject_cast<PairingView *>(home->mainArea()), nullptr);
    EXPECT_EQ(view.window()->windowTitle(), QStringLiteral("Vorlane Studio"));
    // The application palette's window colour must equal this exact value.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFF121218u);
}

// Whatever is read first, there is one link server, and only the link controller starts it.
struct ReadOrder {
    const char *name;
    std::vector<std::function<void(ProviderContainer &)>> reads;
    // Whether the reads should end with the link server started.
    bool started;
};

// Lets gtest print a parameter by its name.
void PrintTo(const ReadOrder &value, std::ostream *out)
{
    *out << value.name;
}

class ReadOrderTest : public StartUpTest, public ::testing::WithParamInterface<ReadOrder> {};

TEST_P(ReadOrderTest, OneLinkServerStartedAtMostOnce)
{
    ProviderContainer container;
    container.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) { return environment(); });
    for (const auto &read : GetParam().reads)
        read(container);
    // Only then does the test wait for a port and an announcement; otherwise it waits the fixed
    // time and expects neither.
    if (GetParam().started) {
        ASSERT_TRUE(test::runUntil([&] { return servers.front()->serverPort() != 0 && linkAnnouncements > 0; }));
    }
    test::runFor(50ms);

    ASSERT_EQ(servers.size(), 1u);
    // The server provider returns the one server made, whichever provider asked for it first.
    EXPECT_EQ(container.read(linkServerProvider), servers.front());
    EXPECT_EQ(container.read(injectorProvider), injectors.front());
    EXPECT_EQ(linkAnnouncements, GetParam().started ? 1 : 0);
    // The port is non-zero only once the server has started; in the no_link_controller case the
    // server exists but never starts.
    EXPECT_EQ(servers.front()->serverPort() != 0, GetParam().started);
}

const auto readConnection = [](ProviderContainer &c) { c.read(connectionProvider); };
const auto readInjector = [](ProviderContainer &c) { c.read(injectorProvider); };
const auto readLayers = [](ProviderContainer &c) { c.read(layersProvider); };
const auto readServer = [](ProviderContainer &c) { c.read(linkServerProvider); };

INSTANTIATE_TEST_SUITE_P(
    Orders, ReadOrderTest,
    ::testing::Values(ReadOrder{"connection_first", {readConnection, readInjector, readLayers, readConnection}, true},
                      ReadOrder{"injector_first", {readInjector, readLayers, readConnection, readServer}, true},
                      ReadOrder{"server_first", {readServer, readConnection, readInjector}, true},
                      ReadOrder{"no_link_controller", {readInjector, readLayers, readServer}, false}),
    [](const ::testing::TestParamInfo<ReadOrder> &info) { return std::string(info.param.name); });

std::vector<std::string> describe(const std::vector<AsyncValue<bool>> &values)
{
    std::vector<std::string> result;
    for (const auto &value : values)
        result.push_back(value.isLoading() ? "loading" : value.hasError() ? "error" : value.value() ? "true" : "false");
    return result;
}

TEST_F(StartUpTest, PollAsksAgainAfterEachRefusalAndStopsForGoodAtTheFirstGrant)
{
    int answered = 0;
    // The first three answers are false and the fourth is true.
    answerAccessibility([&](const MethodResult &result) { result.success(++answered > 3); });
    ProviderContainer container;
    container.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) { return environment(); });
    // Starts with the value read before subscribing, which is still loading.
    std::vector<AsyncValue<bool>> values{container.read(accessibilityTrustedProvider)};
    Subscription subscription = container.listen(accessibilityTrustedProvider,
                                                 [&](const auto &, const AsyncValue<bool> &next) { values.push_back(next); });
    // The read itself sends no question; the first one comes on a later turn of the event loop.
    EXPECT_EQ(accessibilityCalls, 0) << "the first question waits for a later turn";

    ASSERT_TRUE(test::runUntil([&] { return values.size() == 5; }));
    // Waiting ten more pauses adds no value and no call, so the poll stopped once it heard true.
    test::runFor(10 * shortPause);
    EXPECT_THAT(describe(values), ElementsAre("loading", "false", "false", "false", "true"));
    // Four questions: three refusals and the grant.
    EXPECT_EQ(accessibilityCalls, 4);
}

// A host that cannot tell counts as granting the permission: one question, then true for good.
struct UnclearAnswer {
    const char *name;
    std::function<void(const MethodResult &)> answer; // empty: the host has no handler at all
};

void PrintTo(const UnclearAnswer &value, std::ostream *out)
{
    *out << value.name;
}

class UnclearAnswerTest : public StartUpTest, public ::testing::WithParamInterface<UnclearAnswer> {};

TEST_P(UnclearAnswerTest, CountsAsGrantedAfterOneQuestion)
{
    // An empty answer installs no handler at all, so no call is counted.
    if (GetParam().answer)
        answerAccessibility(GetParam().answer);
    ProviderContainer container;
    container.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) { return environment(); });
    container.read(accessibilityTrustedProvider);

    ASSERT_TRUE(test::runUntil([&] { return container.read(accessibilityTrustedProvider).hasValue(); }));
    test::runFor(10 * shortPause);
    EXPECT_TRUE(container.read(accessibilityTrustedProvider).value());
    // One question when a handler exists, none when it does not.
    EXPECT_EQ(accessibilityCalls, GetParam().answer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnclearAnswerTest,
    ::testing::Values(UnclearAnswer{"no_handler", {}},
                      UnclearAnswer{"null", [](const MethodResult &r) { r.success(); }},
                      UnclearAnswer{"not_implemented", [](const MethodResult &r) { r.notImplemented(); }},
                      UnclearAnswer{"channel_error", [](const MethodResult &r) { r.error("boom", "failed"); }},
                      UnclearAnswer{"not_a_truth_value", [](const MethodResult &r) { r.success(1); }}),
    [](const ::testing::TestParamInfo<UnclearAnswer> &info) { return std::string(info.param.name); });

TEST_F(StartUpTest, RequestingAccessSwallowsTheHostsFailure)
{
    int requests = 0;
    // Every call fails; only requestAccessibility calls are counted.
    channel().setMethodCallHandler([&](const MethodCall &call, const MethodResult &result) {
        requests += call.method == QStringLiteral("requestAccessibility") ? 1 : 0;
        result.error(QStringLiteral("denied"), QStringLiteral("no"));
    });
    // The host's error is not passed on to the awaiting caller.
    EXPECT_NO_THROW(test::await(requestAccessibilityAccess(channel())));
    EXPECT_EQ(requests, 1);

    // With the handler removed, the request still completes without throwing.
    channel().setMethodCallHandler({});
    EXPECT_NO_THROW(test::await(requestAccessibilityAccess(channel())));
}

TEST_F(StartUpTest, KeyReceiverActsOnlyOnDatagramsFromThePhoneThatPassedTheHello)
{
    std::vector<QString> keyCalls;
    channel().setMethodCallHandler([&](const MethodCall &call, const MethodResult &result) {
        // Records each key method with its arguments as printed by toDebugString.
        if (call.method.startsWith(QStringLiteral("key")))
            keyCalls.push_back(call.method + QLatin1Char(' ') + call.arguments.toDebugString());
        result.success();
    });
    ProviderContainer container;
    container.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) { return environment(); });
    // Reading the connection starts the link server, whose port is awaited below.
    container.read(connectionProvider);
    const std::shared_ptr<KeyInjectorService> &injector = container.read(injectorProvider);
    // Waits for the key receiver to start listening so it has a bound port.
    test::await(injector->start());
    const std::shared_ptr<LinkServer> &server = container.read(linkServerProvider);
    ASSERT_TRUE(test::runUntil([&] { return server->serverPort() != 0; }));

    QUdpSocket phoneSide;
    // The phone side binds a system-chosen localhost port so it can receive the reply.
    ASSERT_TRUE(phoneSide.bind(QHostAddress::LocalHost, 0));
    // A key press, then a ping: once the pong is back the press has been read too.
    auto pressAndPing = [&] {
        // A fixed key press datagram, sent to the receiver's bound port.
        const char press[] = {1, 0, 0, 4, 0, 0, 0, 0, 0};
        phoneSide.writeDatagram(QByteArray(press, sizeof press), QHostAddress::LocalHost, injector->boundPort());
        phoneSide.writeDatagram(QByteArray(1, '\x02'), QHostAddress::LocalHost, injector->boundPort());
        return test::runUntil([&] { return phoneSide.hasPendingDatagrams(); })
            && phoneSide.receiveDatagram().data() == "VORLANE_OK";
    };

    ASSERT_TRUE(pressAndPing());
    test::runFor(50ms);
    // The receiver replied to the ping, yet after a further wait no key call reached the host.
    EXPECT_TRUE(keyCalls.empty()) << "no phone has passed the hello yet";

    const QString payload = server->qrPayload();
    // The secret is the "secret" query item after the first '?' in the QR payload.
    const QString secret =
        QUrlQuery(payload.mid(payload.indexOf(QLatin1Char('?')) + 1)).queryItemValue(QStringLiteral("secret"));
    test::FakePhone phone;
    // The fake phone completes the hello with that secret, after which the server reports a link.
    ASSERT_TRUE(phone.link(server->serverPort(), secret, QStringLiteral("Pixel 8")));
    ASSERT_TRUE(test::runUntil([&] { return server->isLinked(); }));

    ASSERT_TRUE(pressAndPing());
    ASSERT_TRUE(test::runUntil([&] { return !keyCalls.empty(); }));
    // The same press datagram now reaches the host as keyDown with these arguments.
    EXPECT_EQ(keyCalls.front().toStdString(), "keyDown {\"usage\": 4, \"modifiers\": 0}");
}

} // namespace
} // namespace vorlane
