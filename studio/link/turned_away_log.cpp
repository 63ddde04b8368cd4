/*
 * Rate-limits the log of turned-away connections by using one single-shot timer as a "spell". The
 * header's note() calls startSpell(): if no spell is running, the timer starts and the caller
 * writes its own line; otherwise count() tallies the event by reason and remembers a bounded set
 * of distinct peers. When the timer fires, summarise() writes one line for everything counted,
 * clears the tallies and restarts the timer. A spell in which nothing was counted ends there, so
 * the next event again gets its own line.
 */
#include "studio/link/turned_away_log.h"

#include "studio/link/link_logging.h"

#include <QStringList>
#include <QTimer>

namespace vorlane {

namespace {

// "1 connection", "2 connections"; "1 address", "3 addresses".
QString counting(std::size_t count, const char *noun)
{
    const QString singular = QLatin1String(noun);
    // "address" ends in s and becomes "addresses"; "connection" and "pause" just take an s.
    const QString plural = singular + (singular.endsWith(QLatin1Char('s')) ? QStringLiteral("es") : QStringLiteral("s"));
    // Zero takes the plural, as in "0 addresses".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

} // namespace

TurnedAwayLog::TurnedAwayLog(std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent)
    , spell_(new QTimer(this))
{
    // Single-shot, so an active timer is what marks a spell under way.
    spell_->setSingleShot(true);
    spell_->setInterval(interval);
    connect(spell_, &QTimer::timeout, this, &TurnedAwayLog::summarise);
}

bool TurnedAwayLog::startSpell()
{
    // False while a spell runs tells note() to count the event instead of logging it.
    if (spell_->isActive())
        return false;
    spell_->start();
    return true;
}

void TurnedAwayLog::count(Reason reason, const PeerAddress *peer)
{
    ++counts_[std::size_t(reason)];
    // A listener pause has no peer; once the set has overflowed, addresses are no longer tracked.
    if (!peer || moreAddresses_)
        return;
    // At the limit a repeat of a known address changes nothing, but a new one sets the "more than"
    // flag.
    if (addresses_.size() < mostAddresses)
        addresses_.insert(*peer);
    else if (!addresses_.contains(*peer))
        moreAddresses_ = true;
}

void TurnedAwayLog::summarise()
{
    const auto counted = [this](Reason reason) { return counts_[std::size_t(reason)]; };
    // Only the first four reasons are connections; held-back addresses and descriptor pauses are
    // reported as parts of their own.
    const std::size_t connections = counted(Reason::refusedAtOnce) + counted(Reason::closedForRoom)
                                    + counted(Reason::outOfTime) + counted(Reason::failedHello);
    // No restart here, so the spell ends.
    if (connections == 0 && counted(Reason::addressHeldBack) == 0 && counted(Reason::outOfDescriptors) == 0)
        return; // a quiet spell ends; the next event gets its own line again

    QStringList parts;
    if (connections > 0) {
        QStringList kinds;
        const auto kind = [&](Reason reason, const char *text) {
            if (counted(reason) > 0)
                kinds << QStringLiteral("%1 %2").arg(counted(reason)).arg(QLatin1String(text));
        };
        kind(Reason::refusedAtOnce, "refused at once");
        kind(Reason::closedForRoom, "closed to make room");
        kind(Reason::outOfTime, "without a hello in time");
        kind(Reason::failedHello, "with a failed hello");
        // For example, 3 refused at once and 2 failed hellos from 2 peers give "5 connections from
        // 2 addresses turned away (3 refused at once, 2 with a failed hello)".
        parts << QStringLiteral("%1 from %2%3 turned away (%4)")
                     .arg(counting(connections, "connection"),
                          moreAddresses_ ? QStringLiteral("more than ") : QString(),
                          counting(addresses_.size(), "address"), kinds.join(QStringLiteral(", ")));
    }
    if (counted(Reason::addressHeldBack) > 0)
        parts << counting(counted(Reason::addressHeldBack), "address") + QStringLiteral(" held back");
    if (counted(Reason::outOfDescriptors) > 0)
        parts << counting(counted(Reason::outOfDescriptors), "pause") + QStringLiteral(" for want of file descriptors");
    // The interval is shown in seconds, so 2500 ms prints as 2.5.
    qCInfo(lcLink).noquote() << QStringLiteral("in the last %1 s: %2")
                                    .arg(double(spell_->interval()) / 1000.0)
                                    .arg(parts.join(QStringLiteral("; ")));

    // Cleared before the restart, so each summary covers only its own interval.
    counts_ = {};
    addresses_.clear();
    moreAddresses_ = false;
    spell_->start(); // they may keep coming: the next ones are summarised too
}

} // namespace vorlane
