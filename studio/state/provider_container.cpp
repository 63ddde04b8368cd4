/*
 * Creates provider elements on first use, records the order of their creation and disposes them in
 * reverse. An element is stored before it is mounted. So a mount that reaches back to its own
 * provider finds it in the mounting set and fails instead of recursing. A failed mount removes the
 * element again.
 */
#include "studio/state/provider_container.h"

#include <stdexcept>

namespace vorlane {

ProviderContainer::ProviderContainer(QObject *parent)
    : QObject(parent)
{
}

ProviderContainer::~ProviderContainer()
{
    dispose();
}

ProviderElementBase &ProviderContainer::elementFor(const ProviderBase &provider)
{
    if (disposed_)
        throw std::logic_error("the provider container has been disposed");
    if (const auto found = elements_.find(&provider); found != elements_.end()) {
        if (mounting_.contains(&provider))
            throw std::logic_error("a provider depends on itself");
        return *found->second;
    }

    auto created = provider.createElement(*this);
    ProviderElementBase &element = *created;
    // The element is stored before mounting so that lookups made during the mount can find it.
    elements_.emplace(&provider, std::move(created));
    mounting_.insert(&provider);
    try {
        element.mount();
    } catch (...) {
        // A creation that fails leaves no instance: the next use tries again.
        mounting_.erase(&provider);
        elements_.erase(&provider);
        throw;
    }
    mounting_.erase(&provider);
    // An element is recorded only after its mount succeeds, so the providers it read during the
    // mount come earlier. For example, if A's mount reads B, then B is pushed before A, and
    // disposal handles A first.
    creationOrder_.push_back(&provider);
    return element;
}

void ProviderContainer::checkNotCreated(const ProviderBase &provider) const
{
    if (elements_.contains(&provider))
        throw std::logic_error("a provider can only be overridden before its first use");
}

void ProviderContainer::dispose()
{
    if (disposed_)
        return;
    // This flag is set before any hook runs, so a hook that reads the container gets an error
    // instead of a new element.
    disposed_ = true;
    // Newest first: an instance is disposed before the instances it was built on.
    for (auto provider = creationOrder_.rbegin(); provider != creationOrder_.rend(); ++provider)
        elements_.at(*provider)->dispose();
    creationOrder_.clear();
    elements_.clear();
}

} // namespace vorlane
