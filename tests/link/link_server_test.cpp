#include "domain/errors.h"
#include "studio/link/link_exception.h"
#include "studio/link/link_socket_error.h"
#include "tests/link/link_test_support.h"

#include <QHostInfo>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::await;
using test::FakePhone;
using test::failureOf;
using test::runFor;
using test::runUntil;

class LinkServerTest : public test::LinkServerFixture {};

QByteArray expectedWelcome()
{
    Json welcome = Json::object();
    welcome["ok"] = true;
    welcome["name"] = QHostInfo::localHostName().toStdString();
    return QByteArray::fromStdString(welcome.dump());
}

const QByteArray refusal = R"({"ok":false,"error":"bad_secret"})";

TEST_F(LinkServerTest, HelloLinksThePhoneWithOrWithoutADeviceName)
{
    // A device name that makes the hello (its secret has 16 characters) exactly as long as a hello may be.
    const QByteArray shortest = R"({"cmd":"hello","secret":"0123456789abcdef","device":""})";
    const QByteArray padding(LinkServer::longestHello - shortest.size(), 'd');
    struct Case {
        const char *name;
        QByteArray hello; // "SECRET" stands for the server's secret
        std::optional<QString> device;
    };
    const std::vector<Case> cases = {
        {"device name outside ASCII", R"({"cmd":"hello","secret":"SECRET","device":"Ana’s phone"})",
         QStringLiteral("Ana’s phone")},
        {"no device, keys in another order", R"({"secret":"SECRET","cmd":"hello"})", std::nullopt},
        {"null device and an unknown key", R"({"cmd":"hello","secret":"SECRET","device":null,"v":2})", std::nullopt},
        {"as long as a hello may be", R"({"cmd":"hello","secret":"SECRET","device":")" + padding + R"("})",
         QString::fromLatin1(padding)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startServer();
        FakePhone phone;
        ASSERT_TRUE(phone.connectTo(server->serverPort()));
        QByteArray hello = c.hello;
        phone.sendLine(hello.replace("SECRET", secret()));
        EXPECT_EQ(phone.readLine(), expectedWelcome());
        ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
        EXPECT_EQ(changes, std::vector<bool>{true});
        EXPECT_TRUE(server->isLinked());
        EXPECT_EQ(server->deviceName(), c.device);
        EXPECT_EQ(server->peerAddress(), QStringLiteral("127.0.0.1"));
    }
}

TEST_F(LinkServerTest, WrongHellosAreRefusedWithBadSecretAndClosed)
{
    // A stored secret with letters in it, so that the same secret in capitals is a different text.
    QFile stored(directory.filePath(QStringLiteral("link_secret")));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write("0123456789abcdef");
    stored.close();
    startServer();
    const QByteArray rightSecret = secret();
    ASSERT_EQ(rightSecret, QByteArray("0123456789abcdef"));
    const std::vector<QByteArray> hellos = {
        R"({"cmd":"hello","secret":"0000000000000000"})",
        R"({"cmd":"hello","secret":")" + rightSecret.toUpper() + R"("})",
        R"({"cmd":"Hello","secret":")" + rightSecret + R"("})",
        R"({"cmd":"link","secret":")" + rightSecret + R"("})",
        R"({"secret":")" + rightSecret + R"("})",
        R"({"cmd":"hello"})",
        R"({"cmd":"hello","secret":12345678})",
        R"({"cmd":"hello","secret":")" + rightSecret + R"( "})",
    };
    for (const QByteArray &hello : hellos) {
        SCOPED_TRACE(hello.toStdString());
        FakePhone phone;
        ASSERT_TRUE(phone.connectTo(server->serverPort()));
        phone.sendLine(hello);
        EXPECT_EQ(phone.readLine(), refusal);
        EXPECT_TRUE(phone.waitForClose());
        EXPECT_TRUE(phone.received.isEmpty());
        EXPECT_FALSE(server->isLinked());
    }
    runFor(50ms);
    EXPECT_TRUE(changes.empty());
}

// A hello with the right secret and more after it: members, or arrays nested in one another.
QByteArray helloWithMany(const QByteArray &secret, int members, int nesting)
{
    QByteArray hello = R"({"cmd":"hello","secret":")" + secret + '"';
    for (int member = 0; member < members; ++member)
        hello += ",\"m" + QByteArray::number(member) + "\":0";
    hello += R"(,"deep":)" + QByteArray(nesting, '[') + QByteArray(nesting, ']') + "}\n";
    return hello;
}

TEST_F(LinkServerTest, BrokenFirstLinesCloseTheConnectionWithoutAReply)
{
    startServer();
    const std::vector<QByteArray> firstBytes = {
        "hello there\n",
        "[\"cmd\",\"hello\"]\n",
        "\n",
        "{\"cmd\":\"hello\",\"secret\":\"\xC3\x28\"}\n", // not UTF-8
        "{\"cmd\":\"hel",                            // the phone closes in the middle of its hello
        // Before its hello has passed, a connection may send no more than a hello needs.
        helloWithMany(secret(), 80'000, 0),
        QByteArray(2 * 1024 * 1024, ' '),
        R"({"cmd":"hello","secret":")" + secret() + R"(","device":")" + QByteArray(LinkServer::longestHello, 'd')
            + "\"}\n",
        helloWithMany(secret(), 0, 1'500), // short enough, but nested far too deep to be read
    };
    for (const QByteArray &bytes : firstBytes) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        FakePhone phone;
        ASSERT_TRUE(phone.connectTo(server->serverPort()));
        phone.send(bytes);
        if (!bytes.endsWith('\n'))
            phone.socket.disconnectFromHost();
        EXPECT_TRUE(phone.waitForClose());
        EXPECT_TRUE(phone.received.isEmpty());
    }
    EXPECT_FALSE(server->isLinked());
    runFor(50ms);
    EXPECT_TRUE(changes.empty());
}

TEST_F(LinkServerTest, ConnectionWithoutAWholeHelloIsClosedWhenTheHelloTimeRunsOut)
{
    LinkTimings timings = test::patientTimings();
    timings.helloTimeout = 200ms;
    startServer(timings);
    for (const QByteArray &bytes : {QByteArray(), QByteArray(R"({"cmd":"hello",)")}) { // silence; never finished
        SCOPED_TRACE(bytes.toStdString());
        FakePhone phone;
        ASSERT_TRUE(phone.connectTo(server->serverPort()));
        phone.send(bytes);
        EXPECT_TRUE(phone.waitForClose());
        EXPECT_TRUE(phone.received.isEmpty());
        EXPECT_FALSE(server->isLinked());
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(LinkServerTest, DeviceThatIsNotTextFailsTheHelloAfterTheWelcome)
{
    startServer();
    FakePhone phone;
    ASSERT_TRUE(phone.connectTo(server->serverPort()));
    phone.sendLine(R"({"cmd":"hello","secret":")" + secret() + R"(","device":42})");
    EXPECT_EQ(phone.readLine(), expectedWelcome());
    EXPECT_TRUE(phone.waitForClose());
    EXPECT_FALSE(server->isLinked());
    runFor(50ms);
    EXPECT_TRUE(changes.empty());
}

TEST_F(LinkServerTest, LinesEndAtCrLfOrCrEvenWhenSplitOverSegments)
{
    startServer();
    FakePhone phone;
    ASSERT_TRUE(phone.connectTo(server->serverPort()));
    const QByteArray hello = helloLine(secret());
    phone.send(hello.left(5));
    runFor(30ms);
    phone.send(hello.mid(5, 20));
    runFor(30ms);
    phone.send(hello.mid(25) + '\r');
    EXPECT_EQ(phone.readLine(), expectedWelcome());
    ASSERT_TRUE(runUntil([&] { return server->isLinked(); }));
    phone.send("\n"); // the rest of the hello's CR LF, not an empty line

    auto first = server->deleteLayer("a");
    EXPECT_TRUE(phone.readLine());
    phone.send(R"({"ok":true,"n":1})" "\r");
    EXPECT_EQ(await(std::move(first))["n"], 1);

    auto second = server->deleteLayer("b");
    EXPECT_TRUE(phone.readLine());
    phone.send("\n" R"({"ok":true,"n":2})" "\r\n");
    EXPECT_EQ(await(std::move(second))["n"], 2);
}

TEST_F(LinkServerTest, LinesSentWithTheHelloAreDiscarded)
{
    startServer();
    FakePhone phone;
    ASSERT_TRUE(phone.connectTo(server->serverPort()));
    phone.send(helloLine(secret()) + "\n" + R"({"ok":true,"layers":[]})" "\n");
    EXPECT_EQ(phone.readLine(), expectedWelcome());
    ASSERT_TRUE(runUntil([&] { return server->isLinked(); }));

    auto layers = server->listLayers();
    EXPECT_EQ(phone.readLine(), R"({"cmd":"listLayers"})");
    phone.sendLine(R"({"ok":true,"layers":[{"id":"fresh","displayName":"Fresh","custom":false}]})");
    const std::vector<LayerSummary> summaries = await(std::move(layers));
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].id, "fresh");
}

TEST_F(LinkServerTest, RequestsGoOutOneAtATimeAndTakeRepliesInOrder)
{
    startServer();
    FakePhone phone;
    link(phone);

    auto stored = server->deleteLayer("custom_1");
    auto activated = server->setActiveLayer("custom_2");
    auto hidden = server->setLayerHidden("custom_3", false);
    for (const char *expected : {R"({"cmd":"deleteLayer","id":"custom_1"})",
                                 R"({"cmd":"setActiveLayer","id":"custom_2"})",
                                 R"({"cmd":"setLayerHidden","id":"custom_3","hidden":false})"}) {
        EXPECT_EQ(phone.readLine(), QByteArray(expected));
        runFor(50ms);
        EXPECT_TRUE(phone.received.isEmpty()) << "a second request went out before the first was answered";
        phone.sendLine(R"({"ok":true,"echo":")" + QByteArray(expected).toBase64() + R"("})");
    }
    EXPECT_EQ(await(std::move(stored))["echo"],
              QByteArray(R"({"cmd":"deleteLayer","id":"custom_1"})").toBase64().toStdString());
    EXPECT_EQ(await(std::move(activated))["echo"],
              QByteArray(R"({"cmd":"setActiveLayer","id":"custom_2"})").toBase64().toStdString());
    EXPECT_EQ(await(std::move(hidden))["echo"],
              QByteArray(R"({"cmd":"setLayerHidden","id":"custom_3","hidden":false})").toBase64().toStdString());
}

TEST_F(LinkServerTest, LateReplyGoesToTheRequestWaitingWhenItArrivesOrNowhere)
{
    LinkTimings timings = test::patientTimings();
    timings.replyTimeout = 200ms;
    startServer(timings);
    FakePhone phone;
    link(phone);

    auto first = server->deleteLayer("a");
    EXPECT_TRUE(phone.readLine());
    const LinkException timedOut = failureOf<LinkException>(std::move(first));
    EXPECT_EQ(timedOut.errorCode(), LinkException::timeout);
    EXPECT_STREQ(timedOut.what(), "The phone didn't answer in time.");

    // A late reply with nothing waiting is dropped, not kept for the request made after it.
    phone.sendLine(R"({"ok":true,"for":"a"})");
    runFor(50ms);
    auto unrelated = server->deleteLayer("z");
    EXPECT_EQ(phone.readLine(), R"({"cmd":"deleteLayer","id":"z"})");
    phone.sendLine(R"({"ok":true,"for":"z"})");
    EXPECT_EQ(await(std::move(unrelated))["for"], "z");

    auto timingOut = server->deleteLayer("a");
    EXPECT_TRUE(phone.readLine());
    EXPECT_EQ(failureOf<LinkException>(std::move(timingOut)).errorCode(), LinkException::timeout);

    auto second = server->deleteLayer("b");
    EXPECT_EQ(phone.readLine(), R"({"cmd":"deleteLayer","id":"b"})");
    // The late reply is taken by "b"; the reply meant for "b", right behind it, finds nobody waiting and is ignored.
    phone.send(R"({"ok":true,"for":"a"})" "\n" R"({"ok":true,"for":"b"})" "\n");
    EXPECT_EQ(await(std::move(second))["for"], "a");

    auto third = server->deleteLayer("c");
    EXPECT_TRUE(phone.readLine());
    phone.sendLine(R"({"ok":true,"for":"c"})");
    EXPECT_EQ(await(std::move(third))["for"], "c");
    EXPECT_TRUE(server->isLinked());
}

TEST_F(LinkServerTest, RepliesThatAreNotObjectsFailTheOldestRequestAndKeepTheLink)
{
    startServer();
    FakePhone phone;
    link(phone);

    // With nothing waiting, an empty line is ignored.
    phone.sendLine("");
    runFor(50ms);

    const std::vector<QByteArray> replies = {
        "", "not json", "[1,2]", "42", "\"ok\"", "null", R"({"ok":true)", R"({"ok":false,"error":7})",
    };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.toStdString());
        auto request = server->deleteLayer("a");
        EXPECT_TRUE(phone.readLine());
        phone.sendLine(reply);
        failureOf<FormatError>(std::move(request));
    }
    auto healthy = server->deleteLayer("a");
    EXPECT_TRUE(phone.readLine());
    phone.sendLine(R"({"ok":true})");
    EXPECT_EQ(await(std::move(healthy))["ok"], true);
    EXPECT_TRUE(server->isLinked());
}

TEST_F(LinkServerTest, RefusedRequestsCarryThePhonesCode)
{
    startServer();
    FakePhone phone;
    link(phone);
    struct Case {
        QByteArray reply;
        QString code;
        const char *text;
    };
    const std::vector<Case> cases = {
        {R"({"ok":false})", "unknown", "Studio error: unknown"},
        {R"({"ok":false,"error":null})", "unknown", "Studio error: unknown"},
        {R"({})", "unknown", "Studio error: unknown"},
        {R"({"ok":"true"})", "unknown", "Studio error: unknown"},
        {R"({"ok":false,"error":"no_such_layer"})", "no_such_layer", "Studio error: no_such_layer"},
        {R"({"ok":1,"error":"read_only"})", "read_only", "Studio error: read_only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        auto request = server->setActiveLayer("p");
        EXPECT_TRUE(phone.readLine());
        phone.sendLine(c.reply);
        const LinkException refused = failureOf<LinkException>(std::move(request));
        EXPECT_EQ(refused.errorCode(), c.code);
        EXPECT_STREQ(refused.what(), c.text);
    }
}

TEST_F(LinkServerTest, RequestsWithoutAPhoneFailAsNotLinked)
{
    startServer();
    const LinkException failure = failureOf<LinkException>(server->listLayers());
    EXPECT_EQ(failure.errorCode(), LinkException::notLinked);
    EXPECT_STREQ(failure.what(), "No phone linked \u2014 scan the QR code first.");
}

TEST_F(LinkServerTest, PhoneClosingFailsWaitingRequestsAndEndsTheLinkOnce)
{
    startServer();
    FakePhone phone;
    link(phone);
    ASSERT_TRUE(runUntil([&] { return changes.size() == 1; }));
    changes.clear();

    auto waiting = server->deleteLayer("a");
    auto queued = server->deleteLayer("b");
    EXPECT_TRUE(phone.readLine());
    phone.socket.disconnectFromHost();

    EXPECT_EQ(failureOf<LinkException>(std::move(waiting)).errorCode(), LinkException::notLinked);
    EXPECT_EQ(failureOf<LinkException>(std::move(queued)).errorCode(), LinkException::notLinked);
    runFor(50ms);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(server->isLinked());
    EXPECT_EQ(server->peerAddress(), std::nullopt);
    EXPECT_EQ(server->deviceName(), std::nullopt);
}

TEST_F(LinkServerTest, BrokenStreamsEndTheLink)
{
    const std::vector<QByteArray> streams = {
        "{\"ok\":true,\"name\":\"\xFF\xFE\"}\n",         // not UTF-8
        QByteArray(1024 * 1024 + 1, ' '),               // more than 1 MiB without a line ending
    };
    for (const QByteArray &bytes : streams) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        startServer();
        FakePhone phone;
        link(phone);
        ASSERT_TRUE(runUntil([&] { return changes.size() == 1; }));
        changes.clear();

        auto waiting = server->listLayers();
        EXPECT_TRUE(phone.readLine());
        phone.send(bytes);
        EXPECT_EQ(failureOf<LinkException>(std::move(waiting)).errorCode(), LinkException::notLinked);
        EXPECT_TRUE(phone.waitForClose());
        ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
        EXPECT_EQ(changes, std::vector<bool>{false});
    }
}

TEST_F(LinkServerTest, RequestThatCannotBeWrittenFailsWithTheSocketsError)
{
    startServer();
    QTcpSocket phone;
    phone.setReadBufferSize(1); // the welcome stays unread in the system, so closing resets the connection
    phone.connectToHost(QHostAddress(QHostAddress::LocalHost), server->serverPort());
    ASSERT_TRUE(runUntil([&] { return phone.state() == QAbstractSocket::ConnectedState; }));
    phone.write(helloLine(secret()) + "\n");
    ASSERT_TRUE(runUntil([&] { return server->isLinked(); }));
    phone.abort();

    // The studio has not yet seen the reset when the request goes out.
    failureOf<LinkSocketError>(server->deleteLayer("a"));
    EXPECT_FALSE(server->isLinked());

    FakePhone next;
    link(next);
    auto request = server->deleteLayer("b");
    EXPECT_EQ(next.readLine(), R"({"cmd":"deleteLayer","id":"b"})");
    next.sendLine(R"({"ok":true,"id":"b"})");
    EXPECT_EQ(await(std::move(request))["id"], "b");
}

TEST_F(LinkServerTest, RequestWhoseWriteFailsLeavesNoEntryWaitingForAReply)
{
    startServer();
    FakePhone phone;
    link(phone);
    // The studio's end breaks without the server hearing of it yet, as when a failure first shows on a write.
    QTcpSocket *studioEnd = nullptr;
    for (QTcpSocket *socket : server->findChildren<QTcpSocket *>()) {
        if (socket->peerPort() == phone.socket.localPort())
            studioEnd = socket;
    }
    ASSERT_NE(studioEnd, nullptr);
    studioEnd->blockSignals(true);
    studioEnd->abort();

    failureOf<LinkSocketError>(server->deleteLayer("a"));
    // An entry left behind would take the reply meant for the next request.
    EXPECT_EQ(server->waitingReplies(), 0u);
}

TEST_F(LinkServerTest, StudioTimingsLetNoWaitEndEarly)
{
    // The studio's own timings, not the shortened ones of the other tests. Each bound is measured from a moment
    // before the studio starts its wait, so a wait that ends early shows.
    startServer(LinkTimings{});
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from);
    };
    // A coarse timer of whole seconds ends on a whole second of the monotonic clock, earlier than asked when its end
    // falls in the first half of a second. Starting the waits just after a whole second makes such a timer end
    // early on every run rather than on one run in two.
    const auto intoSecond =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()) % 1000ms;
    runFor((1100ms - intoSecond) % 1000ms);

    FakePhone silent;
    std::optional<std::chrono::milliseconds> silentFor;
    QObject::connect(&silent.socket, &QTcpSocket::disconnected, &silent.socket,
                     [&, connecting = Clock::now()] { silentFor = since(connecting); });
    ASSERT_TRUE(silent.connectTo(server->serverPort()));

    FakePhone phone;
    ASSERT_TRUE(phone.connectTo(server->serverPort()));
    const Clock::time_point helloSent = Clock::now();
    phone.sendLine(helloLine(secret()));
    EXPECT_EQ(phone.readLine(), expectedWelcome());
    EXPECT_EQ(phone.readLine(6s), R"({"cmd":"ping"})");
    const std::chrono::milliseconds firstPing = since(helloSent);
    ASSERT_TRUE(phone.waitForClose(6s)); // the ping is left unanswered
    const std::chrono::milliseconds pingGivenUp = since(helloSent);
    ASSERT_TRUE(runUntil([&] { return silentFor.has_value(); }, 2s));

    EXPECT_GE(firstPing, 5s);
    EXPECT_LT(firstPing, 6s);
    EXPECT_GE(pingGivenUp, 10s); // the ping's 5 s and its reply's 5 s
    EXPECT_LT(pingGivenUp, 11s);
    EXPECT_GE(*silentFor, 10s);
    EXPECT_LT(*silentFor, 11s);

    FakePhone unlinked;
    link(unlinked);
    const Clock::time_point unlinking = Clock::now();
    auto dropped = server->dropLink();
    EXPECT_EQ(unlinked.readLine(), R"({"cmd":"unlink"})");
    ASSERT_TRUE(unlinked.waitForClose());
    EXPECT_GE(since(unlinking), 150ms);
    await(std::move(dropped));
}

TEST_F(LinkServerTest, AnsweredPingsKeepTheLinkWhateverTheySay)
{
    LinkTimings timings = test::patientTimings();
    timings.pingInterval = 50ms;
    startServer(timings);
    FakePhone phone;
    link(phone);
    for (int ping = 0; ping < 3; ++ping) {
        EXPECT_EQ(phone.readLine(), R"({"cmd":"ping"})");
        phone.sendLine(R"({"ok":false,"error":"busy"})");
    }
    EXPECT_TRUE(server->isLinked());
    EXPECT_TRUE(phone.isConnected());
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(LinkServerTest, UnansweredPingEndsTheLink)
{
    LinkTimings timings = test::patientTimings();
    timings.pingInterval = 50ms;
    timings.replyTimeout = 100ms;
    startServer(timings);
    FakePhone phone;
    link(phone);
    EXPECT_EQ(phone.readLine(), R"({"cmd":"ping"})");
    EXPECT_TRUE(phone.waitForClose());
    EXPECT_FALSE(server->isLinked());
    // Pings queued behind the failed one fail as well and may announce the end again; never a new link.
    ASSERT_TRUE(runUntil([&] { return changes.size() >= 2; }));
    runFor(200ms);
    EXPECT_EQ(changes.front(), true);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), true), 1);
}

TEST_F(LinkServerTest, PingThatFailsBecauseItsPhoneWasReplacedSparesTheNewPhone)
{
    LinkTimings timings = test::patientTimings();
    timings.pingInterval = 50ms;
    startServer(timings);
    FakePhone first;
    link(first);
    EXPECT_EQ(first.readLine(), R"({"cmd":"ping"})"); // left unanswered

    FakePhone second;
    ASSERT_TRUE(second.connectTo(server->serverPort()));
    second.sendLine(R"({"cmd":"hello","secret":")" + secret() + R"(","device":"Second"})");
    EXPECT_EQ(second.readLine(), expectedWelcome());
    EXPECT_TRUE(first.waitForClose());

    // The waiting ping has failed with the end of the first link; that must not end the second one.
    runFor(150ms);
    EXPECT_TRUE(server->isLinked());
    EXPECT_EQ(server->deviceName(), QStringLiteral("Second"));
    EXPECT_TRUE(second.isConnected());
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

TEST_F(LinkServerTest, DropLinkTellsThePhoneBeforeClosing)
{
    startServer();
    FakePhone phone;
    link(phone);
    ASSERT_TRUE(runUntil([&] { return changes.size() == 1; }));
    changes.clear();

    auto dropped = server->dropLink();
    EXPECT_EQ(phone.readLine(), R"({"cmd":"unlink"})");
    EXPECT_TRUE(phone.waitForClose());
    await(std::move(dropped));
    EXPECT_FALSE(server->isLinked());
    ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{false});

    // Without a phone there is nobody to tell, and the end is announced all the same.
    changes.clear();
    await(server->dropLink());
    ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(LinkServerTest, UnlinkLinePassesWaitingRequestsAndTheLinkLastsThroughThePause)
{
    LinkTimings timings = test::patientTimings();
    timings.unlinkPause = 1s; // ample time for the phone to answer within it
    startServer(timings);
    FakePhone phone;
    link(phone);

    auto answered = server->deleteLayer("a");
    auto abandoned = server->deleteLayer("b");
    EXPECT_EQ(phone.readLine(), R"({"cmd":"deleteLayer","id":"a"})");
    auto dropped = server->dropLink();
    // The unlink line does not queue behind the request still waiting for its reply.
    EXPECT_EQ(phone.readLine(), R"({"cmd":"unlink"})");
    EXPECT_TRUE(server->isLinked());
    phone.sendLine(R"({"ok":true,"for":"a"})");
    EXPECT_EQ(await(std::move(answered))["for"], "a");

    // What still waits when the pause ends fails like any request of an ended link.
    EXPECT_EQ(failureOf<LinkException>(std::move(abandoned)).errorCode(), LinkException::notLinked);
    await(std::move(dropped));
    EXPECT_TRUE(phone.waitForClose());
    EXPECT_FALSE(server->isLinked());
}

TEST_F(LinkServerTest, StopClosesEverythingWithoutAWordAndAnnouncesNothing)
{
    startServer();
    FakePhone linked;
    link(linked);
    FakePhone greeting; // connected, hello not sent yet
    ASSERT_TRUE(greeting.connectTo(server->serverPort()));
    ASSERT_TRUE(runUntil([&] { return changes.size() == 1; }));
    changes.clear();

    await(server->stop());
    EXPECT_TRUE(linked.waitForClose());
    EXPECT_TRUE(greeting.waitForClose());
    EXPECT_TRUE(linked.received.isEmpty());
    EXPECT_FALSE(server->isLinked());
    EXPECT_EQ(server->serverPort(), 0);
    runFor(50ms);
    EXPECT_TRUE(changes.empty());

    // A stopped server starts again.
    await(server->start());
    FakePhone again;
    link(again);
}

TEST_F(LinkServerTest, StartFailsWithoutAnAnnouncementWhenThePortIsTaken)
{
    startServer();
    LinkServer rival(QHostAddress(QHostAddress::LocalHost), server->serverPort(), test::patientTimings());
    int announcements = 0;
    QObject::connect(&rival, &LinkServer::linkChanges, &rival, [&] { ++announcements; });

    failureOf<LinkSocketError>(rival.start());
    runFor(50ms);
    EXPECT_EQ(announcements, 0);
    EXPECT_EQ(rival.serverPort(), 0);
    // The secret was loaded before the bind failed, and stays.
    EXPECT_TRUE(rival.qrPayload().endsWith(QStringLiteral("&secret=") + QString::fromLatin1(secret())));
}

TEST_F(LinkServerTest, PhoneThatPassesItsHelloReplacesTheLinkedOne)
{
    startServer();
    FakePhone first;
    link(first);
    auto waiting = server->deleteLayer("a");
    EXPECT_TRUE(first.readLine());

    FakePhone second;
    ASSERT_TRUE(second.connectTo(server->serverPort()));
    runFor(50ms);
    EXPECT_TRUE(first.isConnected()) << "a connection without a hello must not end the link";
    second.sendLine(R"({"cmd":"hello","secret":")" + secret() + R"(","device":"Second"})");
    EXPECT_EQ(second.readLine(), expectedWelcome());

    EXPECT_TRUE(first.waitForClose());
    EXPECT_EQ(failureOf<LinkException>(std::move(waiting)).errorCode(), LinkException::notLinked);
    EXPECT_EQ(server->deviceName(), QStringLiteral("Second"));
    ASSERT_TRUE(runUntil([&] { return changes.size() >= 2; }));
    runFor(50ms);
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));

    auto request = server->setActiveLayer("x");
    EXPECT_TRUE(second.readLine());
    second.sendLine(R"({"ok":true})");
    await(std::move(request));
}

TEST_F(LinkServerTest, FailedHellosLeaveTheLinkedPhoneAlone)
{
    startServer();
    FakePhone phone;
    link(phone);
    ASSERT_TRUE(runUntil([&] { return changes.size() == 1; }));
    changes.clear();

    const std::vector<QByteArray> intruders = {
        R"({"cmd":"hello","secret":"ffffffffffffffff"})",
        "garbage",
        R"({"cmd":"hello","secret":")" + secret() + R"(","device":["x"]})",
    };
    for (const QByteArray &hello : intruders) {
        SCOPED_TRACE(hello.toStdString());
        FakePhone intruder;
        ASSERT_TRUE(intruder.connectTo(server->serverPort()));
        intruder.sendLine(hello);
        EXPECT_TRUE(intruder.waitForClose());
    }
    EXPECT_TRUE(server->isLinked());
    EXPECT_TRUE(phone.isConnected());
    auto request = server->listLayers();
    EXPECT_EQ(phone.readLine(), R"({"cmd":"listLayers"})");
    phone.sendLine(R"({"ok":true,"layers":[]})");
    EXPECT_TRUE(await(std::move(request)).empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(LinkServerTest, OfOverlappingHellosTheLastToPassKeepsTheLink)
{
    startServer();
    FakePhone early;
    FakePhone late;
    ASSERT_TRUE(early.connectTo(server->serverPort()));
    ASSERT_TRUE(late.connectTo(server->serverPort()));
    late.sendLine(R"({"cmd":"hello","secret":")" + secret() + R"(","device":"late"})");
    EXPECT_TRUE(late.readLine());
    early.sendLine(R"({"cmd":"hello","secret":")" + secret() + R"(","device":"early"})");
    EXPECT_TRUE(early.readLine());

    EXPECT_TRUE(late.waitForClose());
    EXPECT_TRUE(early.isConnected());
    EXPECT_EQ(server->deviceName(), QStringLiteral("early"));
    ASSERT_TRUE(runUntil([&] { return changes.size() >= 2; }));
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
}

QHostAddress loopback(int host)
{
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
}

// The indices of the connections that the studio has closed, after a moment in which it could close more.
std::vector<std::size_t> closedAfterAMoment(const std::vector<std::unique_ptr<FakePhone>> &connections)
{
    runFor(50ms);
    std::vector<std::size_t> closed;
    for (std::size_t index = 0; index < connections.size(); ++index) {
        if (!connections[index]->isConnected())
            closed.push_back(index);
    }
    return closed;
}

TEST_F(LinkServerTest, NewcomerClosesTheOldestConnectionStillWaitingForItsHelloFromItsAddress)
{
    startServer();
    const QHostAddress crowded = loopback(2);
    FakePhone linked; // past its hello, so it waits for nothing
    link(linked, crowded);
    FakePhone elsewhere;
    ASSERT_TRUE(elsewhere.connectTo(server->serverPort(), loopback(3)));
    std::vector<std::unique_ptr<FakePhone>> waiting;
    const auto connect = [&] {
        waiting.push_back(std::make_unique<FakePhone>());
        return waiting.back()->connectTo(server->serverPort(), crowded);
    };
    for (std::size_t count = 0; count < LinkServer::waitingHellosPerAddress; ++count)
        ASSERT_TRUE(connect());
    EXPECT_EQ(closedAfterAMoment(waiting), std::vector<std::size_t>{});

    ASSERT_TRUE(connect());
    EXPECT_TRUE(waiting[0]->waitForClose());
    EXPECT_TRUE(waiting[0]->received.isEmpty());
    EXPECT_EQ(closedAfterAMoment(waiting), std::vector<std::size_t>{0});
    EXPECT_TRUE(elsewhere.isConnected());
    EXPECT_TRUE(linked.isConnected());
    EXPECT_TRUE(server->isLinked());

    // A connection whose hello fails, and one whose hello passes, give up their places at once.
    waiting[1]->sendLine("garbage");
    EXPECT_TRUE(waiting[1]->waitForClose());
    waiting[2]->sendLine(helloLine(secret()));
    EXPECT_EQ(waiting[2]->readLine(), expectedWelcome());
    EXPECT_TRUE(linked.waitForClose()) << "the phone that passed took the link";
    ASSERT_TRUE(connect());
    ASSERT_TRUE(connect());
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, 1}));

    ASSERT_TRUE(connect());
    EXPECT_TRUE(waiting[3]->waitForClose());
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, 1, 3}));
    EXPECT_TRUE(elsewhere.isConnected());
    EXPECT_TRUE(server->isLinked());
    EXPECT_EQ(changes, std::vector<bool>({true, true}));
}

TEST_F(LinkServerTest, NewcomerClosesTheOldestFromTheAddressWithMostPlacesWhenEveryPlaceIsTaken)
{
    startServer();
    constexpr std::size_t perAddress = LinkServer::waitingHellosPerAddress;
    static_assert(LinkServer::waitingHellos % perAddress == 0);
    // The phone comes first and holds one place; strangers take all the others, the addresses' in turn:
    // connection i comes from 127.0.0.(1 + i / perAddress).
    FakePhone phone;
    ASSERT_TRUE(phone.connectTo(server->serverPort(), loopback(200)));
    std::vector<std::unique_ptr<FakePhone>> waiting;
    for (std::size_t index = 0; index + 1 < LinkServer::waitingHellos; ++index) {
        waiting.push_back(std::make_unique<FakePhone>());
        ASSERT_TRUE(waiting.back()->connectTo(server->serverPort(), loopback(1 + int(index / perAddress))));
    }
    EXPECT_EQ(closedAfterAMoment(waiting), std::vector<std::size_t>{});

    // The phone's is the oldest of all, but its address holds a single place: the stranger who holds most goes.
    FakePhone newcomer;
    ASSERT_TRUE(newcomer.connectTo(server->serverPort(), loopback(199)));
    EXPECT_TRUE(waiting[0]->waitForClose());
    EXPECT_TRUE(waiting[0]->received.isEmpty());
    EXPECT_TRUE(phone.isConnected());
    // A newcomer from an address whose own places are all taken closes the oldest from that address instead.
    FakePhone fromSecond;
    ASSERT_TRUE(fromSecond.connectTo(server->serverPort(), loopback(2)));
    EXPECT_TRUE(waiting[perAddress]->waitForClose());
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, perAddress}));

    phone.sendLine(helloLine(secret()));
    EXPECT_EQ(phone.readLine(), expectedWelcome());
    ASSERT_TRUE(runUntil([&] { return server->isLinked(); }));
    EXPECT_EQ(server->peerAddress(), QStringLiteral("127.0.0.200"));
    // The linked phone holds no place: the next newcomer finds one free.
    FakePhone next;
    ASSERT_TRUE(next.connectTo(server->serverPort(), loopback(201)));
    EXPECT_TRUE(newcomer.isConnected());
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, perAddress}));
    EXPECT_TRUE(phone.isConnected());
    EXPECT_TRUE(fromSecond.isConnected());
}

// A connection made with the system's own calls, which tell plainly how it ended: a Qt socket whose connection is
// reset while it is being made quietly tries again.
class RawConnection {
public:
    RawConnection(quint16 port, const QHostAddress &from)
        : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(from.toIPv4Address());
        sockaddr_in studio{};
        studio.sin_family = AF_INET;
        studio.sin_port = htons(port);
        studio.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The system completes the connection on its own, before the studio has even seen it.
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<const sockaddr *>(&source), sizeof source), 0);
        EXPECT_EQ(::connect(descriptor_, reinterpret_cast<const sockaddr *>(&studio), sizeof studio), 0);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;
    ~RawConnection() { ::close(descriptor_); }

    void send(const QByteArray &bytes)
    {
        EXPECT_EQ(::send(descriptor_, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }

    // The first line that the studio sends, without its LF, or none when none comes within the deadline; it stays
    // to be read.
    std::optional<QByteArray> firstLine(std::chrono::milliseconds deadline = 2s) const
    {
        QByteArray received(256, '\0');
        const auto lineEnd = [&] {
            const ssize_t count = ::recv(descriptor_, received.data(), std::size_t(received.size()),
                                         MSG_DONTWAIT | MSG_PEEK);
            return count > 0 ? received.left(count).indexOf('\n') : -1;
        };
        if (!runUntil([&] { return lineEnd() >= 0; }, deadline))
            return std::nullopt;
        return received.left(lineEnd());
    }

    // Whether the studio has closed the connection without a word, by now.
    bool isClosedWithoutAWord() const
    {
        pollfd watched{descriptor_, POLLIN, 0};
        if (::poll(&watched, 1, 0) != 1)
            return false;
        char byte = 0;
        return ::recv(descriptor_, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
    }

private:
    int descriptor_;
};

// Whether the studio closes a connection from the address at once, without a word (well before a hello time of
// a second could run out).
bool closedAtOnce(quint16 port, const QHostAddress &from)
{
    const RawConnection connection(port, from);
    return runUntil([&] { return connection.isClosedWithoutAWord(); }, 200ms);
}

// Where the waiting connections come from when room must be made: one address that holds all the places it may, or
// as many addresses as may wait in all, each holding one.
enum class Crowd { oneAddress, manyAddresses };

// The waiting connections of a crowd, taking every place but those left free: from 127.0.0.2, or from 127.0.0.1,
// 127.0.0.2, ... one each.
std::vector<std::unique_ptr<RawConnection>> crowdOf(Crowd crowd, quint16 port, std::size_t leftFree = 0)
{
    const bool one = crowd == Crowd::oneAddress;
    const std::size_t places = one ? LinkServer::waitingHellosPerAddress : LinkServer::waitingHellos;
    std::vector<std::unique_ptr<RawConnection>> connections;
    for (std::size_t index = 0; index + leftFree < places; ++index)
        connections.push_back(std::make_unique<RawConnection>(port, loopback(one ? 2 : 1 + int(index))));
    return connections;
}

// The indices of the connections that the studio has closed without a word, after a moment in which it could.
std::vector<std::size_t> closedAfterAMoment(const std::vector<std::unique_ptr<RawConnection>> &connections)
{
    runFor(50ms);
    std::vector<std::size_t> closed;
    for (std::size_t index = 0; index < connections.size(); ++index) {
        if (connections[index]->isClosedWithoutAWord())
            closed.push_back(index);
    }
    return closed;
}

TEST_F(LinkServerTest, HelloThatHasComeIsSettledBeforeAnyWaitingConnectionIsClosedForRoom)
{
    // The hello and the connection that needs room come in the same turn of the event loop, before the studio has
    // had the notice of the hello's socket: the hello still waits unread in the system when room must be made.
    for (const Crowd crowd : {Crowd::oneAddress, Crowd::manyAddresses}) {
        for (const bool passes : {true, false}) {
            SCOPED_TRACE(crowd == Crowd::oneAddress ? "one address" : "many addresses");
            SCOPED_TRACE(passes ? "a passing hello" : "a refused hello");
            startServer();
            const quint16 port = server->serverPort();
            const QByteArray hello = helloLine(passes ? secret() : QByteArray("not the secret")) + '\n';
            std::unique_ptr<RawConnection> phone;
            std::vector<std::unique_ptr<RawConnection>> others;
            if (crowd == Crowd::oneAddress) {
                // The phone's is the oldest connection of its address, which then makes one more than may wait.
                phone = std::make_unique<RawConnection>(port, loopback(2));
                phone->send(hello);
                others = crowdOf(crowd, port);
            } else {
                // Strangers wait in every place but one; the phone takes it, and a stranger comes after it.
                others = crowdOf(crowd, port, 1);
                runFor(50ms);
                phone = std::make_unique<RawConnection>(port, loopback(200));
                phone->send(hello);
                others.push_back(std::make_unique<RawConnection>(port, loopback(201)));
            }
            EXPECT_EQ(phone->firstLine(), passes ? expectedWelcome() : refusal);
            EXPECT_EQ(server->isLinked(), passes);
            EXPECT_EQ(closedAfterAMoment(others), std::vector<std::size_t>{}) << "a place was taken needlessly";
        }
    }
}

TEST_F(LinkServerTest, ConnectionsThatHaveSentPartOfALineAreClosedForRoomOnlyAfterSilentOnes)
{
    struct Case {
        const char *name;
        Crowd crowd;
        std::vector<std::size_t> sendingPart; // the waiting connections that have sent the start of a hello
        std::size_t closed;                   // the one that the newcomer closes
    };
    const Case cases[] = {
        {"the oldest and the third of one address", Crowd::oneAddress, {0, 2}, 1},
        {"every one of one address", Crowd::oneAddress, {0, 1, 2, 3}, 0},
        {"the three oldest of many addresses", Crowd::manyAddresses, {0, 1, 2}, 3},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        startServer();
        const quint16 port = server->serverPort();
        const std::vector<std::unique_ptr<RawConnection>> waiting = crowdOf(test.crowd, port);
        runFor(50ms);
        for (const std::size_t index : test.sendingPart)
            waiting[index]->send(R"({"cmd":"hel)");
        const RawConnection newcomer(port, test.crowd == Crowd::oneAddress ? loopback(2) : loopback(200));
        EXPECT_EQ(closedAfterAMoment(waiting), std::vector<std::size_t>{test.closed});
        EXPECT_FALSE(newcomer.isClosedWithoutAWord());
    }
}

TEST_F(LinkServerTest, AddressWhoseWaitingConnectionsKeepBeingClosedForRoomIsRefusedAtOnceForAWhile)
{
    LinkTimings timings = test::patientTimings();
    timings.firstPenalty = 500ms;
    startServer(timings);
    const QHostAddress stranger = loopback(2);
    std::vector<std::unique_ptr<FakePhone>> waiting;
    // Two more than may wait from one address: the oldest two are closed to make room.
    for (std::size_t count = 0; count < LinkServer::waitingHellosPerAddress + 2; ++count) {
        waiting.push_back(std::make_unique<FakePhone>());
        ASSERT_TRUE(waiting.back()->connectTo(server->serverPort(), stranger));
    }
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, 1}));

    // Now the address is held back: its next connection is closed at once and takes no place from the others.
    EXPECT_TRUE(closedAtOnce(server->serverPort(), stranger));
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, 1}));
    FakePhone phone;
    link(phone, loopback(3));

    // Once the penalty is over, the address may wait for its hello again.
    runFor(600ms);
    FakePhone again;
    ASSERT_TRUE(again.connectTo(server->serverPort(), stranger));
    EXPECT_EQ(closedAfterAMoment(waiting), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(again.isConnected());
    EXPECT_TRUE(phone.isConnected());
}

TEST_F(LinkServerTest, ConnectionsOutOfTimeHoldTheirAddressBackUnlessItHasPassedAHello)
{
    LinkTimings timings = test::patientTimings();
    timings.helloTimeout = 1s;
    timings.firstPenalty = 1h;
    startServer(timings);
    const QHostAddress stranger = loopback(2);
    const QHostAddress phoneAddress = loopback(3);
    const auto leaveSilent = [&](const QHostAddress &from, int connections) {
        std::vector<std::unique_ptr<FakePhone>> silent;
        for (int count = 0; count < connections; ++count) {
            silent.push_back(std::make_unique<FakePhone>());
            ASSERT_TRUE(silent.back()->connectTo(server->serverPort(), from));
        }
        for (const auto &connection : silent)
            EXPECT_TRUE(connection->waitForClose(2s));
    };

    leaveSilent(stranger, 2);
    EXPECT_TRUE(closedAtOnce(server->serverPort(), stranger));

    // The phone's first try runs out of time too, but it says its hello the second time...
    leaveSilent(phoneAddress, 1);
    FakePhone phone;
    link(phone, phoneAddress);
    // ...and is not held back for whatever it leaves silent from then on.
    leaveSilent(phoneAddress, 3);
    FakePhone again;
    link(again, phoneAddress);
    EXPECT_TRUE(closedAtOnce(server->serverPort(), stranger));
}

TEST_F(LinkServerTest, TurnedAwayConnectionsReachTheLogAsOneSummaryPerInterval)
{
    LinkTimings timings = test::patientTimings();
    timings.reportInterval = 500ms;
    startServer(timings);
    const test::LinkLog log;
    const QHostAddress stranger = loopback(2);
    constexpr std::size_t connections = 40;
    std::vector<std::unique_ptr<RawConnection>> flood;
    for (std::size_t count = 0; count < connections; ++count)
        flood.push_back(std::make_unique<RawConnection>(server->serverPort(), stranger));
    const auto closed = [&] {
        return std::size_t(std::count_if(flood.begin(), flood.end(),
                                         [](const auto &connection) { return connection->isClosedWithoutAWord(); }));
    };
    // All but those that still wait for their hello are turned away: the first in a line of its own.
    ASSERT_TRUE(runUntil([&] { return closed() == connections - LinkServer::waitingHellosPerAddress; }, 400ms));
    EXPECT_EQ(log.lines.size(), 1u);

    // The rest come as one summary at the end of the interval, however many there were.
    ASSERT_TRUE(runUntil([&] { return log.lines.size() == 2; }, 1s));
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("%1 connections from 1 address turned away")
                                          .arg(connections - LinkServer::waitingHellosPerAddress - 1)))
        << log.lines[1].toStdString();
    runFor(1200ms);
    EXPECT_EQ(log.lines.size(), 2u) << "a quiet interval says nothing";

    // After a quiet interval the next one gets its own line again, at once.
    EXPECT_TRUE(closedAtOnce(server->serverPort(), stranger));
    EXPECT_EQ(log.lines.size(), 3u);
}

// Takes every file descriptor that this process may still open, but for the given few, while it lives.
class FullFileTable {
public:
    explicit FullFileTable(int leftFree)
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        fillers_.push_back(first);
        // A soft limit just above the lowest free descriptor, so that the table fills at once.
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(first + 16);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int copy = fcntl(first, F_DUPFD_CLOEXEC, 0); copy >= 0; copy = fcntl(first, F_DUPFD_CLOEXEC, 0))
            fillers_.push_back(copy);
        for (int freed = 0; freed < leftFree; ++freed) {
            ::close(fillers_.back());
            fillers_.pop_back();
        }
    }
    FullFileTable(const FullFileTable &) = delete;
    FullFileTable &operator=(const FullFileTable &) = delete;
    ~FullFileTable()
    {
        for (const int descriptor : fillers_)
            ::close(descriptor);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> fillers_;
};

// The processor time that this thread has used.
std::chrono::nanoseconds threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST_F(LinkServerTest, ListenerThatRanOutOfFileDescriptorsPausesAndAcceptsAgainOnceSomeAreFree)
{
    LinkTimings timings = test::patientTimings();
    timings.acceptRetry = 1s;
    startServer(timings);
    FakePhone phone;
    {
        const FullFileTable full(1); // the phone's socket takes the last one
        ASSERT_TRUE(phone.connectTo(server->serverPort()));
        phone.sendLine(helloLine(secret()));
        const std::chrono::nanoseconds before = threadTime();
        EXPECT_FALSE(phone.readLine(1500ms)) << "the studio had no descriptor left to accept the phone with";
        // Asking for the connection again and again would keep this thread busy all the while.
        EXPECT_LT(threadTime() - before, 300ms) << "the listener did not pause while it could not accept";
    }
    EXPECT_EQ(phone.readLine(), expectedWelcome());
    // Later phones are accepted as they come, not each after another pause of the listener.
    for (const char *device : {"second", "third"}) {
        SCOPED_TRACE(device);
        FakePhone next;
        ASSERT_TRUE(next.connectTo(server->serverPort()));
        next.sendLine(helloLine(secret()));
        EXPECT_EQ(next.readLine(500ms), expectedWelcome());
    }
}

TEST_F(LinkServerTest, TrustedPhoneOutlivesItsLinkUntilTheUserUnlinksOrRepairs)
{
    startServer();
    const QHostAddress loopback(QStringLiteral("127.0.0.1"));
    const QHostAddress mapped(QStringLiteral("::ffff:127.0.0.1"));
    const QHostAddress stranger(QStringLiteral("127.0.0.2"));
    EXPECT_EQ(server->trustedPhoneAddress(), std::nullopt);
    EXPECT_FALSE(server->isTrustedSender(loopback));

    {
        FakePhone phone;
        link(phone);
        EXPECT_TRUE(server->isTrustedSender(loopback));
        EXPECT_TRUE(server->isTrustedSender(mapped));
        EXPECT_FALSE(server->isTrustedSender(stranger));
        phone.socket.disconnectFromHost();
        ASSERT_TRUE(runUntil([&] { return !server->isLinked(); }));
        EXPECT_TRUE(server->isTrustedSender(loopback)) << "a phone that went away may still release its keys";
    }
    {
        FakePhone phone;
        link(phone);
        auto dropped = server->dropLink();
        EXPECT_TRUE(phone.readLine());
        await(std::move(dropped));
        EXPECT_FALSE(server->isTrustedSender(loopback));
    }
    {
        FakePhone phone;
        link(phone);
        await(server->regenerateSecret());
        EXPECT_FALSE(server->isTrustedSender(loopback));
    }
}

TEST_F(LinkServerTest, NewSecretDropsThePhoneAndRetiresTheOldSecret)
{
    startServer();
    FakePhone phone;
    link(phone);
    ASSERT_TRUE(runUntil([&] { return changes.size() == 1; }));
    changes.clear();
    const QByteArray oldSecret = secret();

    await(server->regenerateSecret());
    EXPECT_TRUE(phone.waitForClose());
    EXPECT_TRUE(phone.received.isEmpty()) << "no unlink line when the secret changes";
    ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_NE(secret(), oldSecret);

    FakePhone stale;
    ASSERT_TRUE(stale.connectTo(server->serverPort()));
    stale.sendLine(helloLine(oldSecret));
    EXPECT_EQ(stale.readLine(), refusal);

    FakePhone fresh;
    link(fresh);
}

} // namespace
} // namespace vorlane
