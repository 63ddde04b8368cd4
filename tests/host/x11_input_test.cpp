// Datagrams in, real X events out: the receiver, the plug-in and the XTEST back end together,
// watched by a second, independent X connection. Runs under its own Xvfb.
#include "host/injector/injector_plugin.h"
#include "host/injector/key_tables.h"
#include "host/injector/x11_event_poster.h"
#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"
#include "studio/platform/same_host.h"
#include "tests/support/event_loop.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace vorlane {
namespace {

using test::await;
using test::runUntil;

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

// A client of the same X server that watches raw key and button events and reads the keyboard
// and pointer state, as any other program on the desktop could.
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
        XSync(display, False);
        watching = true;
    }
    ~XObserver()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Waits until the expected number of events has come, and hands them back.
    std::vector<RawEvent> take(std::size_t count)
    {
        runUntil([&] {
            read();
            return seen.size() >= count;
        });
        std::vector<RawEvent> taken;
        taken.swap(seen);
        return taken;
    }

    int keycode(KeySym keysym) const { return XKeysymToKeycode(display, keysym); }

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

    void swapKeys(int first, int second)
    {
        const std::vector<KeySym> firstSymbols = symbols(first);
        setSymbols(first, symbols(second));
        setSymbols(second, firstSymbols);
    }

    // The highest key code without any key symbol, or 0.
    int spareKeycode() const
    {
        int minKeycode = 0;
        int maxKeycode = 0;
        XDisplayKeycodes(display, &minKeycode, &maxKeycode);
        for (int keycode = maxKeycode; keycode >= minKeycode; --keycode) {
            const std::vector<KeySym> found = symbols(keycode);
            if (std::all_of(found.begin(), found.end(), [](KeySym keysym) { return keysym == NoSymbol; }))
                return keycode;
        }
        return 0;
    }

    bool anyKeyDown() const
    {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
    }

    std::pair<int, int> pointer() const
    {
        Window root = 0;
        Window child = 0;
        int x = 0;
        int y = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
        return {x, y};
    }

    Display *display;
    bool watching = false;

private:
    void read()
    {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie &cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != opcode || !XGetEventData(display, &cookie))
                continue;
            seen.push_back({cookie.evtype, static_cast<XIRawEvent *>(cookie.data)->detail});
            XFreeEventData(display, &cookie);
        }
    }

    int opcode = 0;
    std::vector<RawEvent> seen;
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray datagram;
    for (const int value : values)
        datagram.append(char(value));
    return datagram;
}

QByteArray report(int modifiers, int key)
{
    return bytes({1, modifiers, 0, key, 0, 0, 0, 0, 0});
}

class X11InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(observer.display) << "no X display: run this under scripts/with-xvfb.sh";
        ASSERT_TRUE(observer.watching) << "the X server has no XInput 2";
        auto poster = X11EventPoster::open();
        ASSERT_TRUE(poster);
        InjectorPlugin::registerWith(messenger, std::move(poster));
        await(receiver.start());
        ASSERT_TRUE(phone.bind(QHostAddress::LocalHost, 0));
    }

    void TearDown() override { EXPECT_TRUE(runUntil([&] { return !receiver.isBusy(); })); }

    void send(const QByteArray &datagram)
    {
        ASSERT_EQ(phone.writeDatagram(datagram, QHostAddress::LocalHost, receiver.boundPort()), datagram.size());
    }

    ChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(injectorChannelName), &messenger};
    KeyInjectorService receiver{channel, QHostAddress(QHostAddress::LocalHost), 0, [](const QHostAddress &sender) {
                                    return sameHost(sender, QHostAddress(QHostAddress::LocalHost));
                                }};
    QUdpSocket phone;
    XObserver observer;
};

