// The studio program itself, started under a private X server: its window, its two network
// services on their fixed ports, and its end when the window is closed.
//
// The X server runs no window manager, so a window's frame is the window itself: there is no
// title bar or border, and the geometry read back is the whole frame.

#include "tests/program/x_display.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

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

using Geometry = XDisplay::Geometry;
using WindowId = XDisplay::WindowId;

class StudioProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(display_.isOpen()) << "no X server; run this test through scripts/with-xvfb.sh";
        display_.watchTopLevels();
    }

    void TearDown() override
    {
        if (studio_ && studio_->state() != QProcess::NotRunning) {
            studio_->kill();
            studio_->waitForFinished(5000);
        }
    }

    void start()
    {
        studio_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        studio_->setProcessEnvironment(environment);
        studio_->setProcessChannelMode(QProcess::ForwardedChannels);
        studio_->start(QStringLiteral(VORLANE_STUDIO_PROGRAM), {});
        ASSERT_TRUE(studio_->waitForStarted(10000));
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
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    QByteArray reply;
    eventually([&] {
        udp.writeDatagram(QByteArray(1, '\x02'), QHostAddress::LocalHost, receiverPort);
        if (udp.waitForReadyRead(200))
            reply = udp.receiveDatagram().data();
        return !reply.isEmpty();
    });
    EXPECT_EQ(reply, QByteArray("VORLANE_OK"));

    // The secret is stored before the link's port opens.
    QTcpSocket tcp;
    ASSERT_TRUE(eventually([&] {
        tcp.abort();
        tcp.connectToHost(QHostAddress::LocalHost, linkPort);
        return tcp.waitForConnected(500);
    })) << "nothing listens on TCP " << linkPort;
    QFile secretFile(home_.filePath(QStringLiteral("data/Vorlane/VorlaneStudio/link_secret")));
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly)) << secretFile.fileName().toStdString();
    const QByteArray secret = secretFile.readAll();
    EXPECT_EQ(secret.size(), 16);

    tcp.write("{\"cmd\":\"hello\",\"secret\":\"" + secret + "\",\"device\":\"Test phone\"}\n");
    ASSERT_TRUE(eventually([&] { return tcp.canReadLine() || (tcp.waitForReadyRead(100) && tcp.canReadLine()); }));
    const QJsonObject answer = QJsonDocument::fromJson(tcp.readLine()).object();
    EXPECT_EQ(answer.value(QStringLiteral("ok")), QJsonValue(true));
    EXPECT_TRUE(answer.value(QStringLiteral("name")).isString());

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
