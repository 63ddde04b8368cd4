#include "host/injector/x11_event_poster.h"

#include "host/injector/injector_logging.h"

#include <QCoreApplication>
#include <QEvent>

// After Qt's headers: X11's macros (None, Bool...) clash with them.

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace vorlane {

namespace {

// X key codes are the input layer's key numbers plus 8.
constexpr unsigned keycodeOffset = 8;

// Platform (macOS virtual) key code -> the key at the same place, for every key of the HID table.
constexpr std::pair<std::uint16_t, unsigned> keyPositions[] = {
    {0, KEY_A}, {11, KEY_B}, {8, KEY_C}, {2, KEY_D}, {14, KEY_E}, {3, KEY_F}, {5, KEY_G}, {4, KEY_H}, {34, KEY_I},
    {38, KEY_J}, {40, KEY_K}, {37, KEY_L}, {46, KEY_M}, {45, KEY_N}, {31, KEY_O}, {35, KEY_P}, {12, KEY_Q},
    {15, KEY_R}, {1, KEY_S}, {17, KEY_T}, {32, KEY_U}, {9, KEY_V}, {13, KEY_W}, {7, KEY_X}, {16, KEY_Y}, {6, KEY_Z},
    {18, KEY_1}, {19, KEY_2}, {20, KEY_3}, {21, KEY_4}, {23, KEY_5}, {22, KEY_6}, {26, KEY_7}, {28, KEY_8},
    {25, KEY_9}, {29, KEY_0},
    {36, KEY_ENTER}, {53, KEY_ESC}, {51, KEY_BACKSPACE}, {48, KEY_TAB}, {49, KEY_SPACE}, {27, KEY_MINUS},
    {24, KEY_EQUAL}, {33, KEY_LEFTBRACE}, {30, KEY_RIGHTBRACE}, {42, KEY_BACKSLASH},
    {41, KEY_SEMICOLON}, {39, KEY_APOSTROPHE}, {50, KEY_GRAVE}, {43, KEY_COMMA}, {47, KEY_DOT}, {44, KEY_SLASH},
    {122, KEY_F1}, {120, KEY_F2}, {99, KEY_F3}, {118, KEY_F4}, {96, KEY_F5}, {97, KEY_F6}, {98, KEY_F7},
    {100, KEY_F8}, {101, KEY_F9}, {109, KEY_F10}, {103, KEY_F11}, {111, KEY_F12},
    {115, KEY_HOME}, {116, KEY_PAGEUP}, {117, KEY_DELETE}, {119, KEY_END}, {121, KEY_PAGEDOWN}, {124, KEY_RIGHT},
    {123, KEY_LEFT}, {125, KEY_DOWN}, {126, KEY_UP},
    {75, KEY_KPSLASH}, {67, KEY_KPASTERISK}, {78, KEY_KPMINUS}, {69, KEY_KPPLUS}, {76, KEY_KPENTER},
    {83, KEY_KP1}, {84, KEY_KP2}, {85, KEY_KP3}, {86, KEY_KP4}, {87, KEY_KP5}, {88, KEY_KP6}, {89, KEY_KP7},
    {91, KEY_KP8}, {92, KEY_KP9}, {82, KEY_KP0}, {65, KEY_KPDOT},
};

// The same, as a table indexed by the platform key code (whose codes are all below 128); 0 where
// there is no key.
constexpr std::size_t platformKeyCodes = 128;
constexpr auto keycodeByPlatformCode = [] {
    std::array<unsigned char, platformKeyCodes> table{};
    for (const auto &[code, key] : keyPositions)
        table[code] = static_cast<unsigned char>(key + keycodeOffset);
    return table;
}();
static_assert(std::size_t(std::count_if(keycodeByPlatformCode.begin(), keycodeByPlatformCode.end(),
                                        [](unsigned char keycode) { return keycode != 0; }))
                  == std::size(keyPositions),
              "a platform key code is listed twice");

// Media-key type -> the media key's place.
constexpr std::pair<std::int32_t, unsigned> mediaKeyPositions[] = {
    {0, KEY_VOLUMEUP}, {1, KEY_VOLUMEDOWN}, {7, KEY_MUTE}, {16, KEY_PLAYPAUSE}, {17, KEY_NEXTSONG}, {18, KEY_PREVIOUSSONG},
};

// Flag of a key-down -> the modifier key that plays it, in the order they go down.
constexpr std::pair<std::uint64_t, unsigned> modifierKeys[] = {
    {0x40000, KEY_LEFTCTRL},
    {0x20000, KEY_LEFTSHIFT},
    {0x80000, KEY_LEFTALT},
    {0x100000, KEY_LEFTMETA},
};

// The digits and the decimal point of the numeric keypad, which type them only with Num Lock on.
constexpr unsigned numLockKeys[] = {KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5,
                                    KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9, KEY_KPDOT};

// Receives the deferred flush: an event of the lowest priority, which the loop delivers after the
// events of normal priority posted before it, among them the turns of the call chain that feeds
// this poster.
class Flusher : public QObject {
public:
    explicit Flusher(std::function<bool()> flushUnlessBusy)
        : flushUnlessBusy_(std::move(flushUnlessBusy))
    {
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (!flushUnlessBusy_())
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        return true;
    }

private:
    std::function<bool()> flushUnlessBusy_;
};

bool needsNumLock(unsigned keycode)
{
    return std::find(std::begin(numLockKeys), std::end(numLockKeys), keycode - keycodeOffset) != std::end(numLockKeys);
}

} // namespace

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
    int xkbOpcode = 0;
    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    const bool hasXkb = XkbQueryExtension(display, &xkbOpcode, &eventBase, &errorBase, &xkbMajor, &xkbMinor);
    if (!hasXkb)
        qCWarning(lcInjectorHost) << "the X server has no keyboard extension: keypad digits follow its Num Lock";
    // This connection asks for no events: a flush then only writes, without looking for any.
    XSetEventQueueOwner(display, XCBOwnsEventQueue);
    return std::unique_ptr<X11EventPoster>(new X11EventPoster(display, hasXTest, hasXkb));
}

