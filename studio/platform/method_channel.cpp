#include "studio/platform/method_channel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace vorlane {

Q_LOGGING_CATEGORY(lcChannel, "vorlane.channel")

PlatformException::PlatformException(QString code, QString message, ChannelValue details)
    : std::runtime_error(QStringLiteral("PlatformException(%1, %2, %3)")
                             .arg(code, message, details.toDebugString())
                             .toStdString())
    , code_(std::move(code))
    , message_(std::move(message))
    , details_(std::move(details))
{
}

MissingPluginException::MissingPluginException(const QString &method, const QString &channel)
    : std::runtime_error(QStringLiteral("MissingPluginException(No implementation found for method %1 on channel %2)")
                             .arg(method, channel)
                             .toStdString())
{
}

namespace {

std::exception_ptr missingPlugin(const detail::PendingAnswer &pending)
{
    return std::make_exception_ptr(MissingPluginException(pending.call.method, pending.channel));
}

// Answers a call whose handler dropped every copy of its result without answering.
struct UnansweredGuard {
    explicit UnansweredGuard(std::shared_ptr<detail::PendingAnswer> pending) : pending(std::move(pending)) {}
    UnansweredGuard(const UnansweredGuard &) = delete;
    UnansweredGuard &operator=(const UnansweredGuard &) = delete;
    std::shared_ptr<detail::PendingAnswer> pending;
    ~UnansweredGuard()
    {
        if (pending->outcome.isSettled())
            return;
        qCWarning(lcChannel) << "call" << pending->call.method << "on" << pending->channel << "was never answered";
        pending->outcome.fail(std::make_exception_ptr(PlatformException(
            QStringLiteral("no_answer"), QStringLiteral("the host did not answer the call"))));
    }
};

void warnIfAnsweredBefore(bool taken, const detail::PendingAnswer &pending)
{
    if (!taken)
        qCWarning(lcChannel) << "call" << pending.call.method << "on" << pending.channel << "answered more than once";
}

} // namespace

namespace detail {

// The turns of the event loop on which a messenger's calls reach their handlers and its answers
// reach their callers: one queue, in the order they were made, drained by posted events, one
// pending at a time. A call is handed over by the drain under way or by the next one. An answer is
// handed over by a drain that runs on a later turn of the loop than the one that gave it: a drain
// after the one under way when it was given (whatever that drain posts goes to the loop's next
// turn), or else a drain posted after it was given.
//
// A drain stops after a bounded number of items and leaves the rest to the next turn, so that the
// loop's other work (input, sockets, timers, painting) keeps its turn while many calls are made.
// A loop run inside a drain (a modal dialog of a resumed caller) drains the queue on its own turns.
class ChannelTurns : public QObject, public std::enable_shared_from_this<ChannelTurns> {
public:
    explicit ChannelTurns(ChannelMessenger *messenger) : messenger_(messenger) {}

    // The messenger is going: calls still queued fail as if nobody handled their channel.
    void detach() { messenger_ = nullptr; }

    void call(std::shared_ptr<PendingAnswer> pending)
    {
        items_.push_back({std::move(pending), {}, 0});
        postDrain();
    }

    void resume(std::coroutine_handle<> waiter)
    {
        items_.push_back({nullptr, waiter, runningDrain_ != 0 ? runningDrain_ : drainsPosted_});
        postDrain();
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != DrainEvent::drainType)
            return QObject::event(event);
        const std::uint64_t drain = static_cast<DrainEvent *>(event)->number;
        // What a drain hands over may drop every other owner of the queue.
        const std::shared_ptr<ChannelTurns> self = shared_from_this();
        const std::uint64_t outerDrain = std::exchange(runningDrain_, drain);
        drainPosted_ = false;
        for (std::size_t handled = 0; !items_.empty() && handled < itemsPerTurn; ++handled) {
            if (items_.front().waiter && items_.front().givenIn >= drain)
                break; // given on this turn: on the next one
            Item item = std::move(items_.front());
            items_.pop_front();
            // What is handed over may run a loop of its own before it returns (a resumed caller's modal
            // dialog): the items behind it are then handed over by that loop.
            if (!items_.empty())
                postDrain();
            if (item.waiter)
                item.waiter.resume();
            else if (messenger_)
                messenger_->deliver(item.call);
            else
                item.call->outcome.fail(missingPlugin(*item.call));
        }
        runningDrain_ = outerDrain;
        if (!items_.empty())
            postDrain();
        return true;
    }

private:
    // A call to hand to its handler, or the waiter of an answer with the drain that was under way
    // when the answer was given (or, outside any drain, the last drain posted by then).
    struct Item {
        std::shared_ptr<PendingAnswer> call;
        std::coroutine_handle<> waiter;
        std::uint64_t givenIn;
    };

