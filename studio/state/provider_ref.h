#pragma once

#include "studio/state/provider_container.h"

#include <functional>
#include <utility>

namespace vorlane {

// What a creation function is given: access to other providers of the same container, and the
// disposal hook of the instance being created.
class ProviderRef {
public:
    ProviderRef(ProviderContainer &container, ProviderElementBase &self) : container_(container), self_(self) {}

    ProviderContainer &container() const { return container_; }

    // The other provider's value now; if it ever changes, this instance is disposed and created
    // again.
    template<ProviderType P>
    const typename P::Value &watch(const P &provider)
    {
        auto &element = container_.element(provider);
        ProviderElementBase *self = &self_;
        self_.addDependency(element.addListener([self](const auto &, const auto &) { self->rebuild(); }));
        return element.value();
    }

    // The other provider's value now, with no dependency on it.
    template<ProviderType P>
    const typename P::Value &read(const P &provider)
    {
        return container_.read(provider);
    }

    // Runs when this instance is disposed (with the container, or before a re-creation).
    void onDispose(std::function<void()> hook) { self_.addDisposeHook(std::move(hook)); }

private:
    ProviderContainer &container_;
    ProviderElementBase &self_;
};

} // namespace vorlane
