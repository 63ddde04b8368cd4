// Datagrams in, real X events out: the receiver, the plug-in and the XTEST back end together,
// watched by a second, independent X connection as any other program on the desktop could: the
// raw events that the server reports, the key events that a focused window receives, the keymap,
// and what is held down. Runs under its own Xvfb, whose default keymap is the evdev one with the
// US layout; every test leaves the server as it found it.
#include "host/injector/injector_plugin.h"
#include "host/injector/key_tables.h"
#include "host/injector/x11_event_poster.h"
#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"
#include "studio/platform/same_host.h"
#include "tests/support/datagrams.h"
#include "tests/support/event_loop.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

namespace vorlane {
namespace {

using test::await;
using test::bytes;
using test::report;
using test::runFor;
using test::runUntil;
using namespace std::chrono_literals;

// The X key code of a key of the input layer's numbering.
constexpr int at(int key)
{
    return key + 8;
}

// One raw input event as the X server reports it to every client: its kind and key code or button.
struct RawEvent {
    int type;
    int detail;
    friend bool operator==(const RawEvent &, const RawEvent &) = default;
};

std::ostream &operator<<(std::ostream &out, const RawEvent &event)
{
    const char *name = event.type == XI_RawKeyPress       ? "key press"
                       : event.type == XI_RawKeyRelease   ? "key release"
                       : event.type == XI_RawButtonPress  ? "button press"
                       : event.type == XI_RawButtonRelease ? "button release"
                                                           : "other";
    return out << name << ' ' << event.detail;
}

RawEvent keyPress(int keycode)
{
    return {XI_RawKeyPress, keycode};
}
RawEvent keyRelease(int keycode)
{
    return {XI_RawKeyRelease, keycode};
}
RawEvent buttonPress(int button)
{
    return {XI_RawButtonPress, button};
}
RawEvent buttonRelease(int button)
{
    return {XI_RawButtonRelease, button};
}

// A key event as the focused window of an application receives it: the key symbol that the
// keymap gives for the key in the event's modifier state, and that state.
struct DeliveredKey {
    bool press;
    int keycode;
    unsigned state;
    KeySym keysym;
};

std::ostream &operator<<(std::ostream &out, const DeliveredKey &key)
{
    const char *name = XKeysymToString(key.keysym);
    return out << (key.press ? "press " : "release ") << key.keycode << " (" << (name ? name : "no symbol")
               << ") state 0x" << std::hex << key.state << std::dec;
}

using Keymap = std::vector<std::vector<KeySym>>;

// A client of the same X server that watches raw key and button events, owns a focused window
// that receives key events, and reads and changes the keymap and the keyboard's state.
class XObserver {
public:
    XObserver()
        : display(XOpenDisplay(nullptr))
    {
        if (!display)
            return;
        int event = 0;
        int error = 0;
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
            return;
        int major = 2;
        int minor = 2;
        if (XIQueryVersion(display, &major, &minor) != Success)
            return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);

        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display, window);
        for (XEvent mapped; XWindowEvent(display, window, StructureNotifyMask, &mapped), mapped.type != MapNotify;) {
        }
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        // A repeat then comes as a press alone, not as a release and a press.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(display, True, &detectable);
        XSync(display, False);
        watching = true;
    }
    ~XObserver()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Waits until the expected number of raw events has come, and hands them back.
    std::vector<RawEvent> take(std::size_t count)
    {
        runUntil([&] {
            read();
            return raw.size() >= count;
        });
        return std::exchange(raw, {});
    }

    // Waits until the focused window has received the release of the key code, and hands back
    // the key events it received until then.
    std::vector<DeliveredKey> deliveredUntilRelease(int keycode)
    {
        runUntil([&] {
            read();
            return std::any_of(delivered.begin(), delivered.end(),
                               [&](const DeliveredKey &key) { return !key.press && key.keycode == keycode; });
        });
        raw.clear();
        return std::exchange(delivered, {});
    }

    // Everything delivered since the last look, after the server has answered a round trip.
    std::vector<DeliveredKey> deliveredSoFar()
    {
        XSync(display, False);
        read();
        raw.clear();
        return std::exchange(delivered, {});
    }

