#pragma once

#include "studio/platform/channel_value.h"
#include "studio/platform/one_shot.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>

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
}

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
// channel name. A call reaches its handler as a later event of the loop, and the answer reaches
// the caller as a later event again, never inside the caller's own stack.
class ChannelMessenger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The messenger shared by the application and its host.
    static ChannelMessenger &instance();

    // Registers the handler of a channel, replacing any earlier one; an empty handler removes it.
    void setMethodCallHandler(const QString &channel, MethodCallHandler handler);

    // The awaitable answer of one call. It throws PlatformException or MissingPluginException
    // where the call failed.
    class Answer;
    Answer send(const QString &channel, MethodCall call);

private:
    QHash<QString, MethodCallHandler> handlers_;
};

namespace detail {

// One call's outcome. It resumes its caller through the application object, not the messenger,
// which may be gone by the time the host answers.
struct PendingAnswer {
    PendingAnswer(QString channel, QString method);
    QString channel;
    QString method;
    OneShot<ChannelValue> outcome;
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
    OneShot<ChannelValue>::Awaiter awaiter_;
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
