// The studio program lets go of everything the phone holds down when it quits, however it is
// made to quit: its window closed, Quit chosen, or the system's request to end (SIGTERM). A key
// left down in the X server would otherwise repeat in whatever application has the focus.
//
// Runs under a private X server, in a network namespace of its own where one can be made (the
// studio binds its fixed ports 47820 and 47822).

#include "x_display.h"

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

// Last: X11's macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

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

// The test's own view of the X server: what is held down, and a keyboard of its own.
class XState {
public:
    XState()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~XState()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    bool isOpen() const { return display_ != nullptr; }

    bool isKeyDown(int keycode) const
    {
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        return keys[keycode / 8] & (1 << (keycode % 8));
    }

    bool anyKeyDown() const
    {
        char keys[32] = {};
        XQueryKeymap(display_, keys);
        for (const char bits : keys) {
            if (bits != 0)
                return true;
        }
        return false;
    }

    unsigned buttonsDown() const
    {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &x, &y, &mask);
        return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
    }

    // Gives the window the keyboard focus and types Ctrl+Q into it, as the user chooses Quit.
    void typeQuitInto(XDisplay::WindowId window)
    {
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        QThread::msleep(200); // the window takes the focus
        const unsigned control = XKeysymToKeycode(display_, XK_Control_L);
        const unsigned q = XKeysymToKeycode(display_, XK_q);
        XTestFakeKeyEvent(display_, control, True, CurrentTime);
        XTestFakeKeyEvent(display_, q, True, CurrentTime);
        XTestFakeKeyEvent(display_, q, False, CurrentTime);
        XTestFakeKeyEvent(display_, control, False, CurrentTime);
        XSync(display_, False);
    }

private:
    Display *display_;
};

// How the studio is made to quit, and what the phone holds down meanwhile.
struct QuitCase {
    const char *name;
    int modifiers;
    std::function<void(XDisplay &, XState &, QProcess &, XDisplay::WindowId)> quit;
};

void PrintTo(const QuitCase &quitCase, std::ostream *out)
{
    *out << quitCase.name;
}

class QuitReleaseTest : public ::testing::TestWithParam<QuitCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(display_.isOpen()) << "no X server; run this test through scripts/with-xvfb.sh";
        ASSERT_TRUE(x_.isOpen());
        ASSERT_FALSE(x_.anyKeyDown());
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

    // Links a phone on the loopback address with the stored secret, so that its datagrams count.
    void linkPhone()
    {
        ASSERT_TRUE(eventually([&] {
            link_.abort();
            link_.connectToHost(QHostAddress::LocalHost, linkPort);
            return link_.waitForConnected(500);
        })) << "nothing listens on TCP " << linkPort;
        QFile secretFile(home_.filePath(QStringLiteral("data/Vorlane/VorlaneStudio/link_secret")));
        ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly)) << secretFile.fileName().toStdString();
        link_.write("{\"cmd\":\"hello\",\"secret\":\"" + secretFile.readAll() + "\"}\n");
        ASSERT_TRUE(eventually([&] { return link_.canReadLine() || (link_.waitForReadyRead(100) && link_.canReadLine()); }));
        ASSERT_EQ(QJsonDocument::fromJson(link_.readLine()).object().value(QStringLiteral("ok")), QJsonValue(true));
        ASSERT_TRUE(phone_.bind(QHostAddress::LocalHost, 0));
    }

    void send(const QByteArray &datagram)
    {
        ASSERT_EQ(phone_.writeDatagram(datagram, QHostAddress::LocalHost, receiverPort), datagram.size());
    }

    QTemporaryDir home_;
    XDisplay display_;
    XState x_;
    std::unique_ptr<QProcess> studio_;
    QTcpSocket link_;
    QUdpSocket phone_;
};

TEST_P(QuitReleaseTest, NothingStaysDownAfterTheStudioHasQuit)
{
    start();
    std::optional<XDisplay::WindowId> window;
    ASSERT_TRUE(eventually([&] { return (window = display_.findWindow("Vorlane Studio")).has_value(); }))
        << "the studio's window did not appear";
    linkPhone();

    // The phone holds B (with the case's modifiers), Mute and the left button.
    const int b = KEY_B + 8;
    QByteArray report(9, '\0');
    report[0] = 1;
    report[1] = char(GetParam().modifiers);
    report[3] = 0x05;
    send(report);
    send(QByteArray("\x03\xE2\x00", 3));
    send(QByteArray("\x05\x01\x01", 3));
    ASSERT_TRUE(eventually([&] { return x_.isKeyDown(b) && x_.isKeyDown(KEY_MUTE + 8) && x_.buttonsDown() != 0; }))
        << "the phone's key, media key and button did not go down";

    GetParam().quit(display_, x_, *studio_, *window);
    ASSERT_TRUE(studio_->waitForFinished(10000)) << "the studio did not quit";
    EXPECT_EQ(studio_->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(studio_->exitCode(), 0);
    // The server may read the studio's last requests a moment after the process has gone.
    EXPECT_TRUE(eventually([&] { return !x_.anyKeyDown() && x_.buttonsDown() == 0; }, 5s))
        << "a key or button is still down";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitReleaseTest,
    ::testing::Values(QuitCase{"WindowClosed", 0x02,
                               [](XDisplay &display, XState &, QProcess &, XDisplay::WindowId window) {
                                   display.requestClose(window);
                               }},
                      // Shift held by the phone would turn the test's Ctrl+Q into Ctrl+Shift+Q.
                      QuitCase{"QuitChosen", 0x00,
                               [](XDisplay &, XState &x, QProcess &, XDisplay::WindowId window) {
                                   x.typeQuitInto(window);
                               }},
                      QuitCase{"Terminated", 0x03,
                               [](XDisplay &, XState &, QProcess &studio, XDisplay::WindowId) { studio.terminate(); }}),
    [](const ::testing::TestParamInfo<QuitCase> &info) { return std::string(info.param.name); });

} // namespace