    // The key symbols of a key code, as the server has them now.
    std::vector<KeySym> symbols(int keycode) const
    {
        int perKeycode = 0;
        KeySym *found = XGetKeyboardMapping(display, KeyCode(keycode), 1, &perKeycode);
        std::vector<KeySym> copy(found, found + perKeycode);
        XFree(found);
        return copy;
    }

    // Changes the keymap as another program (or a change of keyboard layout) would.
    void setSymbols(int keycode, std::vector<KeySym> keysyms)
    {
        XChangeKeyboardMapping(display, keycode, int(keysyms.size()), keysyms.data(), 1);
        XSync(display, False);
    }

    // The whole keymap, as the server has it now.
    Keymap keymap() const
    {
        int minKeycode = 0;
        int maxKeycode = 0;
        XDisplayKeycodes(display, &minKeycode, &maxKeycode);
        Keymap map;
        for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode)
            map.push_back(symbols(keycode));
        return map;
    }

    bool isDown(int keycode) const
    {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        return keys[keycode / 8] & (1 << (keycode % 8));
    }

    // Whether all these keys and buttons are down. The server handles the requests of each client
    // in its own time, so tests wait for this rather than ask once.
    bool holds(std::initializer_list<int> keycodes, unsigned buttons) const
    {
        return std::all_of(keycodes.begin(), keycodes.end(), [&](int keycode) { return isDown(keycode); })
               && (pointer().mask & buttons) == buttons;
    }

    bool holdsNothing() const { return !anyKeyDown() && (pointer().mask & allButtons) == 0; }

    bool anyKeyDown() const
    {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
    }

    // The pointer's position and the buttons and modifiers held, as the server reports them.
    struct PointerState {
        int x;
        int y;
        unsigned mask;
    };
    PointerState pointer() const
    {
        Window root = 0;
        Window child = 0;
        PointerState state{};
        int windowX = 0;
        int windowY = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &state.x, &state.y, &windowX, &windowY,
                      &state.mask);
        return state;
    }

    static constexpr unsigned allButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

    bool numLockOn() const
    {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        return state.locked_mods & Mod2Mask;
    }

    void setNumLock(bool on)
    {
        XkbLockModifiers(display, XkbUseCoreKbd, Mod2Mask, on ? Mod2Mask : 0);
        XSync(display, False);
    }

    Display *display;
    Window window = 0;
    bool watching = false;

private:
    void read()
    {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress || event.type == KeyRelease) {
                KeySym keysym = NoSymbol;
                char text[8];
                XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
                delivered.push_back({event.type == KeyPress, int(event.xkey.keycode), event.xkey.state, keysym});
                continue;
            }
            XGenericEventCookie &cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != opcode || !XGetEventData(display, &cookie))
                continue;
            raw.push_back({cookie.evtype, static_cast<XIRawEvent *>(cookie.data)->detail});
            XFreeEventData(display, &cookie);
        }
    }

    int opcode = 0;
    std::vector<RawEvent> raw;
    std::vector<DeliveredKey> delivered;
};

constexpr int usageA = 0x04;
constexpr int usageB = 0x05;
constexpr int usageZ = 0x1D;

class X11InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(observer.display) << "no X display: run this under scripts/with-xvfb.sh";
        ASSERT_TRUE(observer.watching) << "the X server has no XInput 2";
        ASSERT_FALSE(observer.anyKeyDown()) << "an earlier test left a key down";
        auto poster = X11EventPoster::open();
        ASSERT_TRUE(poster);
        plugin = InjectorPlugin::registerWith(messenger, std::move(poster));
        await(receiver.start());
        ASSERT_TRUE(phone.bind(QHostAddress::LocalHost, 0));
        keymapBefore = observer.keymap();
        numLockBefore = observer.numLockOn();
    }

    void TearDown() override
    {
        if (!observer.watching)
            return;
        EXPECT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
        EXPECT_EQ(observer.keymap(), keymapBefore) << "the keymap was changed";
        EXPECT_TRUE(runUntil([&] { return observer.numLockOn() == numLockBefore; })) << "Num Lock was changed";
    }

    void send(const QByteArray &datagram)
    {
        ASSERT_EQ(phone.writeDatagram(datagram, QHostAddress::LocalHost, receiver.boundPort()), datagram.size());
    }

    // Presses a key alone and lets go of it again.
    void type(int usage)
    {
        send(report(0, usage));
        send(report(0, {}));
    }

    // Sends the datagrams and waits until every call they made has been answered.
    void sendAndSettle(std::initializer_list<QByteArray> datagrams)
    {
        for (const QByteArray &datagram : datagrams)
            send(datagram);
        const QByteArray ping = bytes({2});
        send(ping);
        ASSERT_TRUE(runUntil([&] { return phone.hasPendingDatagrams(); })) << "no reply to the ping";
        phone.receiveDatagram();
        ASSERT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
    }

    ChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(injectorChannelName), &messenger};
    KeyInjectorService receiver{channel, QHostAddress(QHostAddress::LocalHost), 0, [](const QHostAddress &sender) {
                                    return sameHost(sender, QHostAddress(QHostAddress::LocalHost));
                                }};
    std::shared_ptr<InjectorPlugin> plugin;
    QUdpSocket phone;
    XObserver observer;
    Keymap keymapBefore;
    bool numLockBefore = false;
};

