/*
 * Drives the real studio program for the program-level tests. The constructor writes a known
 * pairing secret into a temporary home. start() then launches the program against that home on the
 * test's X server and waits for its window and its link port. After that, the pointer and keyboard
 * helpers act on the window through xdotool, with window coordinates shifted by the standard frame
 * on the way. Waiting and pausing run the event loop, so the fake phone keeps answering meanwhile.
 * On destruction the left button is let go and a program still running is killed.
 */
#include "tests/program/studio_program.h"

#include "tests/support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QPixmap>
#include <QScreen>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

namespace vorlane::test {

using namespace std::chrono_literals;

// A column qualifies by its total of matching pixels inside the area, at least fillHeight, so a
// text stroke shorter than 24 rows does not. The first qualifying column is extended right while
// its neighbours qualify too. The point returned is the middle of that run, half the fill height
// below the topmost matching pixel in that column.
std::optional<QPoint> filledButtonIn(const QImage &shot, const QRect &area)
{
    constexpr QRgb primary = 0xFF82D3E1;
    constexpr int fillHeight = 24;
    const auto isPrimary = [&](int x, int y) {
        const QRgb p = shot.pixel(x, y);
        // Each channel may differ from the primary colour by at most 2.
        return std::abs(qRed(p) - qRed(primary)) <= 2 && std::abs(qGreen(p) - qGreen(primary)) <= 2
               && std::abs(qBlue(p) - qBlue(primary)) <= 2;
    };
    const auto filledRows = [&](int x) {
        int rows = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            rows += isPrimary(x, y);
        return rows;
    };
    int left = area.left();
    while (left <= area.right() && filledRows(left) < fillHeight)
        ++left;
    // No column in the area qualifies, so there is no button.
    if (left > area.right())
        return std::nullopt;
    int right = left;
    // right stops at area.right(), so right + 1 never leaves the area.
    while (right < area.right() && filledRows(right + 1) >= fillHeight)
        ++right;
    // Example: a run from column 100 to 140 gives x 120; if its first primary row is 300, the
    // result is (120, 312).
    const int x = (left + right) / 2;
    int top = area.top();
    while (!isPrimary(x, top))
        ++top;
    return QPoint(x, top + fillHeight / 2);
}

// TCP is checked before UDP, so when both ports are held, the TCP sentence is the one returned.
// Both sockets close as they leave scope, freeing the ports again before the studio starts.
QString portTaken(quint16 udpPort, quint16 tcpPort)
{
    const auto taken = [](const char *kind, quint16 port) {
        return QStringLiteral("%1 port %2 is taken by another program on this machine (a studio already running?)")
            .arg(QLatin1String(kind))
            .arg(port);
    };
    QTcpServer tcp;
    if (!tcp.listen(QHostAddress::AnyIPv4, tcpPort))
        return taken("TCP", tcpPort);
    QUdpSocket udp;
    // DontShareAddress makes the bind fail when another socket holds the port, instead of sharing
    // it.
    if (!udp.bind(QHostAddress::AnyIPv4, udpPort, QAbstractSocket::DontShareAddress))
        return taken("UDP", udpPort);
    return {};
}

StudioProgram::StudioProgram()
    : StudioProgram(QStringLiteral(VORLANE_STUDIO_PROGRAM))
{
}

StudioProgram::StudioProgram(QString program)
    : program_(std::move(program))
{
    // The secret goes to data/Vorlane/VorlaneStudio/link_secret in the temporary home; start()
    // points XDG_DATA_HOME at that home's data directory, which is how the program finds it. If
    // the file cannot be opened, nothing is written.
    const QString directory = home_.filePath(QStringLiteral("data/Vorlane/VorlaneStudio"));
    QDir().mkpath(directory);
    QFile file(directory + QStringLiteral("/link_secret"));
    if (file.open(QIODevice::WriteOnly))
        file.write(secret);
}

StudioProgram::~StudioProgram()
{
    // Letting go of the button first keeps a drag left open by dragWithoutDrop from leaving it
    // down in the X server; release() does nothing when no program was started.
    release();
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QString StudioProgram::start()
{
    if (!display_.isOpen())
        return QStringLiteral("no X server; run this test through scripts/with-xvfb.sh");
    if (const QString taken = portTaken(); !taken.isEmpty())
        return taken;
    // Watching starts before the process does, so the creation and first mapping of the studio's
    // windows are already queued for geometryWhenMapped().
    display_.watchTopLevels();
    process_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Data and config homes inside the temporary directory keep the program's stored state apart
    // from the machine's, and the xcb platform makes its window an X window that display_ can
    // find.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_->setProcessEnvironment(environment);
    // Without a log file both channels go to the test's output; with one, only standard output
    // does and standard error goes to the file.
    if (logFile_.isEmpty()) {
        process_->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process_->setStandardErrorFile(logFile_);
    }
    if (openFileLimit_) {
        // The modifier runs in the child before the program is executed. The soft limit is capped
        // at the hard one, because setrlimit rejects a soft limit above it. Example: asking for
        // 1024 with a hard limit of 524288 gives 1024; asking for 1000000 with a hard limit of
        // 4096 gives 4096.
        process_->setChildProcessModifier([soft = *openFileLimit_] {
            rlimit limit{};
            if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
                limit.rlim_cur = std::min<rlim_t>(soft, limit.rlim_max);
                setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
    }
    process_->start(program_, {});
    // Anything from here on is a fault of the studio, not of the machine the test runs on.
    const auto failed = [](const QString &reason) {
        ADD_FAILURE() << reason.toStdString();
        return reason;
    };
    if (!process_->waitForStarted(10000))
        return failed(QStringLiteral("the studio did not start"));
    // window_ is updated on every poll, so a window found before it reached its frame is kept as
    // well. The wait also ends once the process has exited.
    const bool shown = waitFor([this] {
        const std::optional<XDisplay::WindowId> found = display_.findWindow("Vorlane Studio");
        window_ = found.value_or(0);
        return (found && display_.geometry(*found) == standardFrame) || process_->state() == QProcess::NotRunning;
    });
    // Checked before shown: a program that exits also ends the wait with true, and must be
    // reported as ended.
    if (process_->state() == QProcess::NotRunning)
        return failed(QStringLiteral("the studio ended before its window came up"));
    if (!shown)
        return failed(QStringLiteral("the studio's window did not come up at its standard frame"));
    // The link listens once the secret is known; a connection that is accepted tells.
    const bool listening = waitFor([] {
        // Each attempt uses a fresh socket with a 200 ms connect timeout, repeated within
        // waitFor's default ten seconds; the socket closes as it leaves scope.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, linkPort);
        return probe.waitForConnected(200);
    });
    if (!listening)
        return failed(QStringLiteral("nothing listens on TCP %1").arg(linkPort));
    pause(300ms); // let the probe's closed connection pass
    return {};
}

// Needs a started program. Returns false if it has not ended within ten seconds; the destructor
// then kills it.
bool StudioProgram::quit()
{
    display_.requestClose(window_);
    return process_->waitForFinished(10000);
}

bool StudioProgram::linkPhone(const QString &device)
{
    return phone_.link(linkPort, QString::fromLatin1(secret), device);
}

QPoint StudioProgram::onScreen(QPoint position) const
{
    // Example: (120, 300) in the window becomes (530, 490) on the screen.
    return position + QPoint(standardFrame.x, standardFrame.y);
}

void StudioProgram::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // A tool that hangs past five seconds or exits non-zero adds a non-fatal failure; the test
    // goes on.
    if (!tool.waitForFinished(5000) || tool.exitCode() != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString() << " failed";
}

void StudioProgram::moveTo(QPoint position)
{
    const QPoint at = onScreen(position);
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    // Lets the studio handle the motion before the next step.
    pause(30ms);
}

void StudioProgram::click(QPoint position)
{
    moveTo(position);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    pause(100ms);
}

void StudioProgram::doubleClick(QPoint position)
{
    moveTo(position);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    pause(100ms);
}

void StudioProgram::dragWithoutDrop(QPoint from, QPoint to, int steps)
{
    moveTo(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    pause(50ms);
    // Example: from (0, 0) to (100, 0) in 20 steps moves 5 pixels a step, and step 20 lands on to
    // exactly. With 0 steps the button is pressed and the pointer stays at from.
    for (int step = 1; step <= steps; ++step) {
        moveTo(from + (to - from) * step / steps);
        pause(20ms);
    }
    pause(100ms);
}

void StudioProgram::drag(QPoint from, QPoint to, int steps)
{
    dragWithoutDrop(from, to, steps);
    release();
}

void StudioProgram::release()
{
    // Without a started program there is nothing to release into, so the destructor of an unused
    // harness runs no xdotool.
    if (!process_)
        return;
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    pause(100ms);
}

void StudioProgram::typeText(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    pause(100ms);
}

void StudioProgram::key(const QString &keys)
{
    xdotool({QStringLiteral("key"), keys});
    pause(100ms);
}

QImage StudioProgram::screenshot()
{
    // Grabs window_, which stays 0 until start() has found the window.
    return display_.grab(window_);
}

QImage StudioProgram::screenshotWithDialogs()
{
    const XDisplay::Geometry frame = standardFrame;
    // Window id 0 makes Qt grab the whole screen, cut to the frame's rectangle, so windows lying
    // over the studio there are included.
    return QGuiApplication::primaryScreen()->grabWindow(0, frame.x, frame.y, frame.width, frame.height).toImage();
}

void StudioProgram::save(const QImage &image, const QString &name)
{
    const QString directory = QStringLiteral(VORLANE_SCREENSHOT_DIR);
    QDir().mkpath(directory);
    image.save(directory + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool StudioProgram::waitFor(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
    // Returns whether the condition held before the deadline.
    return runUntil(condition, deadline);
}

void StudioProgram::pause(std::chrono::milliseconds duration)
{
    runFor(duration);
}

} // namespace vorlane::test
