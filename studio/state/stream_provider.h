#pragma once

#include "studio/state/async_value.h"
#include "studio/state/provider_container.h"
#include "studio/state/provider_element.h"
#include "studio/state/provider_ref.h"
#include "studio/state/stream.h"

#include <functional>
#include <memory>
#include <utility>

namespace vorlane {

// A provider whose creation function returns a stream, listened to as soon as the instance is
// created. Its value is loading until the first event, then data with the latest event, or error
// when the stream reports a failure; the last value stays after the stream ends. Disposing the
// instance cancels the stream.
template<typename T>
class StreamProvider : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Create = std::function<Stream<T>(ProviderRef &ref)>;
    class Element;

    explicit StreamProvider(Create create) : create_(std::move(create)) {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer &container) const override
    {
        return std::make_unique<Element>(container, *this);
    }

private:
    Create create_;
};

template<typename T>
class StreamProvider<T>::Element final : public ProviderElement<AsyncValue<T>> {
public:
    Element(ProviderContainer &container, const StreamProvider &provider)
        : ProviderElement<AsyncValue<T>>(container)
        , provider_(provider)
    {
    }

    const AsyncValue<T> &value() const override { return value_; }

    void mount() override
    {
        const Create *create = this->container().template overrideFor<Create>(provider_);
        ProviderRef ref(this->container(), *this);
        const Stream<T> stream = (create ? *create : provider_.create_)(ref);
        value_ = AsyncValue<T>::loading();
        subscription_ = stream.listen([this](const T &data) { set(AsyncValue<T>::fromData(data)); },
                                      [this](std::exception_ptr error) { set(AsyncValue<T>::fromError(error)); });
    }

    void rebuild() override
    {
        this->dispose();
        const AsyncValue<T> previous = value_;
        mount();
        this->notifyListeners(previous, value_);
    }

protected:
    void disposeInstance() override { subscription_.close(); }

private:
    void set(AsyncValue<T> next)
    {
        const AsyncValue<T> previous = std::exchange(value_, std::move(next));
        const AsyncValue<T> current = value_;
        this->notifyListeners(previous, current);
    }

    const StreamProvider &provider_;
    AsyncValue<T> value_;
    Subscription subscription_;
};

} // namespace vorlane
