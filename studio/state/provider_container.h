#pragma once

#include "studio/state/provider_element.h"
#include "studio/state/subscription.h"

#include <QObject>

#include <any>
#include <concepts>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorlane {

template<typename P>
concept ProviderType = std::derived_from<P, ProviderBase> && requires {
    typename P::Value;
    typename P::Element;
    typename P::Create;
};

// The handle of a state-notifier provider's controller (as opposed to its state).
template<typename P>
struct NotifierOf {
    const P *provider;
};

// Owns the instances of providers: each is created on its first read, watch or listen and lives
// until the container is disposed. Disposal runs the instances' disposal hooks, newest instance
// first; destroying the container disposes it.
//
// Everything happens on the thread of the event loop; nothing is locked.
class ProviderContainer : public QObject {
    Q_OBJECT
public:
    explicit ProviderContainer(QObject *parent = nullptr);
    ~ProviderContainer() override;

    // The value now, creating the instance if needed, with no subscription.
    template<ProviderType P>
    const typename P::Value &read(const P &provider)
    {
        return element(provider).value();
    }

    // The controller of a state-notifier provider, creating it if needed.
    template<typename P>
    typename P::Notifier &read(const NotifierOf<P> &handle)
    {
        return element(*handle.provider).notifier();
    }

    // Calls the listener with the previous and the new value on every change, until the
    // subscription ends. It is not called for the value current at registration.
    template<ProviderType P>
    [[nodiscard]] Subscription listen(const P &provider, typename ProviderElement<typename P::Value>::Listener listener)
    {
        return element(provider).addListener(std::move(listener));
    }

    // Replaces the creation function of a provider in this container; only before its first use.
    template<ProviderType P>
    void overrideWith(const P &provider, typename P::Create create)
    {
        checkNotCreated(provider);
        overrides_[&provider] = std::move(create);
    }

    // The creation function that overrides the provider's own, or null.
    template<typename Create>
    const Create *overrideFor(const ProviderBase &provider) const
    {
        const auto found = overrides_.find(&provider);
        return found == overrides_.end() ? nullptr : std::any_cast<Create>(&found->second);
    }

    template<ProviderType P>
    typename P::Element &element(const P &provider)
    {
        return static_cast<typename P::Element &>(elementFor(provider));
    }

    // Whether the provider has an instance in this container.
    bool contains(const ProviderBase &provider) const { return elements_.contains(&provider); }

    // Disposes every instance, the newest first. Later reads fail.
    void dispose();

private:
    ProviderElementBase &elementFor(const ProviderBase &provider);
    void checkNotCreated(const ProviderBase &provider) const;

    std::unordered_map<const ProviderBase *, std::unique_ptr<ProviderElementBase>> elements_;
    std::vector<const ProviderBase *> creationOrder_;
    std::unordered_set<const ProviderBase *> mounting_;
    std::unordered_map<const ProviderBase *, std::any> overrides_;
    bool disposed_ = false;
};

} // namespace vorlane
