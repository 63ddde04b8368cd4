#pragma once

#include "studio/state/subscription.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace vorlane {

template<typename T>
class Stream;

// The producer's end of one listened stream: it adds values and errors, and closes it. Once the
// listener has cancelled (hasListener() is false) or the stream is closed, everything added is
// dropped; a producer checks hasListener() to stop early.
template<typename T>
class StreamSink {
public:
    void add(T value)
    {
        if (open())
            onData_(value);
    }
    void addError(std::exception_ptr error)
    {
        if (open() && onError_)
            onError_(error);
    }
    void close()
    {
        if (!open())
            return;
        closed_ = true;
        if (onDone_)
            onDone_();
    }
    bool hasListener() const { return listening_; }

private:
    friend class Stream<T>;

    bool open() const { return listening_ && !closed_; }
    void cancel()
    {
        listening_ = false;
        onData_ = nullptr;
        onError_ = nullptr;
        onDone_ = nullptr;
    }

    std::function<void(const T &)> onData_;
    std::function<void(std::exception_ptr)> onError_;
    std::function<void()> onDone_;
    bool listening_ = true;
    bool closed_ = false;
};

// A source of values that starts producing when it is listened to: listening calls the start
// function with a fresh sink, and each listener gets its own run of the source.
template<typename T>
class Stream {
public:
    using Start = std::function<void(std::shared_ptr<StreamSink<T>> sink)>;

    explicit Stream(Start start) : start_(std::move(start)) {}

    // Starts the source; ending the subscription cancels it.
    [[nodiscard]] Subscription listen(std::function<void(const T &)> onData,
                                      std::function<void(std::exception_ptr)> onError = {},
                                      std::function<void()> onDone = {}) const
    {
        auto sink = std::make_shared<StreamSink<T>>();
        sink->onData_ = std::move(onData);
        sink->onError_ = std::move(onError);
        sink->onDone_ = std::move(onDone);
        start_(sink);
        return Subscription([sink] { sink->cancel(); });
    }

private:
    Start start_;
};

} // namespace vorlane
