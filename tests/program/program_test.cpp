// The studio program itself, started under a private X server: its window, its two network
// services on their fixed ports, and its end when the window is closed.
//
// The X server runs no window manager, so a window's frame is the window itself: there is no
// title bar or border, and the geometry read back is the whole frame.

#include "tests/program/studio_program.h"
#include "tests/program/x_display.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

constexpr quint16 receiverPort = 47820;
constexpr quint16 linkPort = 47822;

bool eventually(const std::function<bool()> &condition, std::chrono::milliseconds deadline = 10s)
{
    QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Sends a ping to the receiver; true when the pong comes within the deadline.
bool pongWithin(QUdpSocket &udp, std::chrono::milliseconds deadline)
{
    while (udp.hasPendingDatagrams())
        udp.receiveDatagram(); // a late answer to an earlier ping
    QElapsedTimer clock;
    clock.start();
    udp.writeDatagram(QByteArray(1, '\x02'), QHostAddress::LocalHost, receiverPort);
    while (!clock.hasExpired(deadline.count())) {
        if ((udp.hasPendingDatagrams() || udp.waitForReadyRead(10)) && udp.receiveDatagram().data() == "VORLANE_OK")
            return true;
    }
    return false;
}

// Binds udp to loopback and pings the receiver until it answers; false when it never does.
bool receiverAnswers(QUdpSocket &udp)
{
    return udp.bind(QHostAddress::LocalHost, 0) && eventually([&] { return pongWithin(udp, 200ms); });
}

// One JSON object of that many distinct members, each with a value of 0, after the members given.
QByteArray objectWithMembers(const QByteArray &first, int members)
{
    QByteArray object = "{" + first;
    for (int member = 0; member < members; ++member)
        object += ",\"m" + QByteArray::number(member) + "\":0";
    return object + "}";
}

TEST(PortCheckTest, NamesATakenPortPlainly)
{
    // Ports held here stand in for those of a studio already running: one bound plainly, one bound with address
    // reuse as earlier studios did.
    QUdpSocket udpHeld;
    ASSERT_TRUE(udpHeld.bind(QHostAddress(QHostAddress::AnyIPv4), 0, QAbstractSocket::DontShareAddress));
    QUdpSocket udpShared;
    ASSERT_TRUE(udpShared.bind(QHostAddress(QHostAddress::AnyIPv4), 0,
                               QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
    QTcpServer tcpHeld;
    ASSERT_TRUE(tcpHeld.listen(QHostAddress(QHostAddress::AnyIPv4), 0));
    QTcpServer tcpFree;
    ASSERT_TRUE(tcpFree.listen(QHostAddress(QHostAddress::AnyIPv4), 0));
    const quint16 freeTcp = tcpFree.serverPort();
    tcpFree.close();
    QUdpSocket udpFree;
    ASSERT_TRUE(udpFree.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const quint16 freeUdp = udpFree.localPort();
    udpFree.close();

    const QString tail = QStringLiteral(" is taken by another program on this machine (a studio already running?)");
    struct Case {
        quint16 udp;
        quint16 tcp;
        QString expected;
    };
    const Case cases[] = {
        {freeUdp, freeTcp, QString()},
        {udpHeld.localPort(), freeTcp, QStringLiteral("UDP port %1").arg(udpHeld.localPort()) + tail},
        {udpShared.localPort(), freeTcp, QStringLiteral("UDP port %1").arg(udpShared.localPort()) + tail},
        {freeUdp, tcpHeld.serverPort(), QStringLiteral("TCP port %1").arg(tcpHeld.serverPort()) + tail},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "UDP " << c.udp << ", TCP " << c.tcp);
        EXPECT_EQ(vorlane::test::portTaken(c.udp, c.tcp), c.expected);
    }
}

TEST(StudioProgramHarnessTest, AStudioThatDoesNotComeUpFailsTheTestInsteadOfSkippingIt)
{
    if (const QString taken = vorlane::test::portTaken(); !taken.isEmpty())
        GTEST_SKIP() << taken.toStdString();
    // A program that ends at once, as a studio that crashes while it starts.
    vorlane::test::StudioProgram studio(QStringLiteral("/bin/true"));
    QString reason;
    EXPECT_NONFATAL_FAILURE(reason = studio.start(), "the studio ended before its window came up");
    EXPECT_FALSE(reason.isEmpty());
}

using Geometry = XDisplay::Geometry;
using WindowId = XDisplay::WindowId;

class StudioProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Where no network of its own could be made for the test, a studio running here holds the ports.
        if (const QString taken = vorlane::test::portTaken(); !taken.isEmpty())
            GTEST_SKIP() << taken.toStdString();
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(display_.isOpen()) << "no X server; run this test through scripts/with-xvfb.sh";
        display_.watchTopLevels();
    }

    void TearDown() override
    {
        for (QProcess *studio : {studio_.get(), second_.get()}) {
            if (studio && studio->state() != QProcess::NotRunning) {
                studio->kill();
                studio->waitForFinished(5000);
            }
        }
    }

    void start() { studio_ = launch(home_.path()); }

    // A studio whose files live under home. Its output is kept for the test to read when captured, and shown
    // otherwise.
    static std::unique_ptr<QProcess> launch(const QString &home, bool captured = false)
    {
        auto studio = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        studio->setProcessEnvironment(environment);
        studio->setProcessChannelMode(captured ? QProcess::MergedChannels : QProcess::ForwardedChannels);
        studio->start(QStringLiteral(VORLANE_STUDIO_PROGRAM), {});
        if (!studio->waitForStarted(10000))
            ADD_FAILURE() << "the studio did not start";
        return studio;
    }

    // Reads a captured studio's output into output until it holds text; false when it does not in time.
    static bool waitForOutput(QProcess &studio, QByteArray &output, const QByteArray &text,
                              std::chrono::milliseconds deadline = 10s)
    {
        return eventually([&] {
            studio.waitForReadyRead(20);
            output += studio.readAll();
            return output.contains(text);
        }, deadline);
    }

    // The phone's first step: waits for the link's port, then sends a hello with the secret that the studio has
    // stored by then. Answers that secret, or nothing when the port or the secret is missing.
    std::optional<QByteArray> sendHello(QTcpSocket &tcp)
    {
        if (!eventually([&] {
                tcp.abort();
                tcp.connectToHost(QHostAddress::LocalHost, linkPort);
                return tcp.waitForConnected(500);
            })) {
            ADD_FAILURE() << "nothing listens on TCP " << linkPort;
            return std::nullopt;
        }
        QFile secretFile(home_.filePath(QStringLiteral("data/Vorlane/VorlaneStudio/link_secret")));
        if (!secretFile.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no secret in " << secretFile.fileName().toStdString();
            return std::nullopt;
        }
        const QByteArray secret = secretFile.readAll();
        tcp.write("{\"cmd\":\"hello\",\"secret\":\"" + secret + "\",\"device\":\"Test phone\"}\n");
        tcp.waitForBytesWritten(1000);
        return secret;
    }

    // The next line from the studio, or nothing when none comes in time.
    static std::optional<QByteArray> readLine(QTcpSocket &tcp, std::chrono::milliseconds deadline)
    {
        if (!eventually([&] { return tcp.canReadLine() || (tcp.waitForReadyRead(50) && tcp.canReadLine()); },
                        deadline))
            return std::nullopt;
        return tcp.readLine().trimmed();
    }

    WindowId waitForWindow()
    {
        std::optional<WindowId> window;
        eventually([&] { return (window = display_.findWindow("Vorlane Studio")).has_value(); });
        if (!window)
            ADD_FAILURE() << "the studio's window did not appear";
        return window.value_or(0);
    }

    // The standard frame, centred in the 1920 by 1080 screen of with-xvfb.sh.
    static constexpr Geometry centred{410, 190, 1100, 700};

    bool waitForGeometry(WindowId window, const Geometry &expected)
    {
        return eventually([&] { return display_.geometry(window) == expected; });
    }

    void closeAndExpectCleanExit(WindowId window)
    {
        display_.requestClose(window);
        ASSERT_TRUE(studio_->waitForFinished(10000)) << "the studio kept running after its window closed";
        EXPECT_EQ(studio_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(studio_->exitCode(), 0);
    }

    QTemporaryDir home_;
    XDisplay display_;
    std::unique_ptr<QProcess> studio_;
    std::unique_ptr<QProcess> second_;
};

TEST_F(StudioProgramTest, WindowIsCentredAtItsStandardSizeAndCannotBeMadeSmallerThanItsMinimum)
{
    start();
    const WindowId window = waitForWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForGeometry(window, centred)) << "geometry is " << display_.geometry(window);

    // The re-centring, 0.3 s after the window's set-up, may come between the request and the
    // studio's answer to it and put back the standard size; then ask again.
    const Geometry minimum{centred.x, centred.y, 900, 560};
    bool held = false;
    for (int attempt = 0; attempt < 3 && !held; ++attempt) {
        display_.resize(window, 400, 300);
        Geometry now{};
        eventually([&] {
            now = display_.geometry(window);
            return now.width >= 900 && now.height >= 560;
        });
        held = now == minimum;
        if (!held && !(now == centred))
            break;
    }
    EXPECT_TRUE(held) << "geometry is " << display_.geometry(window);

    closeAndExpectCleanExit(window);
}

TEST_F(StudioProgramTest, ReceiverAnswersPingsAndLinkAcceptsAHelloWithTheStoredSecretUntilTheStudioQuits)
{
    start();

    QUdpSocket udp;
    ASSERT_TRUE(receiverAnswers(udp)) << "no pong to a ping";

    // The secret is stored before the link's port opens.
    QTcpSocket tcp;
    const std::optional<QByteArray> secret = sendHello(tcp);
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), 16);
    const std::optional<QByteArray> answer = readLine(tcp, 10s);
    ASSERT_TRUE(answer);
    const QJsonObject welcome = QJsonDocument::fromJson(*answer).object();
    EXPECT_EQ(welcome.value(QStringLiteral("ok")), QJsonValue(true));
    EXPECT_TRUE(welcome.value(QStringLiteral("name")).isString());

    // Quitting with a phone linked just ends the connection: no unlink line comes first.
    const WindowId window = waitForWindow();
    ASSERT_NE(window, 0u);
    closeAndExpectCleanExit(window);
    EXPECT_TRUE(eventually([&] {
        tcp.waitForReadyRead(50);
        return tcp.state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_FALSE(tcp.readAll().contains("unlink"));
}

TEST_F(StudioProgramTest, LinesThatAreCostlyToReadLeaveThePongOnTime)
{
    start();
    QUdpSocket udp;
    ASSERT_TRUE(receiverAnswers(udp)) << "no pong to a ping";
    QTcpSocket phone;
    ASSERT_TRUE(sendHello(phone));
    ASSERT_TRUE(readLine(phone, 10s)) << "no answer to the hello";

    // Strangers who do not know the secret, each sending one hello line; a ping goes out as the last byte does.
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case hellos[] = {
        {"80,000 distinct members", objectWithMembers(R"("cmd":"hello","secret":"0000000000000000")", 80'000) + '\n'},
        {"2 MiB", QByteArray(2 * 1024 * 1024, ' ') + '\n'},
    };
    for (const Case &hello : hellos) {
        SCOPED_TRACE(hello.name);
        QTcpSocket stranger;
        stranger.connectToHost(QHostAddress::LocalHost, linkPort);
        ASSERT_TRUE(stranger.waitForConnected(2000));
        stranger.write(hello.bytes);
        while (stranger.bytesToWrite() > 0 && stranger.waitForBytesWritten(1000)) {
        } // until all is out, or the studio has hung up
        EXPECT_TRUE(pongWithin(udp, 1s)) << "no pong within 1 s";
    }

    // The linked phone answers the studio's first request (the layer list, or a ping) with an object that holds
    // 80,000 members besides the answer.
    ASSERT_TRUE(readLine(phone, 7s)) << "no request from the studio";
    phone.write(objectWithMembers(R"("ok":true,"layers":[])", 80'000) + '\n');
    while (phone.bytesToWrite() > 0 && phone.waitForBytesWritten(1000)) {
    }
    EXPECT_TRUE(pongWithin(udp, 1s)) << "no pong within 1 s";
    // The answer was read, not taken as a broken link.
    phone.waitForDisconnected(500);
    EXPECT_EQ(phone.state(), QAbstractSocket::ConnectedState);
}

TEST_F(StudioProgramTest, SecondStudioReportsItsReceiverCannotBindAndLeavesTheDatagramsToTheFirst)
{
    studio_ = launch(home_.path(), true);
    QByteArray firstOutput;
    ASSERT_TRUE(waitForOutput(*studio_, firstOutput, "receiver listening on UDP 47820"));

    QTemporaryDir secondHome;
    second_ = launch(secondHome.path(), true);
    QByteArray secondOutput;
    EXPECT_TRUE(waitForOutput(*second_, secondOutput, "cannot listen on UDP port 47820"));

    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(pongWithin(udp, 1s));
    EXPECT_TRUE(waitForOutput(*studio_, firstOutput, "ping from 127.0.0.1:" + QByteArray::number(udp.localPort())));
    second_->waitForReadyRead(200);
    secondOutput += second_->readAll();
    EXPECT_FALSE(secondOutput.contains("ping from")) << secondOutput.toStdString();
    EXPECT_EQ(second_->state(), QProcess::Running) << "the second studio did not keep running";

    // Once the first has quit, a studio started at once takes the port.
    second_->kill();
    second_->waitForFinished(5000);
    const WindowId window = waitForWindow();
    ASSERT_NE(window, 0u);
    closeAndExpectCleanExit(window);
    studio_ = launch(home_.path(), true);
    QByteArray restartedOutput;
    EXPECT_TRUE(waitForOutput(*studio_, restartedOutput, "receiver listening on UDP 47820"));
    EXPECT_TRUE(pongWithin(udp, 1s));
}

TEST_F(StudioProgramTest, RememberedFrameIsReplacedByTheCentredOneAtTheNextLaunch)
{
    start();
    WindowId window = waitForWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForGeometry(window, centred));
    const Geometry moved{20, 30, 950, 600};
    display_.moveResize(window, moved);
    ASSERT_TRUE(waitForGeometry(window, moved));
    closeAndExpectCleanExit(window);

    QFile settings(home_.filePath(QStringLiteral("config/Vorlane/VorlaneStudio.conf")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("VorlaneStudioMain"));

    start();
    window = waitForWindow();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForGeometry(window, centred)) << "geometry is " << display_.geometry(window);
    // The window came up with the remembered frame, so it was the re-centring that replaced it.
    EXPECT_EQ(display_.geometryWhenMapped(window), std::optional(moved));
    closeAndExpectCleanExit(window);
}

} // namespace
