#pragma once

#include <chrono>

namespace vorlane {

// The waits of the phone link. The defaults are the studio's; tests shorten them.
struct LinkTimings {
    // From accepting a connection until its first line (the hello) must be complete.
    std::chrono::milliseconds helloTimeout{10'000};
    // From the flush of a request until its reply must have arrived.
    std::chrono::milliseconds replyTimeout{5'000};
    // Between two pings while a phone is linked.
    std::chrono::milliseconds pingInterval{5'000};
    // After the unlink line, so that it reaches the phone before the socket closes.
    std::chrono::milliseconds unlinkPause{150};
    // After the listener has failed to accept a connection (the studio is out of file descriptors, say), before it
    // tries again.
    std::chrono::milliseconds acceptRetry{1'000};
    // How long an address whose connections keep ending without a hello is refused at first; each penalty that
    // follows soon after is twice as long, up to the longest.
    std::chrono::milliseconds firstPenalty{2'000};
    std::chrono::milliseconds longestPenalty{64'000};
    // The log tells of turned-away connections at most once per interval, in a summary.
    std::chrono::milliseconds reportInterval{5'000};
};

} // namespace vorlane