// A key that keeps its place on the keyboard, and what it types with a US and a German-like layout.
struct PlaceCase {
    const char *name;
    int usage;
    int key;
    KeySym us;
    KeySym german;
};

void PrintTo(const PlaceCase &placeCase, std::ostream *out)
{
    *out << placeCase.name;
}

// The German layout where it differs from the US one for the keys of the cases: Y and Z change
// places, and the brackets, the slash and the semicolon move to other keys.
const std::pair<int, std::vector<KeySym>> germanLike[] = {
    {at(KEY_Y), {XK_z, XK_Z}},
    {at(KEY_Z), {XK_y, XK_Y}},
    {at(KEY_LEFTBRACE), {XK_udiaeresis, XK_Udiaeresis}},
    {at(KEY_SEMICOLON), {XK_odiaeresis, XK_Odiaeresis}},
    {at(KEY_SLASH), {XK_minus, XK_underscore}},
    {at(KEY_7), {XK_7, XK_slash}},
    {at(KEY_COMMA), {XK_comma, XK_semicolon}},
};

class KeyPlaceTest : public X11InputTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(KeyPlaceTest, KeyIsPressedAtItsPlaceWhateverTheLayout)
{
    const PlaceCase &c = GetParam();
    const int keycode = at(c.key);
    type(c.usage);
    EXPECT_EQ(observer.take(2), (std::vector<RawEvent>{keyPress(keycode), keyRelease(keycode)})) << "US layout";
    const std::vector<DeliveredKey> us = observer.deliveredUntilRelease(keycode);
    ASSERT_FALSE(us.empty());
    EXPECT_EQ(us.front().keysym, c.us) << us.front();

    // The server hands the keymap of the device that typed last to the keyboard that applications
    // see, so the layout is set just before the key.
    std::vector<std::pair<int, std::vector<KeySym>>> usSymbols;
    for (const auto &[changed, symbols] : germanLike) {
        usSymbols.emplace_back(changed, observer.symbols(changed));
        observer.setSymbols(changed, symbols);
    }
    const Keymap german = observer.keymap();
    type(c.usage);
    const std::vector<RawEvent> raw = observer.take(2);
    const std::vector<DeliveredKey> delivered = observer.deliveredUntilRelease(keycode);
    const Keymap germanAfter = observer.keymap();
    for (const auto &[changed, symbols] : usSymbols)
        observer.setSymbols(changed, symbols);

