// The real program under floods of connections to its phone link from strangers who never say a word: it keeps
// answering pings, keeps its memory and its log small, and lets the phone link. The figures of each run are
// printed with the test's output.
#include "tests/program/connection_flood.h"
#include "tests/program/studio_program.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vorlane::test::ConnectionFlood;
using vorlane::test::FakePhone;
using vorlane::test::StudioProgram;
using Clock = std::chrono::steady_clock;

// What /proc tells of the studio's process.
class ProcessFigures {
public:
    explicit ProcessFigures(qint64 pid) : pid_(pid) {}

    // Resident memory in MB.
    double residentMegabytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid_));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).simplified().split(' ').value(0).toDouble() / 1024.0;
        }
        return 0;
    }

    // Processor time used so far, user and system.
    std::chrono::milliseconds processorTime() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid_));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        // The command name may hold spaces; the fields after it are counted from its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const long ticks = fields.value(11).toLong() + fields.value(12).toLong(); // utime, stime
        return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
    }

    int openFiles() const
    {
        return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid_))
                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                       .size());
    }

private:
    qint64 pid_;
};

// Someone on the network who pings the studio's input port every 100 ms from an address of its own, on a thread of
// its own, and keeps how long each answer took.
class Pinger {
public:
    explicit Pinger(const char *source)
        : descriptor_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<const sockaddr *>(&from), sizeof from), 0);
        sockaddr_in studio{};
        studio.sin_family = AF_INET;
        studio.sin_port = htons(StudioProgram::receiverPort);
        studio.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(descriptor_, reinterpret_cast<const sockaddr *>(&studio), sizeof studio), 0);
        thread_ = std::thread([this] { run(); });
    }
    Pinger(const Pinger &) = delete;
    Pinger &operator=(const Pinger &) = delete;
    ~Pinger()
    {
        stop();
        ::close(descriptor_);
    }

    void stop()
    {
        running_ = false;
        if (thread_.joinable())
            thread_.join();
    }

    // How long each ping waited for its answer; an unanswered one counts as its whole wait, 2 s.
    std::vector<std::chrono::milliseconds> waits() const
    {
        const std::lock_guard lock(mutex_);
        return waits_;
    }

    static constexpr std::chrono::milliseconds longestWait = 2s;

private:
    void run()
    {
        while (running_) {
            const Clock::time_point sent = Clock::now();
            const char ping = 2;
            ::send(descriptor_, &ping, 1, 0);
            std::chrono::milliseconds waited = longestWait;
            for (;;) {
                const auto left =
                    longestWait - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
                pollfd answer{descriptor_, POLLIN, 0};
                if (left <= 0ms || ::poll(&answer, 1, int(left.count())) != 1)
                    break;
                char reply[32];
                if (::recv(descriptor_, reply, sizeof reply, 0) == 10 && std::string_view(reply, 10) == "VORLANE_OK") {
                    waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
                    break;
                }
            }
            {
                const std::lock_guard lock(mutex_);
                waits_.push_back(waited);
            }
            std::this_thread::sleep_until(sent + 100ms);
        }
    }

    int descriptor_;
    std::atomic<bool> running_{true};
    mutable std::mutex mutex_;
    std::vector<std::chrono::milliseconds> waits_;
    std::thread thread_;
};

int linesIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

std::vector<std::string> addresses(const std::string &prefix, int count)
{
    std::vector<std::string> result;
    for (int host = 1; host <= count; ++host)
        result.push_back(prefix + std::to_string(host));
    return result;
}

// Starts the studio with its log in a file of the test's, with a phone linked and a layer to list.
QString startLinked(StudioProgram &studio, const QString &log)
{
    studio.logTo(log);
    const QString reason = studio.start();
    if (!reason.isEmpty())
        return reason;
    studio.layers().add(R"({"schemaVersion":2,"id":"media","displayName":"Media","columns":2,"rows":1,"keys":[]})");
    EXPECT_TRUE(studio.linkPhone());
    return {};
}

