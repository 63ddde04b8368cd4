#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vorlane::test {

// Strangers on the network who open connections to the studio's link as fast as they can and never say a word,
// from several addresses in turn, on one or more threads of their own (generators, each with its share of the
// addresses and of the connections held). The connections are made without waiting for them (non-blocking), and
// those that the studio closes are let go at once.
class ConnectionFlood {
public:
    enum class Mode {
        // Keeps opening: at the most it holds, it lets its oldest connection go to make another.
        renew,
        // Opens until it holds the most it may, and then only to replace those that the studio closed.
        hold,
    };

    ConnectionFlood(std::vector<std::string> sources, quint16 port, std::size_t mostOpen, Mode mode,
                    std::size_t generators = 1);
    ConnectionFlood(const ConnectionFlood &) = delete;
    ConnectionFlood &operator=(const ConnectionFlood &) = delete;
    ~ConnectionFlood();

    void start();
    // Stops and closes every connection it holds (with a reset).
    void stop();

    // Connections started so far, and of those, how many the studio closed or refused.
    std::uint64_t opened() const { return opened_; }
    std::uint64_t closedByStudio() const { return closedByStudio_; }
    // Connections that it could not even start (no port or descriptor left on this side).
    std::uint64_t failedToStart() const { return failedToStart_; }

private:
    void run(std::vector<std::string> sources, std::size_t mostOpen);

    std::vector<std::string> sources_;
    quint16 port_;
    std::size_t mostOpen_;
    Mode mode_;
    std::size_t generators_;
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> opened_{0};
    std::atomic<std::uint64_t> closedByStudio_{0};
    std::atomic<std::uint64_t> failedToStart_{0};
    std::vector<std::thread> threads_;
};

} // namespace vorlane::test