    EXPECT_EQ(raw, (std::vector<RawEvent>{keyPress(keycode), keyRelease(keycode)})) << "German-like layout";
    ASSERT_FALSE(delivered.empty());
    EXPECT_EQ(delivered.front().keysym, c.german) << delivered.front();
    EXPECT_EQ(germanAfter, german) << "the keymap was changed";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPlaceTest,
                         ::testing::Values(PlaceCase{"A", 0x04, KEY_A, XK_a, XK_a},
                                           PlaceCase{"Y", 0x1C, KEY_Y, XK_y, XK_z},
                                           PlaceCase{"Z", 0x1D, KEY_Z, XK_z, XK_y},
                                           PlaceCase{"LeftBracket", 0x2F, KEY_LEFTBRACE, XK_bracketleft, XK_udiaeresis},
                                           PlaceCase{"Slash", 0x38, KEY_SLASH, XK_slash, XK_minus},
                                           PlaceCase{"Semicolon", 0x33, KEY_SEMICOLON, XK_semicolon, XK_odiaeresis},
                                           PlaceCase{"One", 0x1E, KEY_1, XK_1, XK_1},
                                           PlaceCase{"Enter", 0x28, KEY_ENTER, XK_Return, XK_Return}),
                         [](const ::testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

TEST_F(X11InputTest, EveryMappedUsageTypesTheKeyOfItsNameOnAUsKeyboard)
{
    // What each usage's key carries with the US layout, by runs of consecutive usages.
    const std::pair<int, std::vector<KeySym>> runs[] = {
        {0x04, {XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j, XK_k, XK_l, XK_m,
                XK_n, XK_o, XK_p, XK_q, XK_r, XK_s, XK_t, XK_u, XK_v, XK_w, XK_x, XK_y, XK_z}},
        {0x1E, {XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9, XK_0}},
        {0x28, {XK_Return, XK_Escape, XK_BackSpace, XK_Tab, XK_space, XK_minus, XK_equal, XK_bracketleft,
                XK_bracketright, XK_backslash}},
        {0x33, {XK_semicolon, XK_apostrophe, XK_grave, XK_comma, XK_period, XK_slash}},
        {0x3A, {XK_F1, XK_F2, XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12}},
        {0x4A, {XK_Home, XK_Prior, XK_Delete, XK_End, XK_Next, XK_Right, XK_Left, XK_Down, XK_Up}},
        {0x54, {XK_KP_Divide, XK_KP_Multiply, XK_KP_Subtract, XK_KP_Add, XK_KP_Enter}},
        {0x59, {XK_KP_1, XK_KP_2, XK_KP_3, XK_KP_4, XK_KP_5, XK_KP_6, XK_KP_7, XK_KP_8, XK_KP_9, XK_KP_0,
                XK_KP_Decimal}},
    };
    std::size_t count = 0;
    std::set<int> keycodes;
    for (const auto &[first, keysyms] : runs) {
        for (std::size_t i = 0; i < keysyms.size(); ++i) {
            const int usage = first + int(i);
            ASSERT_TRUE(usageToKeyCode().contains(usage)) << "usage 0x" << std::hex << usage;
            type(usage);
            const std::vector<RawEvent> seen = observer.take(2);
            ASSERT_EQ(seen.size(), 2u) << "usage 0x" << std::hex << usage;
            EXPECT_EQ(seen[0].type, XI_RawKeyPress);
            EXPECT_EQ(seen[1], keyRelease(seen[0].detail));
            const std::vector<KeySym> symbols = observer.symbols(seen[0].detail);
            EXPECT_NE(std::find(symbols.begin(), symbols.end(), keysyms[i]), symbols.end())
                << "usage 0x" << std::hex << usage << " pressed key " << std::dec << seen[0].detail
                << ", which does not carry " << XKeysymToString(keysyms[i]);
            keycodes.insert(seen[0].detail);
            ++count;
        }
    }
    EXPECT_EQ(count, usageToKeyCode().size());
    EXPECT_EQ(keycodes.size(), count) << "two usages typed the same key";
}

TEST_F(X11InputTest, MediaKeysPressTheirOwnKeysWhereverTheKeymapPutsTheirSymbols)
{
    const std::tuple<int, int, KeySym> mediaKeys[] = {
        {0xE9, KEY_VOLUMEUP, XF86XK_AudioRaiseVolume}, {0xEA, KEY_VOLUMEDOWN, XF86XK_AudioLowerVolume},
        {0xE2, KEY_MUTE, XF86XK_AudioMute},            {0xCD, KEY_PLAYPAUSE, XF86XK_AudioPlay},
        {0xB5, KEY_NEXTSONG, XF86XK_AudioNext},        {0xB6, KEY_PREVIOUSSONG, XF86XK_AudioPrev},
    };
    for (const auto &[usage, key, keysym] : mediaKeys) {
        const std::vector<KeySym> symbols = observer.symbols(at(key));
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), keysym), symbols.end()) << XKeysymToString(keysym);
        send(bytes({3, usage, 0}));
        send(bytes({3, 0, 0}));
        EXPECT_EQ(observer.take(2), (std::vector<RawEvent>{keyPress(at(key)), keyRelease(at(key))}))
            << "usage 0x" << std::hex << usage;
    }

    // Mute taken out of the keymap: the key at its place is pressed all the same, and no key code
    // is bound to it.
    const std::vector<KeySym> muteSymbols = observer.symbols(at(KEY_MUTE));
    observer.setSymbols(at(KEY_MUTE), std::vector<KeySym>(muteSymbols.size(), NoSymbol));
    const Keymap withoutMute = observer.keymap();
    send(bytes({3, 0xE2, 0}));
    send(bytes({3, 0, 0}));
    const std::vector<RawEvent> seen = observer.take(2);
    const Keymap after = observer.keymap();
    observer.setSymbols(at(KEY_MUTE), muteSymbols);
    EXPECT_EQ(seen, (std::vector<RawEvent>{keyPress(at(KEY_MUTE)), keyRelease(at(KEY_MUTE))}));
    EXPECT_EQ(after, withoutMute) << "the keymap was changed";
}