    struct DrainEvent : QEvent {
        static constexpr QEvent::Type drainType = QEvent::User;
        explicit DrainEvent(std::uint64_t number) : QEvent(drainType), number(number) {}
        std::uint64_t number;
    };

    // A chain of calls needs two a turn: an answer and the call it leads to.
    static constexpr std::size_t itemsPerTurn = 64;

    void postDrain()
    {
        if (std::exchange(drainPosted_, true))
            return;
        QCoreApplication::postEvent(this, new DrainEvent(++drainsPosted_));
    }

    ChannelMessenger *messenger_;
    std::deque<Item> items_;
    std::uint64_t drainsPosted_ = 0;
    std::uint64_t runningDrain_ = 0; // 0: none
    bool drainPosted_ = false;       // and not yet begun
};

void ResumeOnChannelTurn::operator()(std::coroutine_handle<> waiter) const
{
    turns->resume(waiter);
}

PendingAnswer::PendingAnswer(QString channel, MethodCall call, std::shared_ptr<ChannelTurns> turns)
    : channel(std::move(channel))
    , call(std::move(call))
    , outcome(ResumeOnChannelTurn{std::move(turns)})
{
}

} // namespace detail

MethodResult::MethodResult(std::shared_ptr<detail::PendingAnswer> pending)
    : pending_(std::move(pending))
{
}

void MethodResult::success(ChannelValue value) const
{
    warnIfAnsweredBefore(pending_->outcome.succeed(std::move(value)), *pending_);
}

void MethodResult::error(QString code, QString message, ChannelValue details) const
{
    warnIfAnsweredBefore(pending_->outcome.fail(std::make_exception_ptr(
                             PlatformException(std::move(code), std::move(message), std::move(details)))),
                         *pending_);
}

void MethodResult::notImplemented() const
{
    warnIfAnsweredBefore(pending_->outcome.fail(missingPlugin(*pending_)), *pending_);
}

ChannelMessenger::ChannelMessenger(QObject *parent)
    : QObject(parent)
    , turns_(std::make_shared<detail::ChannelTurns>(this))
{
}

ChannelMessenger::~ChannelMessenger()
{
    turns_->detach();
}

ChannelMessenger &ChannelMessenger::instance()
{
    static ChannelMessenger messenger;
    return messenger;
}

void ChannelMessenger::setMethodCallHandler(const QString &channel, MethodCallHandler handler)
{
    if (const auto found = handlerOf(channel); found != handlers_.end())
        handlers_.erase(found);
    if (handler)
        handlers_.push_back({channel, std::make_shared<const MethodCallHandler>(std::move(handler))});
}

ChannelMessenger::Answer ChannelMessenger::send(const QString &channel, MethodCall call)
{
    // The handler is looked up when the call arrives, on a later event of the loop.
    auto pending = std::make_shared<detail::PendingAnswer>(channel, std::move(call), turns_);
    turns_->call(pending);
    return Answer(std::move(pending));
}

void ChannelMessenger::deliver(const std::shared_ptr<detail::PendingAnswer> &pending)
{
    const auto found = handlerOf(pending->channel);
    if (found == handlers_.end()) {
        pending->outcome.fail(missingPlugin(*pending));
        return;
    }
    // Kept by this call: the handler may replace or remove itself while it answers.
    const std::shared_ptr<const MethodCallHandler> handler = found->handler;
    auto guard = std::make_shared<UnansweredGuard>(pending);
    // The guard lives as long as any copy of the result does.
    MethodResult result(std::shared_ptr<detail::PendingAnswer>(guard, guard->pending.get()));
    guard.reset();
    (*handler)(pending->call, result);
}

std::vector<ChannelMessenger::ChannelHandler>::iterator ChannelMessenger::handlerOf(const QString &channel)
{
    return std::find_if(handlers_.begin(), handlers_.end(),
                        [&](const ChannelHandler &entry) { return entry.channel == channel; });
}

MethodChannel::MethodChannel(QString name, ChannelMessenger *messenger)
    : name_(std::move(name))
    , messenger_(messenger)
{
}

QCoro::Task<ChannelValue> MethodChannel::invokeMethod(QString method, ChannelValue arguments) const
{
    // Copies: the channel object may be gone by the time the answer comes.
    // (GCC 12 destroys some temporaries of a co_await expression twice, so none is made there.)
    ChannelMessenger *messenger = messenger_;
    MethodCall call{std::move(method), std::move(arguments)};
    ChannelMessenger::Answer answer = messenger->send(name_, std::move(call));
    ChannelValue value = co_await answer;
    co_return value;
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    messenger_->setMethodCallHandler(name_, std::move(handler));
}

} // namespace vorlane