TEST_F(X11InputTest, ShiftIsHeldJustAroundTheKey)
{
    const int shift = observer.keycode(XK_Shift_L);
    const int a = observer.keycode(XK_a);
    send(report(0x02, 0x04));
    EXPECT_EQ(observer.take(3), (std::vector<RawEvent>{keyPress(shift), keyPress(a), keyRelease(shift)}));
    send(report(0x00, 0));
    EXPECT_EQ(observer.take(1), std::vector<RawEvent>{keyRelease(a)});
    EXPECT_FALSE(observer.anyKeyDown());
}

TEST_F(X11InputTest, AllFourModifiersPressInOrderAndReleaseInReverse)
{
    const int control = observer.keycode(XK_Control_L);
    const int shift = observer.keycode(XK_Shift_L);
    const int alt = observer.keycode(XK_Alt_L);
    const int super = observer.keycode(XK_Super_L);
    const int enter = observer.keycode(XK_Return);
    send(report(0xFF, 0x28));
    send(report(0xFF, 0));
    EXPECT_EQ(observer.take(10),
              (std::vector<RawEvent>{keyPress(control), keyPress(shift), keyPress(alt), keyPress(super),
                                     keyPress(enter), keyRelease(super), keyRelease(alt), keyRelease(shift),
                                     keyRelease(control), keyRelease(enter)}));
    EXPECT_FALSE(observer.anyKeyDown());
}

TEST_F(X11InputTest, EveryMappedUsageTypesItsOwnKey)
{
    std::set<int> keycodes;
    for (const auto &[usage, keyCode] : usageToKeyCode()) {
        send(report(0, int(usage)));
        send(report(0, 0));
        const std::vector<RawEvent> seen = observer.take(2);
        ASSERT_EQ(seen.size(), 2u) << "usage 0x" << std::hex << usage;
        EXPECT_EQ(seen[0].type, XI_RawKeyPress);
        EXPECT_EQ(seen[1], keyRelease(seen[0].detail));
        keycodes.insert(seen[0].detail);
    }
    EXPECT_EQ(keycodes.size(), usageToKeyCode().size()) << "two usages typed the same key";

    // A few that a reader can check by eye.
    const std::pair<int, KeySym> samples[] = {
        {0x04, XK_a}, {0x27, XK_0}, {0x28, XK_Return}, {0x45, XK_F12}, {0x52, XK_Up}, {0x63, XK_KP_Decimal}};
    for (const auto &[usage, keysym] : samples) {
        send(report(0, usage));
        send(report(0, 0));
        const int keycode = observer.keycode(keysym);
        EXPECT_EQ(observer.take(2), (std::vector<RawEvent>{keyPress(keycode), keyRelease(keycode)}))
            << "usage 0x" << std::hex << usage;
    }
}

TEST_F(X11InputTest, KeysFollowAChangedKeymap)
{
    const int a = observer.keycode(XK_a);
    const int b = observer.keycode(XK_b);
    send(report(0, 0x04));
    ASSERT_EQ(observer.take(1), std::vector<RawEvent>{keyPress(a)});

    // Another program gives the letter a to the key that typed b while a is held, as a change of
    // layout does. The same server serves the later tests, so the keymap is put back at the end.
    observer.swapKeys(a, b);
    send(bytes({4, 0, 0, 0, 0})); // the back end talks to the server in between
    send(report(0, 0));
    send(report(0, 0x04));
    send(report(0, 0));
    const std::vector<RawEvent> seen = observer.take(3);
    observer.swapKeys(a, b);
    EXPECT_EQ(seen, (std::vector<RawEvent>{keyRelease(a), keyPress(b), keyRelease(b)}))
        << "the held key goes up where it went down, and the next press follows the new keymap";
    EXPECT_FALSE(observer.anyKeyDown());
}