TEST(PhoneLinkProgramTest, StudioStaysResponsiveAndThePhoneLinksDuringAConnectionFlood)
{
    QTemporaryDir directory;
    const QString log = directory.filePath(QStringLiteral("studio.log"));
    StudioProgram studio;
    if (const QString reason = startLinked(studio, log); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const ProcessFigures figures(studio.process().processId());
    const double memoryBefore = figures.residentMegabytes();
    const int linesBefore = linesIn(log);

    // The linked phone is 127.0.0.1, and the flood comes from its address too; the phone that links during the
    // flood is 127.0.0.2; the pings come from 127.0.0.3.
    Pinger pinger("127.0.0.3");
    std::vector<std::string> sources = addresses("127.7.0.", 24);
    sources.push_back("127.0.0.1");
    ConnectionFlood flood(sources, StudioProgram::linkPort, 2000, ConnectionFlood::Mode::renew);
    const Clock::time_point floodStart = Clock::now();
    flood.start();
    double mostMemory = memoryBefore;
    const auto watch = [&](std::chrono::milliseconds duration) {
        const Clock::time_point end = Clock::now() + duration;
        while (Clock::now() < end) {
            StudioProgram::pause(100ms);
            mostMemory = std::max(mostMemory, figures.residentMegabytes());
        }
    };

    watch(3s);
    EXPECT_TRUE(studio.phone().isConnected()) << "the flood closed the linked phone's connection";

    // The same phone's layers, from another address: the studio lists them each time it links.
    FakePhone phone;
    vorlane::test::PhoneLayers layers(phone);
    layers.add(R"({"schemaVersion":2,"id":"media","displayName":"Media","columns":2,"rows":1,"keys":[]})");
    std::vector<std::chrono::milliseconds> linkTimes;
    for (int attempt = 0; attempt < 10; ++attempt) {
        QElapsedTimer linking;
        linking.start();
        const bool linked = phone.link(StudioProgram::linkPort, QString::fromLatin1(StudioProgram::secret),
                                       QStringLiteral("Second phone"), QHostAddress(QStringLiteral("127.0.0.2")));
        linkTimes.push_back(linked ? std::chrono::milliseconds(linking.elapsed()) : std::chrono::milliseconds::max());
        watch(300ms);
    }
    flood.stop();
    const auto flooded = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - floodStart);
    watch(2s);
    pinger.stop();
    const int linesDuring = linesIn(log) - linesBefore;

    const std::vector<std::chrono::milliseconds> waits = pinger.waits();
    const auto slowest = *std::max_element(waits.begin(), waits.end());
    const auto linkedInTime = std::count_if(linkTimes.begin(), linkTimes.end(), [](auto time) { return time < 1s; });
    std::string times;
    for (const auto time : linkTimes)
        times += time == std::chrono::milliseconds::max() ? "failed " : std::to_string(time.count()) + " ms ";
    std::printf("flood: %llu connections in %lld ms (%.0f a second), %llu closed by the studio\n"
                "pings: %zu, slowest answer %lld ms\n"
                "links during the flood: %s\n"
                "memory: %.1f MB before, %.1f MB at most\n"
                "log: %d lines during the flood\n",
                static_cast<unsigned long long>(flood.opened()), static_cast<long long>(flooded.count()),
                double(flood.opened()) * 1000.0 / double(flooded.count()),
                static_cast<unsigned long long>(flood.closedByStudio()), waits.size(),
                static_cast<long long>(slowest.count()), times.c_str(), memoryBefore, mostMemory, linesDuring);

    EXPECT_GT(flood.opened(), 10'000u) << "the flood was too thin to tell anything";
    EXPECT_LT(slowest, 500ms) << "a ping waited for its answer";
    EXPECT_GE(linkedInTime, 9) << "the phone did not get through in time";
    EXPECT_LT(mostMemory - memoryBefore, 150.0) << "the studio's memory grew with the flood";
    EXPECT_LT(linesDuring, 2000) << "the flood filled the studio's log";
    EXPECT_TRUE(phone.isConnected()) << "the last phone's link did not last";
    // The linked studio works as usual: it has read the phone's layers and shows them.
    EXPECT_TRUE(StudioProgram::waitFor([&] {
        const std::vector<QString> commands = phone.commands();
        return std::count(commands.begin(), commands.end(), QStringLiteral("listLayers")) > 0;
    }));
    StudioProgram::pause(500ms);
    StudioProgram::save(studio.screenshot(), QStringLiteral("linked-after-connection-flood"));
    EXPECT_TRUE(studio.quit());
}

TEST(PhoneLinkProgramTest, PhoneThatConnectsAsAConnectionStormBeginsLinksEveryTime)
{
    QTemporaryDir directory;
    StudioProgram studio;
    studio.logTo(directory.filePath(QStringLiteral("studio.log")));
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    // Each round, four generators open silent connections as fast as they can from 252 addresses that the studio
    // has never seen, more than it lets wait, each holding a single place, and the phone connects with its hello
    // from a new address of its own at the same moment: its connection is among the oldest waiting ones while the
    // storm takes every place again and again, and no address has been held back yet.
    constexpr int rounds = 10;
    int linkedRounds = 0;
    std::string outcomes;
    std::uint64_t connections = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string network = "127." + std::to_string(10 + round) + ".";
        std::vector<std::string> strangers;
        for (int part = 0; part < 4; ++part) {
            const std::vector<std::string> some = addresses(network + std::to_string(part) + ".", 63);
            strangers.insert(strangers.end(), some.begin(), some.end());
        }
        ConnectionFlood storm(strangers, StudioProgram::linkPort, 2000, ConnectionFlood::Mode::renew, 4);
        FakePhone phone;
        vorlane::test::PhoneLayers layers(phone);
        QElapsedTimer linking;
        storm.start();
        linking.start();
        const bool linked = phone.link(StudioProgram::linkPort, QString::fromLatin1(StudioProgram::secret),
                                       QStringLiteral("Storm phone"),
                                       QHostAddress(QString::fromStdString(network + "9.1")));
        const qint64 linkTime = linking.elapsed();
        storm.stop();
        connections += storm.opened();
        linkedRounds += linked ? 1 : 0;
        outcomes += linked ? std::to_string(linkTime) + " ms " : std::string("not linked ");
        // The storm's last connections end; the next round begins on a quiet link.
        StudioProgram::pause(200ms);
    }
    std::printf("storms: %llu connections in %d rounds; the phone: %s\n",
                static_cast<unsigned long long>(connections), rounds, outcomes.c_str());

    EXPECT_EQ(linkedRounds, rounds) << "the phone did not link as a storm began: " << outcomes;
    EXPECT_TRUE(studio.quit());
}

