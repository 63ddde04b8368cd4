#pragma once

#include "studio/state/provider_container.h"
#include "studio/state/provider_element.h"
#include "studio/state/provider_ref.h"
#include "studio/state/state_notifier.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vorlane {

// A provider whose creation function returns a controller holding one current state. Reading or
// watching the provider gives the state; reading `provider.notifier` gives the controller.
// Disposing the instance runs its hooks, then disposes the controller.
template<typename C>
class StateNotifierProvider : public ProviderBase {
public:
    using Notifier = C;
    using Value = typename C::State;
    using Create = std::function<std::shared_ptr<C>(ProviderRef &ref)>;
    class Element;

    explicit StateNotifierProvider(Create create) : notifier{this}, create_(std::move(create)) {}

    const NotifierOf<StateNotifierProvider> notifier;

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer &container) const override
    {
        return std::make_unique<Element>(container, *this);
    }

private:
    Create create_;
};

template<typename C>
class StateNotifierProvider<C>::Element final : public ProviderElement<typename C::State> {
public:
    Element(ProviderContainer &container, const StateNotifierProvider &provider)
        : ProviderElement<typename C::State>(container)
        , provider_(provider)
    {
    }

    const Value &value() const override { return notifier().state(); }

    C &notifier() const
    {
        if (!notifier_)
            throw std::logic_error("the provider has no controller");
        return *notifier_;
    }

    void mount() override
    {
        const Create *create = this->container().template overrideFor<Create>(provider_);
        ProviderRef ref(this->container(), *this);
        notifier_ = (create ? *create : provider_.create_)(ref);
        if (!notifier_)
            throw std::logic_error("a state-notifier provider made no controller");
        changes_ = notifier_->addListener(
            [this](const Value &previous, const Value &next) { this->notifyListeners(previous, next); });
    }

    void rebuild() override
    {
        this->dispose();
        const std::shared_ptr<C> previous = std::exchange(notifier_, nullptr);
        mount();
        this->notifyListeners(previous->state(), notifier_->state());
    }

protected:
    void disposeInstance() override
    {
        changes_.close();
        // The controller object stays alive as long as work of its own still holds it. There is
        // none when a re-creation failed.
        if (notifier_)
            notifier_->dispose();
    }

private:
    const StateNotifierProvider &provider_;
    std::shared_ptr<C> notifier_;
    Subscription changes_;
};

} // namespace vorlane
