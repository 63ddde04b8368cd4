#pragma once

#include "studio/state/provider_container.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class QWidget;

namespace vorlane {

// A widget's access to providers: read (no subscription), watch (the widget is rebuilt after every
// change) and listen (a callback with the previous and the new value). Every subscription ends
// when the owning object is destroyed.
class WidgetRef {
public:
    // For a widget inside a provider scope; its parent must already be set.
    explicit WidgetRef(QWidget *owner, std::function<void()> rebuild = {});
    WidgetRef(ProviderContainer &container, QObject *owner, std::function<void()> rebuild = {});

    ProviderContainer &container() const { return *container_; }

    template<ProviderType P>
    const typename P::Value &read(const P &provider) const
    {
        return container_->read(provider);
    }

    template<typename P>
    typename P::Notifier &read(const NotifierOf<P> &handle) const
    {
        return container_->read(handle);
    }

    // The value now. After each later change the rebuild function runs once on a later turn of
    // the loop (several changes before it runs give one rebuild). Watching the same provider
    // again adds nothing.
    template<ProviderType P>
    const typename P::Value &watch(const P &provider)
    {
        if (holder_ && holder_->watched.insert(&provider).second) {
            Holder *holder = holder_;
            holder_->subscriptions.push_back(
                container_->listen(provider, [holder](const auto &, const auto &) { holder->scheduleRebuild(); }));
        }
        return container_->read(provider);
    }

    // Calls the listener with the previous and the new value on every change, for the life of the
    // owner. It is not called for the current value.
    template<ProviderType P>
    void listen(const P &provider, typename ProviderElement<typename P::Value>::Listener listener)
    {
        if (holder_)
            holder_->subscriptions.push_back(container_->listen(provider, std::move(listener)));
    }

private:
    // A child of the owner, so that the subscriptions end with it.
    class Holder : public QObject {
    public:
        Holder(QObject *owner, std::function<void()> rebuild) : QObject(owner), rebuild(std::move(rebuild)) {}
        void scheduleRebuild();

        std::function<void()> rebuild;
        std::unordered_set<const void *> watched;
        std::vector<Subscription> subscriptions;
        bool rebuildPending = false;
    };

    ProviderContainer *container_;
    QPointer<Holder> holder_;
};

} // namespace vorlane
