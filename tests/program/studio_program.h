#pragma once

#include "tests/program/x_display.h"
#include "tests/support/fake_phone.h"
#include "tests/support/phone_layers.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vorlane::test {

// The real studio program on the test's X server (scripts/with-xvfb.sh), in a home of its own whose pairing secret
// the test knows, with a phone on loopback and a real pointer and keyboard driven through xdotool. Positions are in
// the coordinates of the studio's window.
//
// The program binds its fixed ports, so a test runs it in a network namespace of its own
// (scripts/in-private-network.sh); where none could be made and a port is taken, start() says so and the test
// skips.
class StudioProgram {
public:
    static constexpr const char *secret = "0123456789abcdef";
    static constexpr quint16 linkPort = 47822;
    static constexpr quint16 receiverPort = 47820;
    // The window's standard frame, centred in the 1920 by 1080 screen of with-xvfb.sh (there is no window
    // manager, so the frame is the window).
    static constexpr XDisplay::Geometry standardFrame{410, 190, 1100, 700};

    StudioProgram();
    // Another program in the studio's place, for a test of this harness.
    explicit StudioProgram(QString program);
    ~StudioProgram();

    // Runs the program with this soft limit on its open files (as a desktop session usually gives it, 1,024),
    // instead of the test's own. Takes effect at start().
    void limitOpenFiles(quint64 soft) { openFileLimit_ = soft; }
    // Writes the program's log (its standard error) to the file instead of the test's output. Takes effect at
    // start().
    void logTo(QString path) { logFile_ = std::move(path); }

    // Starts the program and waits until its window has its standard frame and the phone link listens. Returns
    // why the test cannot go on, or an empty text. Only a missing X server and a port taken by another program are
    // reasons to skip a test; a studio that does not come up has already failed it here.
    QString start();
    // Closes the window the way a window manager does and waits for the program to end.
    bool quit();
    QProcess &process() { return *process_; }

    XDisplay &display() { return display_; }
    XDisplay::WindowId window() const { return window_; }

    FakePhone &phone() { return phone_; }
    PhoneLayers &layers() { return layers_; }
    // Links the phone with the stored secret and waits until the studio has accepted it.
    bool linkPhone(const QString &device = QStringLiteral("Test phone"));

    // Pointer and keyboard, through xdotool.
    void moveTo(QPoint position);
    void click(QPoint position);
    // Two clicks in quick succession, well within the system's double-click time.
    void doubleClick(QPoint position);
    // Presses at from, moves to to in small steps with pauses (so that a drag starts and follows), and releases.
    void drag(QPoint from, QPoint to, int steps = 20);
    // Presses at from and moves to to, without releasing: the drag stays in progress.
    void dragWithoutDrop(QPoint from, QPoint to, int steps = 20);
    void release();
    void typeText(const QString &text);
    // Key names as xdotool knows them, e.g. "Return", "ctrl+a", "BackSpace".
    void key(const QString &keys);

    // What the window shows now, a question open over it included.
    QImage screenshot();
    // What the screen shows at the window's standard frame: the window with any window of its own over it there (a
    // drop-down's list, say).
    static QImage screenshotWithDialogs();
    // Saves a picture into the build folder's screenshots/ directory for a person to look at.
    static void save(const QImage &image, const QString &name);

    // Runs the event loop (the phone answers meanwhile) until the condition holds or the deadline passes.
    static bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // Runs the event loop for a while.
    static void pause(std::chrono::milliseconds duration);

private:
    void xdotool(const QStringList &arguments);
    QPoint onScreen(QPoint position) const;

    QString program_;
    QTemporaryDir home_;
    XDisplay display_;
    std::unique_ptr<QProcess> process_;
    XDisplay::WindowId window_ = 0;
    std::optional<quint64> openFileLimit_;
    QString logFile_;
    FakePhone phone_;
    PhoneLayers layers_{phone_};
};

// The middle of the leftmost filled button (the theme's primary colour) in an area of a screenshot, or none: the
// first run of columns that hold a tall line of that colour (the strokes of a text in that colour are shorter).
std::optional<QPoint> filledButtonIn(const QImage &shot, const QRect &area);

// Why the studio cannot have its ports on this machine: the first of them that another program holds, in a plain
// sentence; an empty text when both are free. Each is bound the way the studio binds it, and let go at once.
QString portTaken(quint16 udpPort = StudioProgram::receiverPort, quint16 tcpPort = StudioProgram::linkPort);

} // namespace vorlane::test
