#pragma once

#include "studio/state/subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorlane {

class ProviderContainer;
class ProviderElementBase;

// A provider is a typed handle with a creation function. It holds no value itself: each
// container keeps its own instance of it, created on first use. Providers are compared by
// address, so each is one long-lived object (usually a constant at namespace scope).
class ProviderBase {
public:
    ProviderBase() = default;
    ProviderBase(const ProviderBase &) = delete;
    ProviderBase &operator=(const ProviderBase &) = delete;
    virtual ~ProviderBase() = default;

    // Makes an empty instance for the container; the container then mounts it.
    virtual std::unique_ptr<ProviderElementBase> createElement(ProviderContainer &container) const = 0;
};

// One provider's instance inside one container.
class ProviderElementBase {
public:
    explicit ProviderElementBase(ProviderContainer &container) : container_(container) {}
    ProviderElementBase(const ProviderElementBase &) = delete;
    ProviderElementBase &operator=(const ProviderElementBase &) = delete;
    virtual ~ProviderElementBase() = default;

    ProviderContainer &container() const { return container_; }

    // Runs the creation function.
    virtual void mount() = 0;
    // Disposes the current instance and creates it again; called when a provider that it
    // watches changes.
    virtual void rebuild() = 0;

    // Ends the watches of the current instance, runs its disposal hooks in the order they were
    // registered, then releases the instance itself.
    void dispose();

    void addDisposeHook(std::function<void()> hook) { disposeHooks_.push_back(std::move(hook)); }
    void addDependency(Subscription dependency) { dependencies_.push_back(std::move(dependency)); }

protected:
    virtual void disposeInstance() {}

private:
    ProviderContainer &container_;
    std::vector<std::function<void()>> disposeHooks_;
    std::vector<Subscription> dependencies_;
};

// An instance whose value has the type V; listeners get the previous and the new value.
template<typename V>
class ProviderElement : public ProviderElementBase {
public:
    using Listener = std::function<void(const V &previous, const V &next)>;
    using ProviderElementBase::ProviderElementBase;

    virtual const V &value() const = 0;

    Subscription addListener(Listener listener) { return listeners_.add(std::move(listener)); }

protected:
    void notifyListeners(const V &previous, const V &next) const { listeners_.notify(previous, next); }

private:
    ListenerList<V, V> listeners_;
};

} // namespace vorlane
