#pragma once

#include "host/injector/event_poster.h"

#include <array>
#include <memory>
#include <vector>

struct _XDisplay;
class QObject;

namespace vorlane {

// Posts input through the X server's XTEST extension, on a connection of its own.
//
// Keys are pressed by position, as a hardware keyboard presses them: a platform key code names a
// place on the keyboard, and the X key code at that place is the same whatever layout the user
// has chosen (X servers number keys as the kernel's input layer does, plus 8). The keymap is never
// read or changed for a key.
//
// X events carry no flags of their own, so the flags of a key-down are played as the left
// modifier keys, held from just before the key goes down until just after it goes up (and longer
// while another held key needs them). The server's auto-repeat of a held key therefore repeats it
// with its modifiers. The digits of the numeric keypad are typed with Num Lock on, whatever its
// state: it is locked for as long as such a key is held when it was off, and unlocked again after.
//
// An event that comes alone is handed to the server at once; events that follow it closely (a
// burst) wait until the calls that feed this poster have stopped coming for a turn of the event
// loop, and go out in few writes (at least every few dozen events) rather than one each.
// flush() hands everything over at once.
class X11EventPoster : public EventPoster {
public:
    // Opens the display (the default one when no name is given); nothing when it cannot be opened.
    static std::unique_ptr<X11EventPoster> open(const char *displayName = nullptr);
    ~X11EventPoster() override;

    X11EventPoster(const X11EventPoster &) = delete;
    X11EventPoster &operator=(const X11EventPoster &) = delete;

    void postKey(const KeyEvent &event) override;
    void postMediaKey(const MediaKeyEvent &event) override;
    std::optional<PointerLocation> pointerLocation() override;
    void postMotion(const PointerMotion &motion) override;
    void postMouseButton(const MouseButtonEvent &event) override;
    void flush() override;
    // An open display with the XTEST extension.
    bool isTrusted() override;
    // There is no permission to ask for, and no settings pane.
    void promptForTrust() override;
    void openTrustSettings() override;

private:
    X11EventPoster(_XDisplay *display, bool hasXTest, bool hasXkb);

    // The left modifier keys, in the order they go down.
    static constexpr std::size_t modifierCount = 4;
    using ModifierSet = unsigned; // bit i: modifier key i

    // A key that this poster holds down, with what it holds down for it.
    struct HeldKey {
        unsigned keycode;
        ModifierSet modifiers;
        bool numLock;
    };

    void press(unsigned keycode, std::uint64_t flags);
    void release(unsigned keycode);
    void holdModifiers(ModifierSet modifiers);
    void letGoOfModifiers(ModifierSet modifiers);
    void holdNumLock();
    void letGoOfNumLock();
    // The modifier bit of the Num Lock key (at its position) in the server's modifier map; 0 when
    // the key locks no modifier.
    unsigned numLockMask();
    void fakeKey(unsigned keycode, bool down);
    // Flushes at once after a quiet spell, otherwise once the loop has gone round without a new
    // event, or when many are waiting.
    void flushSoon();
    // Flushes unless events are still coming; answers whether it did.
    bool flushUnlessBusy();

    // The most events that wait in the buffer during a burst.
    static constexpr unsigned flushEvery = 64;
    // Looks in a row without a new event before the buffer goes out.
    static constexpr unsigned quietLooksBeforeFlush = 2;

    _XDisplay *display_;
    std::unique_ptr<QObject> flusher_;
    bool flushPosted_ = false;
    unsigned unflushed_ = 0;
    std::uint64_t posted_ = 0;
    std::uint64_t postedAtLastLook_ = 0;
    unsigned quietLooks_ = 0;
    bool hasXTest_;
    bool hasXkb_;
    std::vector<HeldKey> held_;
    // How many held keys need each modifier key down.
    std::array<unsigned, modifierCount> modifierHolders_{};
    // How many held keys need Num Lock on, and the lock that this poster set for them (0: none).
    unsigned numLockHolders_ = 0;
    unsigned numLockLockedHere_ = 0;
};

} // namespace vorlane
