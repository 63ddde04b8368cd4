#pragma once

#include "studio/state/subscription.h"

#include <functional>
#include <utility>

namespace vorlane {

// A controller that holds one current state and tells its listeners about every change.
//
// Setting the state to a value that is the same as the current one notifies nobody. For the
// asynchronous value "the same" means the same object; for plain values it means equal.
template<typename S>
class StateNotifier {
public:
    using State = S;
    using Listener = std::function<void(const S &previous, const S &next)>;

    explicit StateNotifier(S initial) : state_(std::move(initial)) {}
    StateNotifier(const StateNotifier &) = delete;
    StateNotifier &operator=(const StateNotifier &) = delete;
    virtual ~StateNotifier() = default;

    const S &state() const { return state_; }

    // Called with the previous and the new state on every change, until the subscription ends.
    Subscription addListener(Listener listener) { return listeners_.add(std::move(listener)); }

    // False once disposed: from then on nobody is notified and the state no longer changes.
    bool mounted() const { return mounted_; }

    // Ends every registration. Subclasses that hold resources release them and call this.
    virtual void dispose()
    {
        mounted_ = false;
        listeners_.clear();
    }

protected:
    void setState(S next)
    {
        // Work that finishes after the owner has let the controller go changes nothing.
        if (!mounted_ || state_ == next)
            return;
        const S previous = std::exchange(state_, std::move(next));
        // A copy: a listener may change the state again while the others are being told.
        const S current = state_;
        listeners_.notify(previous, current);
    }

private:
    S state_;
    ListenerList<S, S> listeners_;
    bool mounted_ = true;
};

} // namespace vorlane
