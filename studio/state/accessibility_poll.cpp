/*
 * Turns the host's accessibility answer into a stream of truth values, and sends the request that
 * prompts the user for the permission. Each time the stream's function is given a sink, a polling
 * coroutine is queued on the context's event loop. The coroutine asks the host, adds each answer
 * to the sink and waits the pause after a false answer. It stops once the sink has no listener or
 * an answer is true. askTrusted turns every unclear answer and every failure into true.
 */
#include "studio/state/accessibility_poll.h"

#include "studio/injector/injector_channel.h"
#include "studio/state/microtask.h"
#include "studio/state/state_logging.h"

#include <QCoroTimer>

#include <exception>
#include <memory>

namespace vorlane {

namespace {

// True unless the host plainly answered false.
QCoro::Task<bool> askTrusted(const MethodChannel &channel)
{
    try {
        const QString method = QStringLiteral("accessibilityTrusted");
        auto call = channel.invokeMethod(method);
        const ChannelValue answer = co_await std::move(call);
        // A real truth value is returned as it is. Only a missing or non-boolean answer falls
        // through to the default below.
        if (const std::optional<bool> trusted = answer.toBool())
            co_return *trusted;
        // A null answer is not logged; any other answer that is not a truth value is logged. Both
        // then reach the default of true.
        if (!answer.isNull())
            qCDebug(lcState) << "accessibility answer is not a truth value:" << answer.toDebugString();
    } catch (const std::exception &error) {
        qCDebug(lcState) << "accessibility query failed:" << error.what();
    } catch (...) {
        qCDebug(lcState) << "accessibility query failed";
    }
    // Null, non-boolean and failed answers all end here, and true ends the poll.
    co_return true;
}

// The coroutine takes the channel by value and the sink as a shared pointer, so its frame keeps
// both after the scheduling lambda is gone.
QCoro::Task<> poll(MethodChannel channel, std::chrono::milliseconds pause, std::shared_ptr<StreamSink<bool>> sink)
{
    try {
        while (sink->hasListener()) {
            auto question = askTrusted(channel);
            const bool trusted = co_await std::move(question);
            // The listener may have cancelled while the call was pending. Nothing is added to a
            // sink that has nobody listening.
            if (!sink->hasListener())
                co_return;
            sink->add(trusted);
            if (trusted) {
                // Granted for good: the poll never starts again in this run.
                sink->close();
                co_return;
            }
            auto wait = QCoro::sleepFor(pause);
            co_await std::move(wait);
        }
    } catch (const std::exception &error) {
        qCWarning(lcState) << "accessibility poll ended:" << error.what();
    } catch (...) {
        qCWarning(lcState) << "accessibility poll ended";
    }
}

} // namespace

Stream<bool> accessibilityTrustedStream(MethodChannel channel, std::chrono::milliseconds pause, QObject *context)
{
    return Stream<bool>([channel = std::move(channel), pause, context](std::shared_ptr<StreamSink<bool>> sink) {
        // The poll's task is not awaited: the scheduled call only starts it.
        scheduleMicrotask(context, [channel, pause, sink] { poll(channel, pause, sink); });
    });
}

QCoro::Task<> requestAccessibilityAccess()
{
    return requestAccessibilityAccess(injectorChannel());
}

QCoro::Task<> requestAccessibilityAccess(MethodChannel channel)
{
    try {
        const QString method = QStringLiteral("requestAccessibility");
        auto call = channel.invokeMethod(method);
        // The reply is discarded; only a failure matters, and it is logged at debug level.
        co_await std::move(call);
    } catch (const std::exception &error) {
        qCDebug(lcState) << "accessibility request failed:" << error.what();
    } catch (...) {
        qCDebug(lcState) << "accessibility request failed";
    }
}

} // namespace vorlane