// A key held with modifiers for longer than the auto-repeat delay.
struct HeldCase {
    const char *name;
    int modifiers;
    int usage;
    int key;
    unsigned state; // what every press of the key must carry
    std::vector<int> modifierKeys;
};

void PrintTo(const HeldCase &heldCase, std::ostream *out)
{
    *out << heldCase.name;
}

class HeldKeyTest : public X11InputTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldKeyTest, EveryRepeatCarriesTheModifiersAndTheyGoUpAfterTheKey)
{
    const HeldCase &c = GetParam();
    // A short delay and a quick rate keep the test short; put back at the end.
    unsigned delay = 0;
    unsigned interval = 0;
    XkbGetAutoRepeatRate(observer.display, XkbUseCoreKbd, &delay, &interval);
    XkbSetAutoRepeatRate(observer.display, XkbUseCoreKbd, 100, 20);
    XSync(observer.display, False);

    send(report(c.modifiers, c.usage));
    runFor(400ms);
    send(report(0, {}));
    std::vector<DeliveredKey> delivered = observer.deliveredUntilRelease(at(c.key));
    ASSERT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
    for (const DeliveredKey &key : observer.deliveredSoFar())
        delivered.push_back(key);
    XkbSetAutoRepeatRate(observer.display, XkbUseCoreKbd, delay, interval);

    constexpr unsigned modifierMasks = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;
    std::size_t presses = 0;
    bool keyReleased = false;
    std::vector<int> releasedAfter;
    for (const DeliveredKey &key : delivered) {
        if (key.keycode == at(c.key)) {
            if (key.press) {
                ++presses;
                EXPECT_EQ(key.state & modifierMasks, c.state) << "press " << presses << ": " << key;
            }
            keyReleased = keyReleased || !key.press;
        } else if (!key.press) {
            EXPECT_TRUE(keyReleased) << "a modifier went up before the key: " << key;
            releasedAfter.push_back(key.keycode);
        }
    }
    EXPECT_GE(presses, 5u) << "the key did not repeat";
    std::vector<int> expected;
    for (const int key : c.modifierKeys)
        expected.insert(expected.begin(), at(key));
    EXPECT_EQ(releasedAfter, expected) << "the modifiers go up after the key, in reverse order";
    EXPECT_FALSE(observer.anyKeyDown());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeyTest,
    ::testing::Values(HeldCase{"ShiftA", 0x02, usageA, KEY_A, ShiftMask, {KEY_LEFTSHIFT}},
                      HeldCase{"ControlZ", 0x01, usageZ, KEY_Z, ControlMask, {KEY_LEFTCTRL}},
                      HeldCase{"AllFourWithEnter", 0x0F, 0x28, KEY_ENTER, ControlMask | ShiftMask | Mod1Mask | Mod4Mask,
                               {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA}},
                      // Only the lower four bits of the modifier byte count.
                      HeldCase{"RightHandBitsIgnored", 0x20, usageA, KEY_A, 0, {}}),
    [](const ::testing::TestParamInfo<HeldCase> &info) { return std::string(info.param.name); });