X11EventPoster::X11EventPoster(_XDisplay *display, bool hasXTest, bool hasXkb)
    : display_(display)
    , flusher_(std::make_unique<Flusher>([this] { return flushUnlessBusy(); }))
    , hasXTest_(hasXTest)
    , hasXkb_(hasXkb)
{
}

X11EventPoster::~X11EventPoster()
{
    // Closing hands over whatever is still buffered.
    flusher_.reset();
    XCloseDisplay(display_);
}

void X11EventPoster::flushSoon()
{
    ++posted_;
    ++unflushed_;
    if (std::exchange(flushPosted_, true)) {
        // More events while the last ones are still being watched: a burst, which goes out in
        // pieces so that none of its events waits long.
        if (unflushed_ >= flushEvery)
            flush();
        return;
    }
    // The first event after a quiet spell goes out at once; the ones that follow it closely wait
    // until the calls stop coming.
    flush();
    postedAtLastLook_ = posted_;
    quietLooks_ = 0;
    QCoreApplication::postEvent(flusher_.get(), new QEvent(QEvent::User), Qt::LowEventPriority);
}

bool X11EventPoster::flushUnlessBusy()
{
    // Busy while events came since the last look, and for one more look after that: the next call
    // of the chain that feeds this poster may still be on its way through the loop.
    if (posted_ != postedAtLastLook_) {
        postedAtLastLook_ = posted_;
        quietLooks_ = 0;
        return false;
    }
    if (++quietLooks_ < quietLooksBeforeFlush)
        return false;
    flushPosted_ = false;
    if (unflushed_ > 0)
        flush();
    return true;
}

void X11EventPoster::fakeKey(unsigned keycode, bool down)
{
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
}

void X11EventPoster::postKey(const KeyEvent &event)
{
    if (!hasXTest_ || event.keyCode >= platformKeyCodes)
        return;
    const unsigned keycode = keycodeByPlatformCode[event.keyCode];
    if (keycode == 0)
        return;
    if (event.down)
        press(keycode, event.flags.value_or(0));
    else
        release(keycode);
    flushSoon();
}

