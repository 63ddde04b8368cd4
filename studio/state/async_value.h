#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vorlane {

// The state of a value that arrives later: loading, data (a value) or error (the failure).
//
// A value is immutable and shared: copies are the same object, and two values are equal only
// when they are the same object (the one loading value of a type is always the same object). So a
// state holder that is given the same loading value again, or a copy of its current value,
// notifies nobody, while a fresh data value always counts as a change, even with an equal list.
template<typename T>
class AsyncValue {
public:
    // The one loading value of this type.
    static AsyncValue loading()
    {
        static const AsyncValue value(std::make_shared<const Payload>());
        return value;
    }
    static AsyncValue fromData(T data)
    {
        auto payload = std::make_shared<Payload>();
        payload->data.emplace(std::move(data));
        return AsyncValue(std::move(payload));
    }
    static AsyncValue fromError(std::exception_ptr error)
    {
        auto payload = std::make_shared<Payload>();
        payload->error = std::move(error);
        return AsyncValue(std::move(payload));
    }

    // Starts as the loading value.
    AsyncValue() : AsyncValue(loading()) {}

    bool isLoading() const { return !hasValue() && !hasError(); }
    bool hasValue() const { return payload_->data.has_value(); }
    bool hasError() const { return static_cast<bool>(payload_->error); }

    // The data; only for a data value.
    const T &value() const
    {
        if (!payload_->data)
            throw std::logic_error("the asynchronous value holds no data");
        return *payload_->data;
    }

    // The failure of an error value; null otherwise.
    std::exception_ptr error() const { return payload_->error; }

    // The failure's text as the user reads it (the exception's own message).
    QString errorText() const
    {
        if (!payload_->error)
            return {};
        try {
            std::rethrow_exception(payload_->error);
        } catch (const std::exception &failure) {
            return QString::fromUtf8(failure.what());
        } catch (...) {
        }
        return QStringLiteral("Unknown error");
    }

    friend bool operator==(const AsyncValue &a, const AsyncValue &b) { return a.payload_ == b.payload_; }

private:
    struct Payload {
        std::optional<T> data;
        std::exception_ptr error;
    };
    explicit AsyncValue(std::shared_ptr<const Payload> payload) : payload_(std::move(payload)) {}

    std::shared_ptr<const Payload> payload_;
};

} // namespace vorlane