TEST_F(X11InputTest, ModifierStaysDownWhileAnotherKeyStillNeedsIt)
{
    send(report(0x02, {usageA, usageB}));
    send(report(0x02, {usageB}));
    EXPECT_EQ(observer.take(4), (std::vector<RawEvent>{keyPress(at(KEY_LEFTSHIFT)), keyPress(at(KEY_A)),
                                                       keyPress(at(KEY_B)), keyRelease(at(KEY_A))}));
    ASSERT_TRUE(runUntil([&] { return !receiver.isBusy(); }));
    EXPECT_TRUE(observer.isDown(at(KEY_LEFTSHIFT))) << "B is still held with Shift";
    send(report(0, {}));
    EXPECT_EQ(observer.take(2), (std::vector<RawEvent>{keyRelease(at(KEY_B)), keyRelease(at(KEY_LEFTSHIFT))}));
    EXPECT_FALSE(observer.anyKeyDown());
}

TEST_F(X11InputTest, KeypadTypesDigitsWithNumLockOffAndOnAndLeavesItAsItWas)
{
    const std::pair<int, KeySym> keypad[] = {
        {0x59, XK_KP_1}, {0x5A, XK_KP_2}, {0x5B, XK_KP_3}, {0x5C, XK_KP_4}, {0x5D, XK_KP_5}, {0x5E, XK_KP_6},
        {0x5F, XK_KP_7}, {0x60, XK_KP_8}, {0x61, XK_KP_9}, {0x62, XK_KP_0}, {0x63, XK_KP_Decimal},
        {0x54, XK_KP_Divide}, {0x55, XK_KP_Multiply}, {0x56, XK_KP_Subtract}, {0x57, XK_KP_Add}, {0x58, XK_KP_Enter},
    };
    for (const bool numLock : {false, true}) {
        observer.setNumLock(numLock);
        for (const auto &[usage, keysym] : keypad) {
            type(usage);
            const std::vector<RawEvent> raw = observer.take(2);
            ASSERT_EQ(raw.size(), 2u);
            const std::vector<DeliveredKey> delivered = observer.deliveredUntilRelease(raw[1].detail);
            ASSERT_EQ(delivered.size(), 2u);
            EXPECT_EQ(delivered[0].keysym, keysym) << "Num Lock " << numLock << ": " << delivered[0];
            EXPECT_EQ(delivered[1].keysym, keysym) << "Num Lock " << numLock << ": " << delivered[1];
        }
        EXPECT_TRUE(runUntil([&] { return !receiver.isBusy() && observer.numLockOn() == numLock; }))
            << "Num Lock was " << numLock << " before";
    }
    observer.setNumLock(numLockBefore);

    // Two keypad digits held together: Num Lock stays on until the last goes up.
    send(report(0, {0x59, 0x5A}));
    send(report(0, {0x5A}));
    send(report(0, {}));
    const std::vector<DeliveredKey> delivered = observer.deliveredUntilRelease(at(KEY_KP2));
    ASSERT_EQ(delivered.size(), 4u);
    for (const DeliveredKey &key : delivered)
        EXPECT_TRUE(key.keysym == XK_KP_1 || key.keysym == XK_KP_2) << key;
}

TEST_F(X11InputTest, NothingStaysDownWhenTheReceiverStops)
{
    sendAndSettle({report(0x03, {usageA, 0x5A}), bytes({3, 0xE2, 0}), bytes({5, 1, 1}), bytes({5, 3, 1})});
    EXPECT_TRUE(runUntil([&] {
        return observer.holds({at(KEY_LEFTCTRL), at(KEY_LEFTSHIFT), at(KEY_A), at(KEY_KP2), at(KEY_MUTE)},
                              Button1Mask | Button2Mask);
    }));
    EXPECT_TRUE(observer.numLockOn());

    await(receiver.stop());
    EXPECT_TRUE(runUntil([&] { return observer.holdsNothing(); }));
}

