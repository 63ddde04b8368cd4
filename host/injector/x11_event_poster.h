#pragma once

#include "host/injector/event_poster.h"

#include <memory>
#include <unordered_map>

struct _XDisplay;

namespace vorlane {

// Posts input through the X server's XTEST extension, on a connection of its own. Platform key
// codes are turned back into X key codes through key symbols; the flags of a key-down are played
// as the left modifier keys pressed just around it.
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
    // An open display with the XTEST extension.
    bool isTrusted() override;
    // There is no permission to ask for, and no settings pane.
    void promptForTrust() override;
    void openTrustSettings() override;

    // The X key symbol of a platform key code, or 0 when the code has none.
    static unsigned long keysymForKeyCode(std::uint16_t keyCode);

private:
    X11EventPoster(_XDisplay *display, bool hasXTest, int xkbEventBase);

    // Reads the notifications of keymap changes that came since the last event, and reloads the
    // keymap when there was one, so that a new keyboard layout is followed.
    void followKeymapChanges();
    // The X key code that produces the key symbol, binding a spare key code to it when the keymap
    // has none; 0 when that is impossible.
    unsigned keycodeFor(unsigned long keysym);
    // The X key code to press or release for the key symbol; a release goes to the key code that
    // the press used.
    unsigned keycodeToPost(unsigned long keysym, bool down);
    void fakeKey(unsigned keycode, bool down);

    _XDisplay *display_;
    bool hasXTest_;
    // The first event number of the keyboard extension, or -1 when the server has none.
    int xkbEventBase_;
    // Key symbols that this poster bound to spare key codes itself.
    std::unordered_map<unsigned long, unsigned> boundKeycodes_;
    // Key symbols held down by this poster, with the key codes they went down on.
    std::unordered_map<unsigned long, unsigned> heldKeycodes_;
};

} // namespace vorlane
