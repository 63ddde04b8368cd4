/*
 * Keeps a bounded record per address of connections that ended without a hello. strike() counts
 * them, and once rules_.strikes is reached it starts a penalty that refuses() honours until its
 * end. forgive() erases an address's record and adds it to a short list that strike() then
 * ignores.
 */
#include "studio/link/peer_penalties.h"

#include <algorithm>
#include <cstdint>

namespace vorlane {

namespace {

// When forgive() reaches this many addresses, the oldest is dropped, and that address can be
// struck again.
constexpr std::size_t mostForgiven = 16;

} // namespace

bool PeerPenalties::refuses(const PeerAddress &address, Clock::time_point now) const
{
    const auto found = records_.find(address);
    return found != records_.end() && now < found->second.until;
}

std::chrono::milliseconds PeerPenalties::strike(const PeerAddress &address, Clock::time_point now)
{
    if (isForgiven(address))
        return {};
    auto found = records_.find(address);
    if (found == records_.end()) {
        // A full map is swept of stale records first; if none can go, the newcomer is left
        // untracked and gets no penalty.
        if (records_.size() >= rules_.mostRemembered)
            forgetStale(now);
        if (records_.size() >= rules_.mostRemembered)
            return {};
        found = records_.emplace(address, Record{}).first;
    }
    Record &record = found->second;
    // Connections let in before the penalty began may still end badly: that is not a new offence.
    if (now < record.until)
        return {};
    // After a clean spell of longestPenalty the record starts over, so strikes and doubling begin
    // from zero.
    if (isForgotten(record, now))
        record = Record{};
    record.lastStrike = now;
    if (++record.strikes < rules_.strikes)
        return {};
    // With the default rules the second strike gives 2 s, then 4, 8, 16, 32 and 64 s, where it
    // stays; the shift stops at 30, so it cannot overflow.
    const std::chrono::milliseconds doubled = rules_.firstPenalty * (std::int64_t(1) << std::min(record.penalties, 30));
    const std::chrono::milliseconds penalty = std::min(doubled, rules_.longestPenalty);
    record.strikes = 0;
    ++record.penalties;
    record.until = now + penalty;
    return penalty;
}

void PeerPenalties::forgive(const PeerAddress &address)
{
    records_.erase(address);
    if (isForgiven(address))
        return;
    if (forgiven_.size() == mostForgiven)
        forgiven_.pop_front();
    forgiven_.push_back(address);
}

bool PeerPenalties::isForgotten(const Record &record, Clock::time_point now) const
{
    // The clean spell counts from the later of the penalty's end and the last strike.
    return now - std::max(record.until, record.lastStrike) >= rules_.longestPenalty;
}

bool PeerPenalties::isForgiven(const PeerAddress &address) const
{
    return std::find(forgiven_.begin(), forgiven_.end(), address) != forgiven_.end();
}

void PeerPenalties::forgetStale(Clock::time_point now)
{
    std::erase_if(records_, [&](const auto &entry) {
        // Only records whose penalty has ended are swept, so no address that is still held back
        // loses its record.
        return now >= entry.second.until && isForgotten(entry.second, now);
    });
}

} // namespace vorlane