TEST_F(X11InputTest, NothingStaysDownWhenThePluginLetsGoAtQuit)
{
    sendAndSettle({report(0x01, {usageB}), bytes({3, 0xCD, 0}), bytes({5, 2, 1})});
    EXPECT_TRUE(runUntil(
        [&] { return observer.holds({at(KEY_LEFTCTRL), at(KEY_B), at(KEY_PLAYPAUSE)}, Button3Mask); }));

    // What the program does after its event loop has ended: nothing runs the loop any more.
    plugin->releaseHeldInput();
    QDeadlineTimer deadline(5s);
    while (!observer.holdsNothing() && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(observer.holdsNothing());

    // The receiver still thinks the keys are held; its late releases do no harm.
    send(report(0, {}));
    send(bytes({3, 0, 0}));
    send(bytes({5, 2, 0}));
}

TEST_F(X11InputTest, BurstReachesTheServerWholeAndInOrder)
{
    // Presses and releases of the letters in turn, as fast as one sender can send them.
    constexpr int burst = 2000;
    const auto letter = [](int i) { return (i / 2) % 26; };
    const int letterKeys[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
                              KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    std::vector<RawEvent> expected;
    for (int i = 0; i < burst; ++i) {
        const int keycode = at(letterKeys[letter(i)]);
        expected.push_back(i % 2 == 0 ? keyPress(keycode) : keyRelease(keycode));
    }
    const quint16 port = receiver.boundPort();
    std::thread sender([&] {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        for (int i = 0; i < burst; ++i) {
            const QByteArray datagram = i % 2 == 0 ? report(0, usageA + letter(i)) : report(0, {});
            // The socket does not block: a full send buffer is tried again.
            while (socket.writeDatagram(datagram, QHostAddress::LocalHost, port) < 0)
                std::this_thread::yield();
        }
    });
    const std::vector<RawEvent> seen = observer.take(expected.size());
    sender.join();
    ASSERT_EQ(seen.size(), expected.size());
    const auto difference = std::mismatch(seen.begin(), seen.end(), expected.begin());
    EXPECT_EQ(difference.first, seen.end()) << "event " << (difference.first - seen.begin()) << " is "
                                            << *difference.first << ", not " << *difference.second;
    EXPECT_TRUE(runUntil([&] { return observer.holdsNothing(); }));
}

TEST_F(X11InputTest, PointerMovesByTheDeltas)
{
    XWarpPointer(observer.display, None, DefaultRootWindow(observer.display), 0, 0, 0, 0, 500, 400);
    XSync(observer.display, False);
    const auto position = [&] {
        const XObserver::PointerState state = observer.pointer();
        return std::make_pair(state.x, state.y);
    };
    ASSERT_EQ(position(), std::make_pair(500, 400));

    send(bytes({4, 30, 0, 0xEC, 0xFF})); // +30, -20
    EXPECT_TRUE(runUntil([&] { return position() == std::make_pair(530, 380); }))
        << "the pointer is at " << position().first << ", " << position().second;
    send(bytes({4, 0xFF, 0xFF, 0x05, 0x00})); // -1, +5
    EXPECT_TRUE(runUntil([&] { return position() == std::make_pair(529, 385); }))
        << "the pointer is at " << position().first << ", " << position().second;

    // The largest deltas take the pointer to the edges they point to, not round to the other side.
    const int right = DisplayWidth(observer.display, DefaultScreen(observer.display)) - 1;
    const int bottom = DisplayHeight(observer.display, DefaultScreen(observer.display)) - 1;
    send(bytes({4, 0xFF, 0x7F, 0xFF, 0x7F})); // +32767, +32767
    EXPECT_TRUE(runUntil([&] { return position() == std::make_pair(right, bottom); }))
        << "the pointer is at " << position().first << ", " << position().second;
    send(bytes({4, 0x00, 0x80, 0x00, 0x80})); // -32768, -32768
    EXPECT_TRUE(runUntil([&] { return position() == std::make_pair(0, 0); }))
        << "the pointer is at " << position().first << ", " << position().second;
}

TEST_F(X11InputTest, ButtonsClickLeftRightAndMiddle)
{
    send(bytes({5, 1, 1}));
    send(bytes({5, 1, 0}));
    send(bytes({5, 2, 1}));
    send(bytes({5, 2, 0}));
    send(bytes({5, 3, 1}));
    send(bytes({5, 3, 0}));
    EXPECT_EQ(observer.take(6), (std::vector<RawEvent>{buttonPress(1), buttonRelease(1), buttonPress(3),
                                                       buttonRelease(3), buttonPress(2), buttonRelease(2)}));
}

TEST_F(X11InputTest, TrustedWhenTheServerHasXTest)
{
    EXPECT_EQ(await(channel.invokeMethod("accessibilityTrusted")), ChannelValue(true));
    EXPECT_EQ(await(channel.invokeMethod("requestAccessibility")), ChannelValue(true));
}

} // namespace
} // namespace vorlane
