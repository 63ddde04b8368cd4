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

PendingAnswer::PendingAnswer(QString channel, QString method)
    : channel(std::move(channel))
    , method(std::move(method))
    , outcome(QCoreApplication::instance())
{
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
        if (pending->outcome.isSettled())
            return;
        qCWarning(lcChannel) << "call" << pending->method << "on" << pending->channel << "was never answered";
        pending->outcome.fail(std::make_exception_ptr(PlatformException(
            QStringLiteral("no_answer"), QStringLiteral("the host did not answer the call"))));
    }
};

void warnIfAnsweredBefore(bool taken, const detail::PendingAnswer &pending)
{
    if (!taken)
        qCWarning(lcChannel) << "call" << pending.method << "on" << pending.channel << "answered more than once";
}

std::exception_ptr missingPlugin(const detail::PendingAnswer &pending)
{
    return std::make_exception_ptr(MissingPluginException(pending.method, pending.channel));
}

} // namespace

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
    auto pending = std::make_shared<detail::PendingAnswer>(channel, call.method);

    // The handler is looked up when the call arrives, as a later event of the loop.
    QMetaObject::invokeMethod(
        this,
        [this, pending, call = std::move(call)] {
            // A copy: the handler may replace or remove itself while it answers.
            const MethodCallHandler handler = handlers_.value(pending->channel);
            if (!handler) {
                pending->outcome.fail(missingPlugin(*pending));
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
