#pragma once

#include "studio/state/state_logging.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorlane {

// A registration of a callback that ends when close() is called or when the subscription is
// destroyed. Move-only. Closing after the source has gone away is harmless.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription &&other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            close();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { close(); }

    void close()
    {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

// Callbacks called in the order they were added. A callback that throws is logged, and the
// callbacks after it are still called. A callback added or removed while the list is
// being notified takes effect from the next notification on; a removed one is never called again,
// not even later in the notification that removed it.
template<typename... Args>
class ListenerList {
public:
    using Callback = std::function<void(const Args &...)>;

    ListenerList() = default;
    ListenerList(const ListenerList &) = delete;
    ListenerList &operator=(const ListenerList &) = delete;

    Subscription add(Callback callback)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        entries_->push_back(entry);
        std::weak_ptr<Entries> weakEntries = entries_;
        return Subscription([weakEntries, entry] {
            entry->active = false;
            if (auto entries = weakEntries.lock())
                std::erase(*entries, entry);
        });
    }

    void notify(const Args &...args) const
    {
        const Entries snapshot = *entries_;
        for (const auto &entry : snapshot) {
            if (!entry->active)
                continue;
            // One failing listener must not keep the change from the others.
            try {
                entry->callback(args...);
            } catch (const std::exception &error) {
                qCWarning(lcState) << "a listener failed:" << error.what();
            } catch (...) {
                qCWarning(lcState) << "a listener failed";
            }
        }
    }

    // Ends every registration; the subscriptions that are still held become no-ops.
    void clear()
    {
        for (const auto &entry : *entries_)
            entry->active = false;
        entries_->clear();
    }

private:
    struct Entry {
        Callback callback;
        bool active;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

} // namespace vorlane