TEST(PhoneLinkProgramTest, StudioOutOfFileDescriptorsWaitsWithoutSpinningAndLinksThePhoneOnceTheFloodEnds)
{
    QTemporaryDir directory;
    const QString log = directory.filePath(QStringLiteral("studio.log"));
    StudioProgram studio;
    constexpr int fileLimit = 48;
    studio.limitOpenFiles(fileLimit);
    if (const QString reason = startLinked(studio, log); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const ProcessFigures figures(studio.process().processId());
    const int atRest = figures.openFiles();
    ASSERT_LT(atRest, fileLimit - 8) << "the studio needs more files than the test leaves it";

    // More addresses, each with fewer silent connections than the studio lets wait, than there are descriptors:
    // they take every one, and none of them is closed to make room before the hello time runs out.
    ConnectionFlood flood(addresses("127.8.0.", 16), StudioProgram::linkPort, 200, ConnectionFlood::Mode::hold);
    flood.start();
    ASSERT_TRUE(StudioProgram::waitFor([&] { return figures.openFiles() >= fileLimit; }, 5s))
        << "the flood did not take the studio's descriptors: " << figures.openFiles() << " open";

    const std::chrono::milliseconds busyBefore = figures.processorTime();
    const Clock::time_point windowStart = Clock::now();
    int leastOpen = fileLimit;
    while (Clock::now() - windowStart < 3s) {
        StudioProgram::pause(100ms);
        leastOpen = std::min(leastOpen, figures.openFiles());
    }
    const std::chrono::milliseconds busy = figures.processorTime() - busyBefore;
    const auto window = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - windowStart);

    flood.stop();
    FakePhone phone;
    QElapsedTimer linking;
    linking.start();
    const bool linked = phone.link(StudioProgram::linkPort, QString::fromLatin1(StudioProgram::secret),
                                   QStringLiteral("Second phone"), QHostAddress(QStringLiteral("127.0.0.2")));
    const qint64 linkTime = linking.elapsed();

    std::printf("out of descriptors: %d files at rest, at least %d of %d open for %lld ms, %lld ms of processor "
                "time meanwhile (%.0f %%)\n"
                "flood: %llu connections, %llu closed by the studio\n"
                "the phone linked %lld ms after the flood ended\n",
                atRest, leastOpen, fileLimit, static_cast<long long>(window.count()),
                static_cast<long long>(busy.count()), 100.0 * double(busy.count()) / double(window.count()),
                static_cast<unsigned long long>(flood.opened()),
                static_cast<unsigned long long>(flood.closedByStudio()), static_cast<long long>(linkTime));

    EXPECT_GE(leastOpen, fileLimit - 2) << "the studio was not out of descriptors all along";
    EXPECT_LT(busy * 2, window) << "the studio kept a processor busy while it could not accept";
    EXPECT_TRUE(linked);
    EXPECT_LT(linkTime, 1000) << "the phone linked too late after the flood";
    EXPECT_TRUE(studio.quit());
}

} // namespace
