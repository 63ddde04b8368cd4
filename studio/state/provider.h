/*
 * Defines the plain provider, whose element stores the creation function's result in an optional.
 * mount uses the container's override if there is one, otherwise the provider's own function, and
 * calls it with a ref bound to this element. rebuild disposes the element's watches and hooks,
 * mounts again, then gives listeners the old and the new value.
 */
#pragma once

#include "studio/state/provider_container.h"
#include "studio/state/provider_element.h"
#include "studio/state/provider_ref.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vorlane {

// A plain provider: its creation function runs once, on first use, and its result is the value.
template<typename T>
class Provider : public ProviderBase {
public:
    using Value = T;
    using Create = std::function<T(ProviderRef &ref)>;
    class Element;

    explicit Provider(Create create) : create_(std::move(create)) {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer &container) const override
    {
        return std::make_unique<Element>(container, *this);
    }

private:
    Create create_;
};

template<typename T>
class Provider<T>::Element final : public ProviderElement<T> {
public:
    Element(ProviderContainer &container, const Provider &provider) : ProviderElement<T>(container), provider_(provider) {}

    const T &value() const override
    {
        if (!value_)
            throw std::logic_error("the provider has no value");
        return *value_;
    }

    void mount() override
    {
        const Create *create = this->container().template overrideFor<Create>(provider_);
        ProviderRef ref(this->container(), *this);
        value_.emplace((create ? *create : provider_.create_)(ref));
    }

    void rebuild() override
    {
        this->dispose();
        // The old value is kept for the notification. If mount throws, value_ stays empty and
        // value() throws until a later mount succeeds.
        std::optional<T> previous = std::exchange(value_, std::nullopt);
        mount();
        this->notifyListeners(*previous, *value_);
    }

private:
    // A reference: the provider must outlive every container that holds this element.
    const Provider &provider_;
    std::optional<T> value_;
};

} // namespace vorlane
