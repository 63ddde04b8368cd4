#include "studio/platform/method_channel.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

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

namespace detail {

void PendingAnswer::settle(State newState)
{
    state = newState;
    resumeLater();
}

void PendingAnswer::resumeLater()
{
    if (!waiter || state == State::waiting)
        return;
    auto handle = std::exchange(waiter, nullptr);
    // The caller resumes on a later turn of the loop, never inside the host's stack. The
    // application object, not the messenger, carries it: the messenger may be gone by then.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace detail

namespace {

// Answers a call whose handler dropped every copy of its result without answering.
struct UnansweredGuard {
    explicit UnansweredGuard(std::shared_ptr<detail::PendingAnswer> pending) : pending(std::move(pending)) {}
    UnansweredGuard(const UnansweredGuard &) = delete;
    UnansweredGuard &operator=(const UnansweredGuard &) = delete;
    std::shared_ptr<detail::PendingAnswer> pending;
    ~UnansweredGuard()
    {
        if (pending->state != detail::PendingAnswer::State::waiting)
            return;
        qCWarning(lcChannel) << "call" << pending->method << "on" << pending->channel << "was never answered";
        pending->errorCode = QStringLiteral("no_answer");
        pending->errorMessage = QStringLiteral("the host did not answer the call");
        pending->settle(detail::PendingAnswer::State::failed);
    }
};

} // namespace

MethodResult::MethodResult(std::shared_ptr<detail::PendingAnswer> pending)
    : pending_(std::move(pending))
{
}

static bool takeAnswer(detail::PendingAnswer &pending)
{
    if (pending.state == detail::PendingAnswer::State::waiting)
        return true;
    qCWarning(lcChannel) << "call" << pending.method << "on" << pending.channel << "answered more than once";
    return false;
}

void MethodResult::success(ChannelValue value) const
{
    if (!takeAnswer(*pending_))
        return;
    pending_->value = std::move(value);
    pending_->settle(detail::PendingAnswer::State::succeeded);
}

void MethodResult::error(QString code, QString message, ChannelValue details) const
{
    if (!takeAnswer(*pending_))
        return;
    pending_->errorCode = std::move(code);
    pending_->errorMessage = std::move(message);
    pending_->value = std::move(details);
    pending_->settle(detail::PendingAnswer::State::failed);
}

void MethodResult::notImplemented() const
{
    if (!takeAnswer(*pending_))
        return;
    pending_->settle(detail::PendingAnswer::State::notImplemented);
}

ChannelMessenger &ChannelMessenger::instance()
{
    static ChannelMessenger messenger;
    return messenger;
}

void ChannelMessenger::setMethodCallHandler(const QString &channel, MethodCallHandler handler)
{
    if (handler)
        handlers_.insert(channel, std::move(handler));
    else
        handlers_.remove(channel);
}

ChannelMessenger::Answer ChannelMessenger::send(const QString &channel, MethodCall call)
{
    auto pending = std::make_shared<detail::PendingAnswer>();
    pending->channel = channel;
    pending->method = call.method;

    // The handler is looked up when the call arrives, as a later event of the loop.
    QMetaObject::invokeMethod(
        this,
        [this, pending, call = std::move(call)] {
            // A copy: the handler may replace or remove itself while it answers.
            const MethodCallHandler handler = handlers_.value(pending->channel);
            if (!handler) {
                pending->settle(detail::PendingAnswer::State::notImplemented);
                return;
            }
            auto guard = std::make_shared<UnansweredGuard>(pending);
            // The guard lives as long as any copy of the result does.
            MethodResult result(std::shared_ptr<detail::PendingAnswer>(guard, guard->pending.get()));
            guard.reset();
            handler(call, result);
        },
        Qt::QueuedConnection);
    return Answer(std::move(pending));
}

void ChannelMessenger::Answer::await_suspend(std::coroutine_handle<> waiter)
{
    pending_->waiter = waiter;
    pending_->resumeLater();
}

ChannelValue ChannelMessenger::Answer::await_resume()
{
    using State = detail::PendingAnswer::State;
    switch (pending_->state) {
    case State::succeeded:
        return std::move(pending_->value);
    case State::failed:
        throw PlatformException(pending_->errorCode, pending_->errorMessage, pending_->value);
    case State::notImplemented:
    case State::waiting:
        break;
    }
    throw MissingPluginException(pending_->method, pending_->channel);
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
