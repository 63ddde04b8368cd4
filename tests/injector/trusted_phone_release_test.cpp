// The key receiver and the phone link as the application puts them together: whatever the trusted
// phone holds down is released when the user unlinks it, makes a new pairing code, or another
// phone takes its place, since its own releases would no longer be heard.
#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"
#include "studio/link/link_server.h"
#include "studio/state/provider_container.h"
#include "studio/state/studio_providers.h"
#include "tests/support/datagrams.h"
#include "tests/support/event_loop.h"
#include "tests/support/temporary_support_directory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace vorlane {
namespace {

using test::await;
using test::runUntil;
using namespace std::chrono_literals;

// A phone at an address of the loopback network: its link connection and its datagram socket.
class Phone {
public:
    explicit Phone(const char *address)
        : address_(QString::fromLatin1(address))
    {
        udp_.bind(address_, 0);
    }

    // Connects from the phone's address and passes the hello; true once the studio accepted it.
    bool link(quint16 port, const QString &secret)
    {
        tcp_.bind(address_, 0);
        tcp_.connectToHost(QHostAddress::LocalHost, port);
        if (!runUntil([&] { return tcp_.state() == QAbstractSocket::ConnectedState; }))
            return false;
        const QJsonObject hello{{QStringLiteral("cmd"), QStringLiteral("hello")}, {QStringLiteral("secret"), secret}};
        tcp_.write(QJsonDocument(hello).toJson(QJsonDocument::Compact) + '\n');
        if (!runUntil([&] { return tcp_.canReadLine(); }))
            return false;
        return QJsonDocument::fromJson(tcp_.readLine()).object().value(QStringLiteral("ok")).toBool();
    }

    // Sends a datagram to the receiver, then a ping, and waits for the pong: by then the receiver
    // has read the datagram too.
    void send(const QByteArray &datagram, quint16 port)
    {
        udp_.writeDatagram(datagram, QHostAddress::LocalHost, port);
        udp_.writeDatagram(QByteArray(1, '\x02'), QHostAddress::LocalHost, port);
        EXPECT_TRUE(runUntil([&] { return udp_.hasPendingDatagrams(); })) << "no pong";
        udp_.receiveDatagram();
    }

private:
    QHostAddress address_;
    QTcpSocket tcp_;
    QUdpSocket udp_;
};

const QByteArray pressA = test::report(0, {0x04});
const QByteArray pressB = test::report(0, {0x05});
const QByteArray releaseKeys = test::report(0, {});
const QByteArray pressLeftButton("\x05\x01\x01", 3);

class TrustedPhoneReleaseTest : public ::testing::Test {
public:
    void SetUp() override
    {
        MethodChannel(QString::fromLatin1(injectorChannelName), &messenger)
            .setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
                calls.push_back(call.method + QLatin1Char(' ') + call.arguments.toDebugString());
                result.success();
            });
        container.overrideWith(studioEnvironmentProvider, [this](ProviderRef &) {
            StudioEnvironment environment;
            environment.makeLinkServer = [] {
                LinkTimings timings;
                timings.pingInterval = 10min;
                timings.unlinkPause = 10ms;
                return std::make_shared<LinkServer>(QHostAddress::LocalHost, 0, timings);
            };
            environment.makeKeyInjector = [this] {
                return std::make_shared<KeyInjectorService>(
                    MethodChannel(QString::fromLatin1(injectorChannelName), &messenger),
                    QHostAddress(QHostAddress::LocalHost), 0);
            };
            return environment;
        });
        server = container.read(linkServerProvider);
        injector = container.read(injectorProvider);
        await(server->start());
        await(injector->start());
        const QString payload = server->qrPayload();
        secret = QUrlQuery(payload.mid(payload.indexOf(QLatin1Char('?')) + 1)).queryItemValue(QStringLiteral("secret"));

        ASSERT_TRUE(first.link(server->serverPort(), secret));
        first.send(pressA, injector->boundPort());
        first.send(pressLeftButton, injector->boundPort());
        ASSERT_TRUE(settle());
        ASSERT_EQ(calls, (std::vector<QString>{"keyDown {\"usage\": 4, \"modifiers\": 0}",
                                               "mouseButton {\"button\": 1, \"down\": true}"}));
        calls.clear();
    }

    // Waits until every call that the receiver queued has been answered.
    bool settle() { return runUntil([&] { return !injector->isBusy(); }); }

    test::TemporarySupportDirectory supportDirectory;
    ChannelMessenger messenger;
    ProviderContainer container;
    std::shared_ptr<LinkServer> server;
    std::shared_ptr<KeyInjectorService> injector;
    QString secret;
    std::vector<QString> calls;
    Phone first{"127.0.0.1"};
    Phone second{"127.0.0.2"};
};

const std::vector<QString> releaseOfTheFirstPhone = {"keyUp {\"usage\": 4, \"modifiers\": 0}",
                                                     "mouseButton {\"button\": 1, \"down\": false}"};

struct ChangeCase {
    const char *name;
    // Changes the trusted phone (or not), then sends what the phones send afterwards.
    std::function<void(TrustedPhoneReleaseTest &)> change;
    std::vector<QString> expected;
};

void PrintTo(const ChangeCase &changeCase, std::ostream *out)
{
    *out << changeCase.name;
}

class TrustedPhoneChangeTest : public TrustedPhoneReleaseTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TrustedPhoneChangeTest, ReleasesWhatThePreviousPhoneHeldFirst)
{
    GetParam().change(*this);
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TrustedPhoneChangeTest,
    ::testing::Values(
        ChangeCase{"Unlink",
                   [](TrustedPhoneReleaseTest &t) {
                       await(t.server->dropLink());
                       t.first.send(releaseKeys, t.injector->boundPort()); // no longer heard
                   },
                   releaseOfTheFirstPhone},
        ChangeCase{"NewPairingCode",
                   [](TrustedPhoneReleaseTest &t) {
                       await(t.server->regenerateSecret());
                       t.first.send(releaseKeys, t.injector->boundPort());
                   },
                   releaseOfTheFirstPhone},
        ChangeCase{"AnotherPhoneLinks",
                   [](TrustedPhoneReleaseTest &t) {
                       ASSERT_TRUE(t.second.link(t.server->serverPort(), t.secret));
                       t.second.send(pressB, t.injector->boundPort());
                   },
                   {releaseOfTheFirstPhone[0], releaseOfTheFirstPhone[1], "keyDown {\"usage\": 5, \"modifiers\": 0}"}},
        // The same phone again (after a drop of its connection) releases its own keys.
        ChangeCase{"SamePhoneLinksAgain",
                   [](TrustedPhoneReleaseTest &t) {
                       Phone again("127.0.0.1");
                       ASSERT_TRUE(again.link(t.server->serverPort(), t.secret));
                       t.first.send(releaseKeys, t.injector->boundPort());
                   },
                   {releaseOfTheFirstPhone[0]}}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlane
