#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"
#include "studio/platform/same_host.h"
#include "tests/support/datagrams.h"
#include "tests/support/event_loop.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace vorlane {
namespace {

using test::await;
using test::bytes;
using test::consumer;
using test::report;
using test::runUntil;
using namespace std::chrono_literals;

// One call that reached the host.
struct HostCall {
    QString method;
    ChannelValue arguments;
    friend bool operator==(const HostCall &, const HostCall &) = default;
};

std::ostream &operator<<(std::ostream &out, const HostCall &call)
{
    return out << call.method.toStdString() << call.arguments.toDebugString().toStdString();
}

HostCall keyDown(int usage, int modifiers)
{
    return {"keyDown", ChannelValue::Map{{"usage", usage}, {"modifiers", modifiers}}};
}
HostCall keyUp(int usage, int modifiers)
{
    return {"keyUp", ChannelValue::Map{{"usage", usage}, {"modifiers", modifiers}}};
}
HostCall consumerDown(int usage)
{
    return {"consumerDown", ChannelValue::Map{{"usage", usage}}};
}
HostCall consumerUp(int usage)
{
    return {"consumerUp", ChannelValue::Map{{"usage", usage}}};
}
HostCall mouseMove(int dx, int dy)
{
    return {"mouseMove", ChannelValue::Map{{"dx", dx}, {"dy", dy}}};
}
HostCall mouseButton(int button, bool down)
{
    return {"mouseButton", ChannelValue::Map{{"button", button}, {"down", down}}};
}

constexpr int A = 0x04;
constexpr int B = 0x05;

// The studio's own console lines (the receiver's two), without the diagnostics of the log
// categories.
std::vector<QString> &consoleLines()
{
    static std::vector<QString> lines;
    return lines;
}

void keepConsoleLine(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QStringLiteral("[Vorlane Studio] ")))
        consoleLines().push_back(message);
}

// A receiver on a port of its own, a host that records every call and answers as the test says,
// and a phone socket on the loopback address.
class KeyReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        channel.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
            calls.push_back({call.method, call.arguments});
            if (holdAnswers)
                unanswered.push_back(result);
            else if (failEverything)
                result.error("unsupported_usage", "usage not mappable");
            else
                result.success();
        });
        await(receiver.start());
        ASSERT_TRUE(receiver.isListening());
        ASSERT_NE(receiver.boundPort(), 0);
        ASSERT_TRUE(phone.bind(QHostAddress::LocalHost, 0));
    }

    void TearDown() override
    {
        holdAnswers = false;
        for (const auto &result : unanswered)
            result.success();
        unanswered.clear();
        EXPECT_TRUE(runUntil([&] { return !receiver.isBusy(); })) << "the call chain did not come to rest";
    }

    void send(const QByteArray &datagram)
    {
        ASSERT_EQ(phone.writeDatagram(datagram, QHostAddress::LocalHost, receiver.boundPort()), datagram.size());
    }

    // Sends a datagram of a kind that none of the cases uses behind everything sent so far, waits
    // for its call and hands back the calls before it. Calls keep the datagrams' order, so anything
    // an earlier datagram was going to cause has happened by then.
    std::vector<HostCall> callsSoFar()
    {
        const HostCall marker = mouseButton(0xEE, false);
        send(bytes({5, 0xEE, 0}));
        EXPECT_TRUE(runUntil([&] { return !calls.empty() && calls.back() == marker; }))
            << "the marker datagram made no call";
        std::vector<HostCall> before(calls.begin(), calls.end() - (calls.empty() ? 0 : 1));
        calls.clear();
        return before;
    }

    // Pings the receiver from the phone socket and waits for the reply.
    QByteArray ping(const QByteArray &datagram = bytes({2}))
    {
        send(datagram);
        if (!runUntil([&] { return phone.hasPendingDatagrams(); })) {
            ADD_FAILURE() << "no reply to the ping";
            return {};
        }
        QByteArray reply(int(phone.pendingDatagramSize()), '\0');
        phone.readDatagram(reply.data(), reply.size());
        return reply;
    }

    ChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(injectorChannelName), &messenger};
    std::vector<HostCall> calls;
    bool holdAnswers = false;
    bool failEverything = false;
    std::deque<MethodResult> unanswered;
    KeyInjectorService receiver{channel, QHostAddress(QHostAddress::LocalHost), 0, [](const QHostAddress &) { return true; }};
    QUdpSocket phone;
};

struct DatagramCase {
    const char *name;
    std::vector<QByteArray> datagrams;
    std::vector<HostCall> expected;
};

void PrintTo(const DatagramCase &datagramCase, std::ostream *out)
{
    *out << datagramCase.name;
}

class DatagramTest : public KeyReceiverTest, public ::testing::WithParamInterface<DatagramCase> {};

TEST_P(DatagramTest, TurnsDatagramsIntoHostCalls)
{
    for (const QByteArray &datagram : GetParam().datagrams)
        send(datagram);
    EXPECT_EQ(callsSoFar(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatagramTest,
    ::testing::Values(
        DatagramCase{"ModifierChangeReleasesWithTheOldByte",
                     {report(0, {A}), report(2, {A}), report(2, {}), report(0, {})},
                     {keyDown(A, 0), keyUp(A, 0), keyDown(A, 2), keyUp(A, 2)}},
        DatagramCase{"RepeatedSlotPressesOnce", {report(0, {A, A, 0, 0, 0, 0})}, {keyDown(A, 0)}},
        DatagramCase{"ReleasesFollowPressOrderNotSlotOrder",
                     {report(0, {A}), report(0, {B, A}), report(0, {B, A}), report(0, {})},
                     {keyDown(A, 0), keyDown(B, 0), keyUp(A, 0), keyUp(B, 0)}},
        DatagramCase{"ReleasesComeBeforePresses",
                     {report(0, {A, B}), report(0, {0x06, B, 0x07})},
                     {keyDown(A, 0), keyDown(B, 0), keyUp(A, 0), keyDown(0x06, 0), keyDown(0x07, 0)}},
        DatagramCase{"FullModifierByteAndUsageRange",
                     {report(0xFF, {0xFF}), report(0x11, {0xFF}), report(0, {})},
                     {keyDown(0xFF, 0xFF), keyUp(0xFF, 0xFF), keyDown(0xFF, 0x11), keyUp(0xFF, 0x11)}},
        DatagramCase{"KeyboardReportNeedsNineBytesAndIgnoresTheRest",
                     {bytes({1, 0, 0, A, 0, 0, 0, 0}), report(0, {B}), report(0, {A}) + QByteArray(11, char(0x16))},
                     {keyDown(B, 0), keyUp(B, 0), keyDown(A, 0)}},
        DatagramCase{"ReservedByteIsIgnored", {bytes({1, 0, A, B, 0, 0, 0, 0, 0})}, {keyDown(B, 0)}},
        DatagramCase{"OneMediaKeyAtATime",
                     {consumer(0xE9), consumer(0xE9), consumer(0xCD), consumer(0), consumer(0)},
                     {consumerDown(0xE9), consumerUp(0xE9), consumerDown(0xE9), consumerUp(0xE9), consumerDown(0xCD),
                      consumerUp(0xCD)}},
        DatagramCase{"ConsumerUsageIsSixteenBitsLowByteFirst", {bytes({3, 0x34, 0x12, 0x99})}, {consumerDown(0x1234)}},
        DatagramCase{"SignedDeltas",
                     {bytes({4, 0xFF, 0xFF, 0x01, 0x00}), bytes({4, 0x00, 0x80, 0xFF, 0x7F})},
                     {mouseMove(-1, 1), mouseMove(-32768, 32767)}},
        DatagramCase{"EveryMoveIsOneCall",
                     {bytes({4, 1, 0, 0, 0}), bytes({4, 1, 0, 0, 0}), bytes({4, 1, 0, 0, 0})},
                     {mouseMove(1, 0), mouseMove(1, 0), mouseMove(1, 0)}},
        DatagramCase{"ButtonIsDownOnlyForStateOne",
                     {bytes({5, 1, 1}), bytes({5, 1, 2}), bytes({5, 2, 0}), bytes({5, 0xFF, 1, 9})},
                     {mouseButton(1, true), mouseButton(1, false), mouseButton(2, false), mouseButton(0xFF, true)}},
        DatagramCase{"ShortAndUnknownDatagramsAreIgnored",
                     {bytes({3, 0xE9}), bytes({4, 1, 0, 1}), bytes({5, 1}), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0}),
                      bytes({6, 1, 1, 1, 1, 1, 1, 1, 1}), bytes({0xFF, 1, 1, 1, 1, 1, 1, 1, 1}), QByteArray()},
                     {}},
        DatagramCase{"DatagramsAfterAnEmptyOneStillArrive",
                     {QByteArray(), report(0, {A}), QByteArray(), report(0, {})},
                     {keyDown(A, 0), keyUp(A, 0)}}),
    [](const ::testing::TestParamInfo<DatagramCase> &info) { return std::string(info.param.name); });

TEST_F(KeyReceiverTest, AnswersPingAtOnceWithoutCallingTheHost)
{
    consoleLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    const QByteArray reply = ping(bytes({2}));
    const QByteArray secondReply = ping(bytes({2, 1, 2, 3}));
    qInstallMessageHandler(previous);

    EXPECT_EQ(reply, QByteArray("VORLANE_OK"));
    EXPECT_EQ(secondReply, QByteArray("VORLANE_OK"));
    const QString line = QStringLiteral("[Vorlane Studio] ping from 127.0.0.1:%1 \u2192 pong").arg(phone.localPort());
    EXPECT_EQ(consoleLines(), (std::vector<QString>{line, line}));
    EXPECT_EQ(callsSoFar(), std::vector<HostCall>{});
}

TEST_F(KeyReceiverTest, AnnouncesItsPortWhenListening)
{
    KeyInjectorService other(channel, QHostAddress(QHostAddress::LocalHost), 0);
    consoleLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    await(other.start());
    qInstallMessageHandler(previous);
    EXPECT_EQ(consoleLines(),
              std::vector<QString>{QStringLiteral("[Vorlane Studio] receiver listening on UDP %1").arg(other.boundPort())});
    EXPECT_EQ(KeyInjectorService::receiverPort, 47820);
}

TEST_F(KeyReceiverTest, ActsOnlyOnTheTrustedSender)
{
    // No check at all trusts nobody, and a ping is answered anyway.
    receiver.setTrustedSender({});
    const std::vector<QByteArray> input = {report(0, {A}), consumer(0xE9), bytes({4, 1, 0, 1, 0}), bytes({5, 1, 1})};
    for (const QByteArray &datagram : input)
        send(datagram);
    EXPECT_EQ(ping(), QByteArray("VORLANE_OK"));
    EXPECT_TRUE(calls.empty());

    // Another host is trusted: the loopback sender is still ignored.
    receiver.setTrustedSender([](const QHostAddress &sender) { return sameHost(sender, QHostAddress("10.1.2.3")); });
    for (const QByteArray &datagram : input)
        send(datagram);
    EXPECT_EQ(ping(), QByteArray("VORLANE_OK"));
    EXPECT_TRUE(calls.empty());

    // The sender trusted in its IPv6-mapped form.
    receiver.setTrustedSender(
        [](const QHostAddress &sender) { return sameHost(sender, QHostAddress("::ffff:127.0.0.1")); });
    send(report(0, {A}));
    EXPECT_EQ(callsSoFar(), std::vector<HostCall>{keyDown(A, 0)});
}

TEST_F(KeyReceiverTest, FailedCallsChangeNothingAndBlockNothing)
{
    failEverything = true;
    send(report(0, {0x39})); // a usage the host cannot map
    send(report(0, {0x39, A}));
    send(consumer(0xB0));
    send(report(0, {}));
    send(bytes({4, 2, 0, 3, 0}));
    EXPECT_EQ(callsSoFar(), (std::vector<HostCall>{keyDown(0x39, 0), keyDown(A, 0), consumerDown(0xB0), keyUp(0x39, 0),
                                                   keyUp(A, 0), mouseMove(2, 3)}));

    // A host with no handler at all fails every call too.
    channel.setMethodCallHandler({});
    send(consumer(0));
    send(report(0, {B}));
    EXPECT_EQ(ping(), QByteArray("VORLANE_OK")); // both were read before the ping
    EXPECT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
    failEverything = false;
    channel.setMethodCallHandler([this](const MethodCall &call, const MethodResult &result) {
        calls.push_back({call.method, call.arguments});
        result.success();
    });
    send(report(0, {}));
    EXPECT_EQ(callsSoFar(), std::vector<HostCall>{keyUp(B, 0)});
}

TEST_F(KeyReceiverTest, EachCallWaitsForTheAnswerBeforeAndStopReleasesLast)
{
    holdAnswers = true;
    send(report(0, {A, B}));
    send(consumer(0xE9));
    ASSERT_TRUE(runUntil([&] { return !unanswered.empty(); }));
    // The ping is answered while the host sits on the first call, and nothing else was sent.
    EXPECT_EQ(ping(), QByteArray("VORLANE_OK"));
    EXPECT_EQ(calls, std::vector<HostCall>{keyDown(A, 0)});

    await(receiver.stop());
    EXPECT_FALSE(receiver.isListening());

    const std::vector<HostCall> expected = {keyDown(A, 0), keyDown(B, 0), consumerDown(0xE9),
                                            keyUp(A, 0),   keyUp(B, 0),   consumerUp(0xE9)};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        ASSERT_EQ(unanswered.size(), 1u) << "calls overlapped before call " << i;
        unanswered.front().success();
        unanswered.pop_front();
        ASSERT_TRUE(runUntil([&] { return calls.size() == i + 1; })) << "call " << i << " never came";
    }
    EXPECT_EQ(calls, expected);
    unanswered.front().success();
    unanswered.pop_front();
    EXPECT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
}

TEST_F(KeyReceiverTest, StartingAgainReleasesEveryKeyAndButtonHeldAndListensAgain)
{
    send(report(1, {A}));
    send(consumer(0xCD));
    send(bytes({5, 3, 1}));
    send(bytes({5, 1, 1}));
    send(bytes({5, 3, 1})); // pressed again while down: released once
    send(bytes({5, 7, 1}));
    send(bytes({5, 7, 0}));
    send(bytes({5, 9, 0})); // never went down
    ASSERT_EQ(callsSoFar(), (std::vector<HostCall>{keyDown(A, 1), consumerDown(0xCD), mouseButton(3, true),
                                                   mouseButton(1, true), mouseButton(3, true), mouseButton(7, true),
                                                   mouseButton(7, false), mouseButton(9, false)}));

    await(receiver.start());
    ASSERT_TRUE(receiver.isListening());
    const std::vector<HostCall> released = {keyUp(A, 1), consumerUp(0xCD), mouseButton(3, false),
                                            mouseButton(1, false)};
    ASSERT_TRUE(runUntil([&] { return calls.size() == released.size(); }));
    EXPECT_EQ(calls, released);
    calls.clear();

    send(report(0, {B}));
    EXPECT_EQ(callsSoFar(), std::vector<HostCall>{keyDown(B, 0)});
}

TEST_F(KeyReceiverTest, StartFailsWhenThePortIsTaken)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    KeyInjectorService other(channel, QHostAddress(QHostAddress::LocalHost), holder.localPort());
    EXPECT_THROW(await(other.start()), ReceiverBindError);
    EXPECT_FALSE(other.isListening());
    EXPECT_EQ(other.boundPort(), 0);
}

TEST_F(KeyReceiverTest, StepsAlreadyQueuedSurviveTheReceiver)
{
    holdAnswers = true;
    auto doomed = std::make_unique<KeyInjectorService>(channel, QHostAddress(QHostAddress::LocalHost), 0, [](const QHostAddress &) { return true; });
    await(doomed->start());
    ASSERT_TRUE(phone.writeDatagram(report(0, {A, B}), QHostAddress::LocalHost, doomed->boundPort()) > 0);
    ASSERT_TRUE(runUntil([&] { return !unanswered.empty(); }));
    doomed.reset();

    holdAnswers = false;
    unanswered.front().success();
    unanswered.pop_front();
    ASSERT_TRUE(runUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<HostCall>{keyDown(A, 0), keyDown(B, 0)}));
}

TEST_F(KeyReceiverTest, BurstKeepsItsOrderAndLeavesNoKeyDown)
{
    // Presses and releases of the letters in turn, as fast as one sender can send them, from a
    // thread of its own while the receiver reads on this one.
    constexpr int burst = 5000;
    std::vector<HostCall> expected;
    const auto letter = [](int i) { return A + (i / 2) % 26; };
    for (int i = 0; i < burst; ++i)
        expected.push_back(i % 2 == 0 ? keyDown(letter(i), 2) : keyUp(letter(i), 2));
    const quint16 port = receiver.boundPort();
    std::thread sender([&] {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        for (int i = 0; i < burst; ++i) {
            const QByteArray datagram = i % 2 == 0 ? report(2, {letter(i)}) : report(2, {});
            // The socket does not block: a full send buffer is tried again.
            while (socket.writeDatagram(datagram, QHostAddress::LocalHost, port) < 0)
                std::this_thread::yield();
        }
    });
    EXPECT_TRUE(runUntil([&] { return calls.size() >= expected.size(); }, 20s)) << calls.size() << " calls came";
    sender.join();
    EXPECT_EQ(callsSoFar(), expected);

    // Nothing is held: stopping releases nothing.
    await(receiver.stop());
    EXPECT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
    EXPECT_EQ(calls, std::vector<HostCall>{});
}

TEST_F(KeyReceiverTest, PingIsAnsweredAtOnceWhileALongBurstWaitsForTheHost)
{
    // The host sits on the first call while a long burst queues up behind it, then answers every call.
    constexpr int burst = 5000;
    holdAnswers = true;
    const quint16 port = receiver.boundPort();
    std::thread sender([&] {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        for (int i = 0; i < burst; ++i) {
            const QByteArray datagram = i % 2 == 0 ? report(0, {A}) : report(0, {});
            while (socket.writeDatagram(datagram, QHostAddress::LocalHost, port) < 0)
                std::this_thread::yield();
        }
    });
    ASSERT_TRUE(runUntil([&] { return !unanswered.empty(); }));
    sender.join();
    holdAnswers = false;
    unanswered.front().success();
    unanswered.pop_front();

    // The ping comes behind the whole burst, and is answered long before the burst's calls are.
    std::optional<std::size_t> callsAtReply;
    QObject::connect(&phone, &QUdpSocket::readyRead, [&] {
        if (!callsAtReply)
            callsAtReply = calls.size();
    });
    send(bytes({2}));
    ASSERT_TRUE(runUntil([&] { return callsAtReply.has_value(); })) << "no reply to the ping";
    EXPECT_LT(*callsAtReply, std::size_t(burst / 10)) << "the ping waited for the burst";
    EXPECT_TRUE(runUntil([&] { return calls.size() == std::size_t(burst); }, 20s)) << calls.size() << " calls came";
}

TEST_F(KeyReceiverTest, AFloodOfPingsLeavesTheLoopItsTurns)
{
    // Anybody may ping. Senders that ping faster than the receiver answers must not keep the loop
    // from its other work (the window, the link, the phone's own input) for as long as they go on.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const quint16 port = receiver.boundPort();
    // Each sender floods until the loop has had its turns, or for a few seconds at most.
    std::atomic<bool> turned = false;
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([&] {
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0);
            const QDeadlineTimer deadline(4s);
            while (!turned && !deadline.hasExpired())
                socket.writeDatagram(bytes({2}), QHostAddress::LocalHost, port);
        });
    }
    std::this_thread::sleep_for(100ms); // the socket is readable and stays so
    QElapsedTimer clock;
    clock.start();
    // Twenty turns of the loop, one after the other.
    std::optional<qint64> turnsAfter;
    int turns = 0;
    const std::function<void()> turn = [&] {
        if (++turns < 20)
            QTimer::singleShot(0, turn);
        else
            turnsAfter = clock.elapsed();
    };
    QTimer::singleShot(0, turn);
    EXPECT_TRUE(runUntil([&] { return turnsAfter.has_value(); }, 10s));
    turned = true;
    for (std::thread &sender : senders)
        sender.join();
    qInstallMessageHandler(previous);
    EXPECT_LT(turnsAfter.value_or(10'000), 1'000) << "the loop got its turns only after the flood (ms)";
}

struct SameHostCase {
    const char *a;
    const char *b;
    bool same;
};

TEST(SameHostTest, FoldsOnlyTheMappedForm)
{
    const SameHostCase cases[] = {
        {"192.168.1.20", "192.168.1.20", true},
        {"::ffff:192.168.1.20", "192.168.1.20", true},
        {"192.168.1.20", "::ffff:192.168.1.20", true},
        {"192.168.1.20", "192.168.1.21", false},
        {"::1", "127.0.0.1", false},
        {"0.0.0.0", "::", false},
        {"", "", false},
        {"", "192.168.1.20", false},
    };
    for (const auto &[a, b, same] : cases)
        EXPECT_EQ(sameHost(QHostAddress(QString::fromLatin1(a)), QHostAddress(QString::fromLatin1(b))), same)
            << a << " vs " << b;
}

} // namespace
} // namespace vorlane
