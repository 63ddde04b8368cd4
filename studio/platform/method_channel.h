#pragma once

#include "studio/platform/channel_value.h"
#include "studio/platform/one_shot.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vorlane {

struct MethodCall {
    QString method;
    ChannelValue arguments;
};

// The host answered a call with an error.
class PlatformException : public std::runtime_error {
public:
    PlatformException(QString code, QString message, ChannelValue details = {});
    const QString &code() const { return code_; }
    const QString &message() const { return message_; }
    const ChannelValue &details() const { return details_; }

private:
    QString code_;
    QString message_;
    ChannelValue details_;
};

// Nobody handles the channel, or the handler does not implement the method.
class MissingPluginException : public std::runtime_error {
public:
    MissingPluginException(const QString &method, const QString &channel);
};

namespace detail {
struct PendingAnswer;
class ChannelTurns;
} // namespace detail

// The host's answer to one call. Copies share one answer: the first of success, error or
// notImplemented counts, and later ones are ignored with a warning. A call whose last copy of the
// result goes away unanswered is answered with the error "no_answer".
class MethodResult {
public:
    explicit MethodResult(std::shared_ptr<detail::PendingAnswer> pending);
    void success(ChannelValue value = {}) const;
    void error(QString code, QString message, ChannelValue details = {}) const;
    void notImplemented() const;

private:
    std::shared_ptr<detail::PendingAnswer> pending_;
};

using MethodCallHandler = std::function<void(const MethodCall &call, const MethodResult &result)>;

// Carries calls from the application to the handlers that the host registers, one handler per
// channel name. Calls and answers take turns of the event loop, in the order they were made: a call
// reaches its handler on a later event of the loop than the one that made it, never inside the
// caller's own stack, and an answer reaches its caller on a later turn of the loop than the one in
// which the handler gave it. A call made as an answer arrives reaches its handler in the same turn,
// so a chain of calls, each waiting for the answer before it, takes one turn per call.
class ChannelMessenger : public QObject {
    Q_OBJECT
public:
    explicit ChannelMessenger(QObject *parent = nullptr);
    // Calls still waiting for their handler fail as if nobody handled the channel; answers still
    // reach their callers.
    ~ChannelMessenger() override;

    // The messenger shared by the application and its host.
    static ChannelMessenger &instance();

    // Registers the handler of a channel, replacing any earlier one; an empty handler removes it.
    void setMethodCallHandler(const QString &channel, MethodCallHandler handler);

    // The awaitable answer of one call. It throws PlatformException or MissingPluginException
    // where the call failed.
    class Answer;
    Answer send(const QString &channel, MethodCall call);

private:
    friend class detail::ChannelTurns;
    struct ChannelHandler {
        QString channel;
        // Shared, so that a handler may replace or remove itself while it answers.
        std::shared_ptr<const MethodCallHandler> handler;
    };

    // Hands a call to its channel's handler.
    void deliver(const std::shared_ptr<detail::PendingAnswer> &pending);
    std::vector<ChannelHandler>::iterator handlerOf(const QString &channel);

    // A few channels at most: a look through them is quicker than hashing the name of each call.
    std::vector<ChannelHandler> handlers_;
    std::shared_ptr<detail::ChannelTurns> turns_;
};

namespace detail {

// Resumes the caller of a call on a later turn of its messenger's queue. The queue outlives the
// messenger for as long as an answer is still to come.
struct ResumeOnChannelTurn {
    std::shared_ptr<ChannelTurns> turns;
    void operator()(std::coroutine_handle<> waiter) const;
};

// One call and its outcome.
struct PendingAnswer {
    PendingAnswer(QString channel, MethodCall call, std::shared_ptr<ChannelTurns> turns);
    QString channel;
    MethodCall call;
    OneShot<ChannelValue, ResumeOnChannelTurn> outcome;
};

} // namespace detail

class ChannelMessenger::Answer {
public:
    explicit Answer(std::shared_ptr<detail::PendingAnswer> pending)
        : pending_(std::move(pending))
        , awaiter_(pending_->outcome.wait())
    {
    }
    bool await_ready() const noexcept { return awaiter_.await_ready(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { awaiter_.await_suspend(waiter); }
    ChannelValue await_resume() { return awaiter_.await_resume(); }

private:
    std::shared_ptr<detail::PendingAnswer> pending_; // keeps the outcome alive while it is awaited
    OneShot<ChannelValue, detail::ResumeOnChannelTurn>::Awaiter awaiter_;
};

// A named channel to the host, like the UI framework's method channel with the standard codec.
class MethodChannel {
public:
    explicit MethodChannel(QString name, ChannelMessenger *messenger = &ChannelMessenger::instance());

    const QString &name() const { return name_; }

    // Calls a method of the host and waits for its answer. Fails with PlatformException when the
    // host answers with an error, and with MissingPluginException when nobody handles the channel
    // or the method is not implemented.
    QCoro::Task<ChannelValue> invokeMethod(QString method, ChannelValue arguments = {}) const;

    // Host side: registers the handler that answers this channel's calls.
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    QString name_;
    ChannelMessenger *messenger_;
};

} // namespace vorlane
