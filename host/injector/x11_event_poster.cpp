#include "host/injector/x11_event_poster.h"

#include "host/injector/injector_logging.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <utility>

namespace vorlane {

namespace {

// Platform (macOS virtual) key code -> X key symbol, for every key of the HID table.
constexpr std::pair<std::uint16_t, KeySym> keysyms[] = {
    {0, XK_a}, {11, XK_b}, {8, XK_c}, {2, XK_d}, {14, XK_e}, {3, XK_f}, {5, XK_g}, {4, XK_h}, {34, XK_i},
    {38, XK_j}, {40, XK_k}, {37, XK_l}, {46, XK_m}, {45, XK_n}, {31, XK_o}, {35, XK_p}, {12, XK_q},
    {15, XK_r}, {1, XK_s}, {17, XK_t}, {32, XK_u}, {9, XK_v}, {13, XK_w}, {7, XK_x}, {16, XK_y}, {6, XK_z},
    {18, XK_1}, {19, XK_2}, {20, XK_3}, {21, XK_4}, {23, XK_5}, {22, XK_6}, {26, XK_7}, {28, XK_8},
    {25, XK_9}, {29, XK_0},
    {36, XK_Return}, {53, XK_Escape}, {51, XK_BackSpace}, {48, XK_Tab}, {49, XK_space}, {27, XK_minus},
    {24, XK_equal}, {33, XK_bracketleft}, {30, XK_bracketright}, {42, XK_backslash},
    {41, XK_semicolon}, {39, XK_apostrophe}, {50, XK_grave}, {43, XK_comma}, {47, XK_period}, {44, XK_slash},
    {122, XK_F1}, {120, XK_F2}, {99, XK_F3}, {118, XK_F4}, {96, XK_F5}, {97, XK_F6}, {98, XK_F7},
    {100, XK_F8}, {101, XK_F9}, {109, XK_F10}, {103, XK_F11}, {111, XK_F12},
    {115, XK_Home}, {116, XK_Prior}, {117, XK_Delete}, {119, XK_End}, {121, XK_Next}, {124, XK_Right},
    {123, XK_Left}, {125, XK_Down}, {126, XK_Up},
    {75, XK_KP_Divide}, {67, XK_KP_Multiply}, {78, XK_KP_Subtract}, {69, XK_KP_Add}, {76, XK_KP_Enter},
    {83, XK_KP_1}, {84, XK_KP_2}, {85, XK_KP_3}, {86, XK_KP_4}, {87, XK_KP_5}, {88, XK_KP_6}, {89, XK_KP_7},
    {91, XK_KP_8}, {92, XK_KP_9}, {82, XK_KP_0}, {65, XK_KP_Decimal},
};

// Media-key type -> X key symbol.
constexpr std::pair<std::int32_t, KeySym> mediaKeysyms[] = {
    {0, XF86XK_AudioRaiseVolume}, {1, XF86XK_AudioLowerVolume}, {7, XF86XK_AudioMute},
    {16, XF86XK_AudioPlay},       {17, XF86XK_AudioNext},       {18, XF86XK_AudioPrev},
};

// Flag of a key-down -> the modifier key that plays it, in the order they are pressed.
constexpr std::pair<std::uint64_t, KeySym> modifierKeys[] = {
    {0x40000, XK_Control_L},
    {0x20000, XK_Shift_L},
    {0x80000, XK_Alt_L},
    {0x100000, XK_Super_L},
};

// Keymap changes are checked synchronously; an error there must not end the process, as the
// default handler of Xlib would.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

unsigned long X11EventPoster::keysymForKeyCode(std::uint16_t keyCode)
{
    for (const auto &[code, keysym] : keysyms) {
        if (code == keyCode)
            return keysym;
    }
    return NoSymbol;
}

std::unique_ptr<X11EventPoster> X11EventPoster::open(const char *displayName)
{
    Display *display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    const bool hasXTest = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
    if (!hasXTest)
        qCWarning(lcInjectorHost) << "the X server has no XTEST extension: input events cannot be posted";

    // Xlib reads the keymap once and, on a connection that asks for no events, never hears that
    // it changed; a new layout would then be typed with the old one's key codes.
    int xkbOpcode = 0;
    int xkbEventBase = -1;
    int xkbErrorBase = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    if (XkbQueryExtension(display, &xkbOpcode, &xkbEventBase, &xkbErrorBase, &xkbMajor, &xkbMinor)) {
        constexpr unsigned keymapChanges = XkbMapNotifyMask | XkbNewKeyboardNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, keymapChanges, keymapChanges);
    } else {
        xkbEventBase = -1;
    }
    return std::unique_ptr<X11EventPoster>(new X11EventPoster(display, hasXTest, xkbEventBase));
}

X11EventPoster::X11EventPoster(_XDisplay *display, bool hasXTest, int xkbEventBase)
    : display_(display)
    , hasXTest_(hasXTest)
    , xkbEventBase_(xkbEventBase)
{
}

X11EventPoster::~X11EventPoster()
{
    XCloseDisplay(display_);
}

void X11EventPoster::followKeymapChanges()
{
    bool changed = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) {
            changed = true;
        } else if (xkbEventBase_ >= 0 && event.type == xkbEventBase_) {
            const int kind = reinterpret_cast<const XkbEvent &>(event).any.xkb_type;
            changed = changed || kind == XkbMapNotify || kind == XkbNewKeyboardNotify;
        }
    }
    if (!changed)
        return;
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display_, &minKeycode, &maxKeycode);
    XMappingEvent wholeKeymap{};
    wholeKeymap.type = MappingNotify;
    wholeKeymap.display = display_;
    wholeKeymap.request = MappingKeyboard;
    wholeKeymap.first_keycode = minKeycode;
    wholeKeymap.count = maxKeycode - minKeycode + 1;
    XRefreshKeyboardMapping(&wholeKeymap);
    // The reloaded keymap holds our own bindings too, or shows that somebody replaced them.
    boundKeycodes_.clear();
}

