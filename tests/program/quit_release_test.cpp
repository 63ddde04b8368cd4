// The studio program lets go of everything the phone holds down when it quits, however it is
// made to quit: its window closed, Quit chosen, or the system's request to end (SIGTERM). A key
// left down in the X server would otherwise repeat in whatever application has the focus.
//
// Runs under a private X server, in a network namespace of its own where one can be made (the
// studio binds its fixed ports 47820 and 47822).

#include "tests/program/studio_program.h"
#include "tests/program/x_display.h"
#include "tests/support/datagrams.h"

#include <QByteArray>
#include <QProcess>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Last: X11's macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

namespace {

using namespace std::chrono_literals;

using vorlane::test::StudioProgram;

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
        ASSERT_TRUE(x_.isOpen()) << "no X server; run this test through scripts/with-xvfb.sh";
        ASSERT_FALSE(x_.anyKeyDown());
    }

    void send(const QByteArray &datagram)
    {
        ASSERT_EQ(phone_.writeDatagram(datagram, QHostAddress::LocalHost, StudioProgram::receiverPort),
                  datagram.size());
    }

    StudioProgram studio_;
    XState x_;
    QUdpSocket phone_;
};

TEST_P(QuitReleaseTest, NothingStaysDownAfterTheStudioHasQuit)
{
    if (const QString reason = studio_.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // A phone that passed the link's hello, so that its datagrams count.
    ASSERT_TRUE(studio_.linkPhone());
    ASSERT_TRUE(phone_.bind(QHostAddress::LocalHost, 0));

    // The phone holds B (with the case's modifiers), Mute and the left button.
    const int b = KEY_B + 8;
    send(vorlane::test::report(GetParam().modifiers, {0x05}));
    send(vorlane::test::consumer(0xE2));
    send(vorlane::test::bytes({5, 1, 1}));
    ASSERT_TRUE(StudioProgram::waitFor(
        [&] { return x_.isKeyDown(b) && x_.isKeyDown(KEY_MUTE + 8) && x_.buttonsDown() != 0; }))
        << "the phone's key, media key and button did not go down";

    QProcess &process = studio_.process();
    GetParam().quit(studio_.display(), x_, process, studio_.window());
    ASSERT_TRUE(process.waitForFinished(10000)) << "the studio did not quit";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The server may read the studio's last requests a moment after the process has gone.
    EXPECT_TRUE(StudioProgram::waitFor([&] { return !x_.anyKeyDown() && x_.buttonsDown() == 0; }, 5s))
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