void X11EventPoster::press(unsigned keycode, std::uint64_t flags)
{
    ModifierSet modifiers = 0;
    for (std::size_t i = 0; i < modifierCount; ++i) {
        if (flags & modifierKeys[i].first)
            modifiers |= 1u << i;
    }
    const auto held = std::find_if(held_.begin(), held_.end(), [&](const HeldKey &key) { return key.keycode == keycode; });
    holdModifiers(modifiers);
    if (held == held_.end()) {
        const bool numLock = needsNumLock(keycode);
        if (numLock)
            holdNumLock();
        held_.push_back({keycode, modifiers, numLock});
        fakeKey(keycode, true);
        return;
    }
    // Pressed again while down (the server takes it as a repeat): from now on it holds the new
    // modifiers instead of the old ones.
    fakeKey(keycode, true);
    letGoOfModifiers(std::exchange(held->modifiers, modifiers));
}

void X11EventPoster::release(unsigned keycode)
{
    fakeKey(keycode, false);
    const auto held = std::find_if(held_.begin(), held_.end(), [&](const HeldKey &key) { return key.keycode == keycode; });
    if (held == held_.end())
        return;
    const HeldKey key = *held;
    held_.erase(held);
    letGoOfModifiers(key.modifiers);
    if (key.numLock)
        letGoOfNumLock();
}

void X11EventPoster::holdModifiers(ModifierSet modifiers)
{
    for (std::size_t i = 0; i < modifierCount; ++i) {
        if ((modifiers & (1u << i)) && modifierHolders_[i]++ == 0)
            fakeKey(modifierKeys[i].second + keycodeOffset, true);
    }
}

void X11EventPoster::letGoOfModifiers(ModifierSet modifiers)
{
    for (std::size_t i = modifierCount; i-- > 0;) {
        if ((modifiers & (1u << i)) && --modifierHolders_[i] == 0)
            fakeKey(modifierKeys[i].second + keycodeOffset, false);
    }
}

void X11EventPoster::holdNumLock()
{
    if (numLockHolders_++ > 0 || !hasXkb_)
        return;
    const unsigned mask = numLockMask();
    XkbStateRec state{};
    if (mask == 0 || XkbGetState(display_, XkbUseCoreKbd, &state) != Success || (state.locked_mods & mask))
        return;
    // A lock of the modifier, not a press of the Num Lock key: applications see no key, and the
    // user's Num Lock comes back as it was.
    XkbLockModifiers(display_, XkbUseCoreKbd, mask, mask);
    numLockLockedHere_ = mask;
}

void X11EventPoster::letGoOfNumLock()
{
    if (--numLockHolders_ > 0 || numLockLockedHere_ == 0)
        return;
    XkbLockModifiers(display_, XkbUseCoreKbd, std::exchange(numLockLockedHere_, 0), 0);
}

unsigned X11EventPoster::numLockMask()
{
    XModifierKeymap *map = XGetModifierMapping(display_);
    if (!map)
        return 0;
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == KEY_NUMLOCK + keycodeOffset)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

void X11EventPoster::postMediaKey(const MediaKeyEvent &event)
{
    if (!hasXTest_)
        return;
    for (const auto &[type, key] : mediaKeyPositions) {
        if (type != event.keyType)
            continue;
        fakeKey(key + keycodeOffset, event.down);
        flushSoon();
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
    // The location already holds the deltas; moving there absolutely keeps pointer acceleration out. The request
    // carries 16-bit coordinates: a place beyond them is held to them (and the server holds it to the screen), so
    // that it does not wrap round to the other side.
    const auto coordinate = [](double value) {
        return int(std::clamp(std::lround(value), long{std::numeric_limits<std::int16_t>::min()},
                              long{std::numeric_limits<std::int16_t>::max()}));
    };
    XTestFakeMotionEvent(display_, -1, coordinate(motion.location.x), coordinate(motion.location.y), CurrentTime);
    flushSoon();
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
    // The button acts where the pointer is, which is where the event was meant to be.
    XTestFakeButtonEvent(display_, button, event.isPress() ? True : False, CurrentTime);
    flushSoon();
}

void X11EventPoster::flush()
{
    unflushed_ = 0;
    XFlush(display_);
}

bool X11EventPoster::isTrusted()
{
    return hasXTest_;
}

void X11EventPoster::promptForTrust() {}

void X11EventPoster::openTrustSettings() {}

} // namespace vorlane