TEST_F(X11InputTest, MediaKeyMovedToAnotherKeyIsFollowed)
{
    const int mute = observer.keycode(XF86XK_AudioMute);
    ASSERT_NE(mute, 0);
    send(bytes({3, 0xE2, 0}));
    send(bytes({3, 0, 0}));
    ASSERT_EQ(observer.take(2), (std::vector<RawEvent>{keyPress(mute), keyRelease(mute)}));

    // Mute moves to a key of its own after the back end has used it; put back at the end.
    const int spare = observer.spareKeycode();
    ASSERT_NE(spare, 0);
    const std::vector<KeySym> muteSymbols = observer.symbols(mute);
    observer.setSymbols(mute, std::vector<KeySym>(muteSymbols.size(), NoSymbol));
    observer.setSymbols(spare, {XF86XK_AudioMute});
    send(bytes({3, 0xE2, 0}));
    send(bytes({3, 0, 0}));
    const std::vector<RawEvent> seen = observer.take(2);
    observer.setSymbols(spare, {NoSymbol});
    observer.setSymbols(mute, muteSymbols);
    EXPECT_EQ(seen, (std::vector<RawEvent>{keyPress(spare), keyRelease(spare)}));
}

TEST_F(X11InputTest, MediaKeysPressTheAudioKeys)
{
    const std::pair<int, KeySym> mediaKeys[] = {
        {0xE9, XF86XK_AudioRaiseVolume}, {0xEA, XF86XK_AudioLowerVolume}, {0xCD, XF86XK_AudioPlay},
        {0xB5, XF86XK_AudioNext},        {0xB6, XF86XK_AudioPrev},
    };
    for (const auto &[usage, keysym] : mediaKeys) {
        const int keycode = observer.keycode(keysym);
        ASSERT_NE(keycode, 0) << "the server's keymap lacks the key symbol " << std::hex << keysym;
        send(bytes({3, usage, 0}));
        send(bytes({3, 0, 0}));
        EXPECT_EQ(observer.take(2), (std::vector<RawEvent>{keyPress(keycode), keyRelease(keycode)}))
            << "usage 0x" << std::hex << usage;
    }
}

TEST_F(X11InputTest, MediaKeyMissingFromTheKeymapGetsASpareKeyCode)
{
    // Take Mute out of the keymap before the back end first looks at it.
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(observer.display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym *map = XGetKeyboardMapping(observer.display, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    ASSERT_TRUE(map);
    std::vector<KeySym> none(std::size_t(perKeycode), NoSymbol);
    for (int code = minKeycode; code <= maxKeycode; ++code) {
        const KeySym *symbols = map + std::ptrdiff_t(code - minKeycode) * perKeycode;
        if (std::find(symbols, symbols + perKeycode, KeySym(XF86XK_AudioMute)) != symbols + perKeycode)
            XChangeKeyboardMapping(observer.display, code, perKeycode, none.data(), 1);
    }
    XFree(map);
    XSync(observer.display, False);

    send(bytes({3, 0xE2, 0}));
    send(bytes({3, 0, 0}));
    const std::vector<RawEvent> seen = observer.take(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, XI_RawKeyPress);
    EXPECT_EQ(seen[1], keyRelease(seen[0].detail));
    int perBound = 0;
    KeySym *bound = XGetKeyboardMapping(observer.display, KeyCode(seen[0].detail), 1, &perBound);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound[0], KeySym(XF86XK_AudioMute));
    XFree(bound);
}

TEST_F(X11InputTest, PointerMovesByTheDeltas)
{
    XWarpPointer(observer.display, None, DefaultRootWindow(observer.display), 0, 0, 0, 0, 500, 400);
    XSync(observer.display, False);
    ASSERT_EQ(observer.pointer(), std::make_pair(500, 400));

    send(bytes({4, 30, 0, 0xEC, 0xFF})); // +30, -20
    EXPECT_TRUE(runUntil([&] { return observer.pointer() == std::make_pair(530, 380); }))
        << "the pointer is at " << observer.pointer().first << ", " << observer.pointer().second;
    send(bytes({4, 0xFF, 0xFF, 0x05, 0x00})); // -1, +5
    EXPECT_TRUE(runUntil([&] { return observer.pointer() == std::make_pair(529, 385); }))
        << "the pointer is at " << observer.pointer().first << ", " << observer.pointer().second;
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
