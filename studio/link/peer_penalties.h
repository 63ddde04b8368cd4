#pragma once

#include "studio/link/peer_address.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <unordered_map>

namespace vorlane {

// Which addresses the link refuses at once, before it makes anything for their connections: those whose
// connections keep ending without a hello (closed to make room for others, or out of time). A stranger who floods
// the link with silent connections from a few addresses is held back after a couple of them, and so cannot keep
// renewing every place where a hello may wait; the phone's own connections get through meanwhile.
//
// A penalty lifts by itself. Each one that follows soon after the last is twice as long, up to a longest, and an
// address that has stayed clean for that longest penalty starts over. An address that has passed a hello is
// forgiven and never held back again in this run: whoever holds the secret is not a stranger.
class PeerPenalties {
public:
    using Clock = std::chrono::steady_clock;

    struct Rules {
        // Connections ending without a hello before an address is held back.
        int strikes = 2;
        std::chrono::milliseconds firstPenalty{2'000};
        std::chrono::milliseconds longestPenalty{64'000};
        // Addresses remembered at once; a stranger with more addresses than this goes unpunished for the rest,
        // and meets only the bounds on waiting connections.
        std::size_t mostRemembered = 4096;
    };

    explicit PeerPenalties(Rules rules) : rules_(rules) {}

    // Whether a connection from the address is refused now.
    bool refuses(const PeerAddress &address, Clock::time_point now) const;
    // A connection from the address ended without its hello. Answers the penalty that this begins, or zero.
    std::chrono::milliseconds strike(const PeerAddress &address, Clock::time_point now);
    // The address passed a hello.
    void forgive(const PeerAddress &address);

    // Addresses with a record, held back or not.
    std::size_t remembered() const { return records_.size(); }

private:
    struct Record {
        int strikes = 0;
        int penalties = 0;             // in a row, each following the last within longestPenalty
        Clock::time_point until;       // the end of the current or last penalty
        Clock::time_point lastStrike;
    };

    bool isForgotten(const Record &record, Clock::time_point now) const;
    bool isForgiven(const PeerAddress &address) const;
    void forgetStale(Clock::time_point now);

    Rules rules_;
    std::unordered_map<PeerAddress, Record> records_;
    // The addresses that passed a hello, most recent last; a few are enough (phones the user owns).
    std::deque<PeerAddress> forgiven_;
};

} // namespace vorlane
