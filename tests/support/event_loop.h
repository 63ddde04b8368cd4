#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace vorlane::test {

using namespace std::chrono_literals;

// How often a waiting test looks again at what it waits for, when nothing in its own event loop happens: the
// condition may change with another process.
constexpr std::chrono::milliseconds lookAgain = 5ms;

// Runs the event loop until the condition holds or the deadline passes; answers the condition. The loop sleeps
// between events, so a test that waits uses no processor time of its own.
inline bool runUntil(const std::function<bool()> &condition, std::chrono::milliseconds deadline = 5s)
{
    QDeadlineTimer timer(deadline);
    QTimer wake;
    wake.start(lookAgain);
    while (!condition()) {
        if (timer.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for a while, for checks that something does not happen.
inline void runFor(std::chrono::milliseconds duration)
{
    const QDeadlineTimer timer(duration);
    runUntil([&] { return timer.hasExpired(); }, duration + lookAgain);
}

// Awaits a task on the event loop with a deadline, so that a hang fails the test instead of
// blocking it. A failure of the task is thrown again here.
template<typename T>
T await(QCoro::Task<T> &&task, std::chrono::milliseconds deadline = 5s)
{
    struct Outcome {
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr failure;
        bool done = false;
    };
    // The outcome is shared with the coroutine, so a task that outlives a failed deadline
    // still writes into live memory.
    auto outcome = std::make_shared<Outcome>();
    auto run = [](QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                outcome->value = true;
            } else {
                outcome->value = co_await std::move(task);
            }
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        outcome->done = true;
    };
    auto runner = run(std::move(task), outcome);
    if (!runUntil([&] { return outcome->done; }, deadline))
        throw std::runtime_error("the task did not finish before the deadline");
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace vorlane::test