unsigned X11EventPoster::keycodeFor(unsigned long keysym)
{
    if (keysym == NoSymbol)
        return 0;
    if (const KeyCode code = XKeysymToKeycode(display_, keysym))
        return code;
    // Xlib's copy of the keymap sees a binding of ours only once its notification has been read,
    // so bindings made here are remembered here until then.
    if (const auto bound = boundKeycodes_.find(keysym); bound != boundKeycodes_.end())
        return bound->second;

    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display_, &minKeycode, &maxKeycode);
    int symbolsPerKeycode = 0;
    KeySym *map = XGetKeyboardMapping(display_, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &symbolsPerKeycode);
    if (!map)
        return 0;
    unsigned spare = 0;
    // Spare key codes are usually at the top of the range.
    for (int code = maxKeycode; code >= minKeycode && spare == 0; --code) {
        const KeySym *symbols = map + std::ptrdiff_t(code - minKeycode) * symbolsPerKeycode;
        bool empty = true;
        for (int i = 0; i < symbolsPerKeycode && empty; ++i)
            empty = symbols[i] == NoSymbol;
        if (empty)
            spare = unsigned(code);
    }
    XFree(map);
    if (spare == 0) {
        qCWarning(lcInjectorHost) << "no spare key code for key symbol" << Qt::hex << keysym;
        return 0;
    }

    KeySym symbol = keysym;
    const auto previousHandler = XSetErrorHandler(ignoreError);
    XChangeKeyboardMapping(display_, int(spare), 1, &symbol, 1);
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    boundKeycodes_.emplace(keysym, spare);
    return spare;
}

unsigned X11EventPoster::keycodeToPost(unsigned long keysym, bool down)
{
    if (down) {
        const unsigned keycode = keycodeFor(keysym);
        if (keycode != 0)
            heldKeycodes_[keysym] = keycode;
        return keycode;
    }
    // A key goes up where it went down, even when the keymap has changed while it was held.
    if (const auto held = heldKeycodes_.find(keysym); held != heldKeycodes_.end()) {
        const unsigned keycode = held->second;
        heldKeycodes_.erase(held);
        return keycode;
    }
    return keycodeFor(keysym);
}

void X11EventPoster::fakeKey(unsigned keycode, bool down)
{
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
}

void X11EventPoster::postKey(const KeyEvent &event)
{
    if (!hasXTest_)
        return;
    followKeymapChanges();
    const unsigned keycode = keycodeToPost(keysymForKeyCode(event.keyCode), event.down);
    if (keycode == 0)
        return;
    if (!event.down) {
        fakeKey(keycode, false);
        XFlush(display_);
        return;
    }
    // X has no flags on a key event: the modifiers are held just around the key instead.
    unsigned held[std::size(modifierKeys)] = {};
    std::size_t heldCount = 0;
    const std::uint64_t flags = event.flags.value_or(0);
    for (const auto &[flag, keysym] : modifierKeys) {
        if (!(flags & flag))
            continue;
        if (const unsigned modifier = keycodeFor(keysym)) {
            fakeKey(modifier, true);
            held[heldCount++] = modifier;
        }
    }
    fakeKey(keycode, true);
    while (heldCount > 0)
        fakeKey(held[--heldCount], false);
    XFlush(display_);
}

void X11EventPoster::postMediaKey(const MediaKeyEvent &event)
{
    if (!hasXTest_)
        return;
    followKeymapChanges();
    for (const auto &[type, keysym] : mediaKeysyms) {
        if (type != event.keyType)
            continue;
        if (const unsigned keycode = keycodeToPost(keysym, event.down)) {
            fakeKey(keycode, event.down);
            XFlush(display_);
        }
        return;
    }
}

std::optional<PointerLocation> X11EventPoster::pointerLocation()
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    // False only says that the pointer is on another screen than the default one; its position on
    // the root window of that screen is still given, and motion is posted on that screen.
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    return PointerLocation{double(rootX), double(rootY)};
}

void X11EventPoster::postMotion(const PointerMotion &motion)
{
    if (!hasXTest_)
        return;
    // The location already holds the deltas; moving there absolutely keeps pointer acceleration out.
    XTestFakeMotionEvent(display_, -1, int(std::lround(motion.location.x)), int(std::lround(motion.location.y)),
                         CurrentTime);
    XFlush(display_);
}

void X11EventPoster::postMouseButton(const MouseButtonEvent &event)
{
    if (!hasXTest_)
        return;
    unsigned button = 1;
    switch (event.button) {
    case MouseButton::left:
        button = 1;
        break;
    case MouseButton::centre:
        button = 2;
        break;
    case MouseButton::right:
        button = 3;
        break;
    }
    const bool down = event.type == MouseEventType::leftMouseDown || event.type == MouseEventType::rightMouseDown
                      || event.type == MouseEventType::otherMouseDown;
    // The button acts where the pointer is, which is where the event was meant to be.
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XFlush(display_);
}

bool X11EventPoster::isTrusted()
{
    return hasXTest_;
}

void X11EventPoster::promptForTrust() {}

void X11EventPoster::openTrustSettings() {}

} // namespace vorlane
