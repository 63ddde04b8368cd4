#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace vorlane {

// Resumes a waiter by a queued call on a context object, on a later turn of the event loop, and only while that
// object is alive: a waiter whose owner is gone is never resumed into it.
class QueuedResume {
public:
    explicit QueuedResume(QObject *context) : context_(context) {}

    void operator()(std::coroutine_handle<> waiter) const
    {
        if (context_)
            QMetaObject::invokeMethod(context_.data(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

private:
    QPointer<QObject> context_;
};

// A value or a failure handed over once, awaited by one coroutine (co_await shot->wait()). The first of succeed() and
// fail() counts; later ones are ignored and answer false. The waiter is handed to Resume, which resumes it on a later
// turn of the event loop, never inside the code that settled it (by default through the context object, while it
// lives).
template <typename T, typename Resume = QueuedResume>
class OneShot {
public:
    explicit OneShot(QObject *context)
        requires std::same_as<Resume, QueuedResume>
        : resume_(context)
    {
    }
    explicit OneShot(Resume resume) : resume_(std::move(resume)) {}
    OneShot(const OneShot &) = delete;
    OneShot &operator=(const OneShot &) = delete;

    bool isSettled() const { return settled_; }

    bool succeed(T value)
    {
        if (settled_)
            return false;
        value_ = std::move(value);
        settle();
        return true;
    }

    bool fail(std::exception_ptr error)
    {
        if (settled_)
            return false;
        error_ = std::move(error);
        settle();
        return true;
    }

    // The awaiter of the outcome. It only refers to the shot, which the waiting coroutine keeps alive.
    class Awaiter {
    public:
        explicit Awaiter(OneShot *shot) : shot_(shot) {}
        bool await_ready() const noexcept { return shot_->settled_; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { shot_->waiter_ = waiter; }
        T await_resume()
        {
            if (shot_->error_)
                std::rethrow_exception(shot_->error_);
            return std::move(*shot_->value_);
        }

    private:
        OneShot *shot_;
    };
    Awaiter wait() { return Awaiter(this); }

private:
    void settle()
    {
        settled_ = true;
        if (const std::coroutine_handle<> waiter = std::exchange(waiter_, nullptr))
            resume_(waiter);
    }

    Resume resume_;
    std::coroutine_handle<> waiter_;
    std::optional<T> value_;
    std::exception_ptr error_;
    bool settled_ = false;
};

} // namespace vorlane
