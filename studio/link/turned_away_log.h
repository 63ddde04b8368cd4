#pragma once

#include "studio/link/peer_address.h"

#include <QObject>

#include <array>
#include <chrono>
#include <cstddef>
#include <unordered_set>

class QTimer;

namespace vorlane {

// What the log says about connections that the link turned away or that failed their hello. The first of a quiet
// spell gets a line of its own; whatever follows within the interval is counted and told in one summary at its
// end, and so on while they keep coming. A flood of strangers costs the log one line every few seconds, however
// fast it comes.
class TurnedAwayLog : public QObject {
    Q_OBJECT
public:
    enum class Reason {
        refusedAtOnce,   // its address is held back
        closedForRoom,   // it waited for its hello and was closed to make room for another
        outOfTime,       // no hello in time
        failedHello,     // it ended, broke, or its first line was not a passing hello
        addressHeldBack, // not a connection: an address began a penalty
        outOfDescriptors // not a connection: the listener paused for want of descriptors
    };

    explicit TurnedAwayLog(std::chrono::milliseconds interval, QObject *parent = nullptr);

    // Notes one event from the address (none for the listener's pauses); logLine writes its own line when it is
    // the first of a quiet spell, and is not called otherwise.
    template <typename LogLine>
    void note(Reason reason, const PeerAddress *peer, LogLine &&logLine)
    {
        if (startSpell()) {
            logLine();
            return;
        }
        count(reason, peer);
    }

private:
    static constexpr std::size_t reasons = std::size_t(Reason::outOfDescriptors) + 1;
    // The addresses counted for one summary; beyond this many it says "more than".
    static constexpr std::size_t mostAddresses = 4096;

    bool startSpell();
    void count(Reason reason, const PeerAddress *peer);
    void summarise();

    QTimer *spell_;
    std::array<std::size_t, reasons> counts_{};
    std::unordered_set<PeerAddress> addresses_;
    bool moreAddresses_ = false;
};

} // namespace vorlane
