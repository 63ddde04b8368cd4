// The real program keeps the phone link open to the phone while strangers on the network hold connections to it
// that never say their hello. The screenshot of the linked studio is saved for a person to look at.
#include "tests/program/studio_program.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vorlane::test::StudioProgram;

// How long the studio waits for a connection's hello before it closes it.
constexpr std::chrono::milliseconds helloTimeout = 10s;

// Connections to the studio's link that a stranger makes and then leaves silent. Those the studio has closed are
// let go as the stranger goes on, so that the test itself needs few descriptors.
class IdleConnections {
public:
    IdleConnections() = default;
    IdleConnections(const IdleConnections &) = delete;
    IdleConnections &operator=(const IdleConnections &) = delete;
    ~IdleConnections()
    {
        for (const int descriptor : open_)
            abort(descriptor);
    }

    // Makes one more connection from the source address; the reason it could not, or an empty text.
    std::string open(const char *source)
    {
        const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (descriptor < 0)
            return std::string("no socket: ") + std::strerror(errno);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(StudioProgram::linkPort);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        pollfd writable{descriptor, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        const bool connected =
            ::bind(descriptor, reinterpret_cast<const sockaddr *>(&from), sizeof from) == 0
            && (::connect(descriptor, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0
                || (errno == EINPROGRESS && ::poll(&writable, 1, 2000) == 1))
            && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        if (!connected) {
            ::close(descriptor);
            return std::string("no connection from ") + source + " within 2 s";
        }
        open_.push_back(descriptor);
        return {};
    }

    // Lets go of the connections that the studio has closed, and tells how many are left.
    std::size_t stillOpen()
    {
        std::vector<pollfd> watched;
        for (const int descriptor : open_)
            watched.push_back({descriptor, POLLIN, 0}); // nothing comes on a silent connection but its end
        if (::poll(watched.data(), watched.size(), 0) > 0) {
            open_.clear();
            for (const pollfd &connection : watched) {
                if (connection.revents != 0)
                    abort(connection.fd);
                else
                    open_.push_back(connection.fd);
            }
        }
        return open_.size();
    }

private:
    // Closes with a reset, so that the studio's end does not linger on after the close with the addresses and ports
    // of a connection that a later one may happen to use again.
    static void abort(int descriptor)
    {
        const linger now{1, 0};
        ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::close(descriptor);
    }

    std::vector<int> open_;
};

// The number of files the process has open.
int openFiles(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                      QDir::System).size());
}

// The soft limit on the process's open files, from the "Max open files" line of its limits; 0 when unknown.
int openFileLimit(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max open files"))
            return line.mid(int(qstrlen("Max open files"))).simplified().split(' ').value(0).toInt();
    }
    return 0;
}

TEST(PhoneLinkProgramTest, PhoneLinksWhileStrangersHoldThousandsOfSilentConnections)
{
    StudioProgram studio;
    studio.limitOpenFiles(1024);
    // One line per closed connection would bury the rest of the log.
    qputenv("QT_LOGGING_RULES", "vorlane.link.info=false");
    const QString reason = studio.start();
    qunsetenv("QT_LOGGING_RULES");
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    studio.layers().add(R"({"schemaVersion":2,"id":"media","displayName":"Media","columns":2,"rows":1,"keys":[]})");

    const qint64 pid = studio.process().processId();
    const int limit = openFileLimit(pid);
    ASSERT_GT(limit, 0);
    const int atRest = openFiles(pid);
    ASSERT_GT(atRest, 0);

    // The phone is 127.0.0.1; the strangers are 127.0.0.2 with 1,100 connections and twenty addresses after it
    // with 200 each, more addresses than the studio keeps places for.
    struct Stranger {
        std::string address;
        int connections;
    };
    std::vector<Stranger> strangers{{"127.0.0.2", 1100}};
    for (int host = 3; host < 23; ++host)
        strangers.push_back({"127.0.0." + std::to_string(host), 200});

    IdleConnections idle;
    int mostOpen = atRest;
    // The stranger keeps fewer connections that the studio has not accepted yet than its backlog holds (50):
    // beyond that, the system drops them for another try a second later, which would measure the system, not the
    // studio. The studio's own count of open files tells how many it holds.
    const auto keepUp = [&] {
        const QDeadlineTimer patience(5s);
        for (;;) {
            const int studioOpen = openFiles(pid);
            mostOpen = std::max(mostOpen, studioOpen);
            if (int(idle.stillOpen()) < studioOpen - atRest + 30)
                return true;
            if (patience.hasExpired())
                return false;
            QThread::msleep(1);
        }
    };
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    for (const Stranger &stranger : strangers) {
        for (int made = 0; made < stranger.connections; ++made) {
            const std::string problem = idle.open(stranger.address.c_str());
            ASSERT_EQ(problem, "") << "connection " << made << " from " << stranger.address;
            ASSERT_TRUE(keepUp()) << "the studio took no more connections after " << made << " from "
                                  << stranger.address << "; it has " << openFiles(pid) << " files open";
        }
    }
    const auto flooding = std::chrono::milliseconds(sinceFirst.elapsed());
    // The proof needs time left before the first of them could have been closed for want of a hello.
    ASSERT_LT(flooding, helloTimeout - 2s) << "the strangers' connections took too long to make";

    // The phone gets through while every stranger's connection is still inside its hello time.
    ASSERT_TRUE(studio.linkPhone()) << "the phone did not get through";
    const auto linked = std::chrono::milliseconds(sinceFirst.elapsed());
    EXPECT_LT(linked, helloTimeout) << "the phone linked only after a stranger's hello time could have run out ("
                                    << flooding.count() << " ms for the strangers, " << linked.count()
                                    << " ms until the phone was linked)";
    mostOpen = std::max(mostOpen, openFiles(pid));

    // The strangers cost the studio a few dozen descriptors at most, far below its limit.
    EXPECT_LE(mostOpen, atRest + 100) << "at rest " << atRest;
    EXPECT_LT(mostOpen, limit / 4);

    // The linked studio works as usual: it reads the phone's layers and shows them.
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        const std::vector<QString> commands = studio.phone().commands();
        return std::find(commands.begin(), commands.end(), QStringLiteral("listLayers")) != commands.end();
    }));
    StudioProgram::pause(500ms);
    StudioProgram::save(studio.screenshot(), QStringLiteral("phone-linked-past-silent-connections"));
    EXPECT_TRUE(studio.phone().isConnected());
    EXPECT_TRUE(studio.quit());
}

} // namespace
