/*
 * Turns injector-channel method calls into typed key, media-key, pointer and button events, posted
 * through one EventPoster that is chosen at registration. Each handler decodes its arguments once.
 * It maps HID usages through the key tables and answers an error for arguments that are missing or
 * cannot be mapped. After posting, it notes what stays pressed in the held lists. releaseHeldInput
 * later posts a release for each item in those lists and flushes. The channel handler holds a
 * shared reference, so the plug-in lives as long as that handler.
 */
#include "host/injector/injector_plugin.h"

#include "host/injector/injector_logging.h"
#include "host/injector/key_tables.h"
#include "host/injector/null_event_poster.h"
#include "studio/injector/injector_channel.h"
#include "studio/platform/method_channel.h"

#include <algorithm>
#include <utility>

#if defined(__APPLE__)
#include "host/injector/macos_event_poster.h"
#elif defined(VORLANE_HAVE_X11)
#include "host/injector/x11_event_poster.h"
#endif

namespace vorlane {

namespace {

// The arguments of a call decoded once, here. A value of the wrong kind counts as absent.
struct KeyArguments {
    std::int64_t usage;
    std::int64_t modifiers;
};
struct MoveArguments {
    std::int64_t dx;
    std::int64_t dy;
};
struct ButtonArguments {
    std::int64_t button;
    bool down;
};

// A linear scan: the first entry with the name wins, so a later duplicate name is never read.
std::optional<std::int64_t> integerAt(const ChannelValue::Map &map, QLatin1StringView key)
{
    for (const auto &[name, value] : map) {
        if (name == key)
            return value.toInt();
    }
    return std::nullopt;
}

std::optional<bool> boolAt(const ChannelValue::Map &map, QLatin1StringView key)
{
    for (const auto &[name, value] : map) {
        if (name == key)
            return value.toBool();
    }
    return std::nullopt;
}

// Key and consumer calls share this decoder; usage is required and missing modifiers mean none.
std::optional<KeyArguments> decodeKey(const ChannelValue &arguments)
{
    const auto *map = arguments.asMap();
    if (!map)
        return std::nullopt;
    const auto usage = integerAt(*map, QLatin1StringView("usage"));
    if (!usage)
        return std::nullopt;
    return KeyArguments{*usage, integerAt(*map, QLatin1StringView("modifiers")).value_or(0)};
}

// On a map this never fails: a missing dx or dy counts as 0, so {"dx": 5} moves five right only.
// Only an argument that is not a map gives bad_args.
std::optional<MoveArguments> decodeMove(const ChannelValue &arguments)
{
    const auto *map = arguments.asMap();
    if (!map)
        return std::nullopt;
    return MoveArguments{integerAt(*map, QLatin1StringView("dx")).value_or(0),
                         integerAt(*map, QLatin1StringView("dy")).value_or(0)};
}

// button is required; a missing down reads as false, so such a call is a release.
std::optional<ButtonArguments> decodeButton(const ChannelValue &arguments)
{
    const auto *map = arguments.asMap();
    if (!map)
        return std::nullopt;
    const auto button = integerAt(*map, QLatin1StringView("button"));
    if (!button)
        return std::nullopt;
    return ButtonArguments{*button, boolAt(*map, QLatin1StringView("down")).value_or(false)};
}

// The event flags of a key-down: the left-hand modifiers of the HID byte (bits 0 to 3) as
// Control, Shift, Option and Command. The right-hand bits and anything above are ignored.
std::uint64_t keyDownFlags(std::int64_t modifiers)
{
    // Example: modifiers 0x05 (Control and Option) give 0x40000 | 0x80000 = 0xC0000, while 0x10
    // (right Control) gives 0.
    std::uint64_t flags = 0;
    if (modifiers & 0x1)
        flags |= 0x40000; // Control
    if (modifiers & 0x2)
        flags |= 0x20000; // Shift
    if (modifiers & 0x4)
        flags |= 0x80000; // Option (Alt)
    if (modifiers & 0x8)
        flags |= 0x100000; // Command (the system key)
    return flags;
}

// The channel's button numbers: 2 is the right button, 3 the centre one, any other the left one.
MouseButton buttonOf(std::int64_t number)
{
    // Channel numbers 0 and 1, and any unknown number, become the left button.
    switch (number) {
    case 3:
        return MouseButton::centre;
    case 2:
        return MouseButton::right;
    default:
        return MouseButton::left;
    }
}

MouseButtonEvent buttonEvent(MouseButton button, bool down, PointerLocation location)
{
    // The left button falls out of the switch to the left-button event types below.
    switch (button) {
    case MouseButton::centre:
        return {down ? MouseEventType::otherMouseDown : MouseEventType::otherMouseUp, button, location};
    case MouseButton::right:
        return {down ? MouseEventType::rightMouseDown : MouseEventType::rightMouseUp, button, location};
    case MouseButton::left:
        break;
    }
    return {down ? MouseEventType::leftMouseDown : MouseEventType::leftMouseUp, button, location};
}

// Notes a press or release of something that can be held down.
template <typename T>
void noteHeld(std::vector<T> &held, T what, bool down)
{
    // Each item is held at most once: a repeated down adds nothing and an up of something not held
    // changes nothing, so a release is replayed only once per item.
    const auto found = std::find(held.begin(), held.end(), what);
    if (down && found == held.end())
        held.push_back(what);
    else if (!down && found != held.end())
        held.erase(found);
}

} // namespace

InjectorPlugin::InjectorPlugin(std::unique_ptr<EventPoster> poster)
    : poster_(std::move(poster))
{
}

std::shared_ptr<InjectorPlugin> InjectorPlugin::registerWith(ChannelMessenger &messenger,
                                                             std::unique_ptr<EventPoster> poster)
{
    // A given poster replaces the platform back end.
    if (!poster)
        poster = makePlatformPoster();
    // The handler keeps the plug-in for as long as the channel is answered.
    auto plugin = std::make_shared<InjectorPlugin>(std::move(poster));
    // The lambda captures the shared pointer by value, so the plug-in outlives the returned
    // pointer for as long as the messenger keeps the handler.
    messenger.setMethodCallHandler(QString::fromLatin1(injectorChannelName),
                                   [plugin](const MethodCall &call, const MethodResult &result) {
                                       plugin->handleMethodCall(call, result);
                                   });
    return plugin;
}

std::unique_ptr<EventPoster> InjectorPlugin::makePlatformPoster()
{
#if defined(__APPLE__)
    return std::make_unique<MacosEventPoster>();
#else
#if defined(VORLANE_HAVE_X11)
    // When no display opens, a warning is logged and the null poster is used, so calls are still
    // answered.
    if (auto poster = X11EventPoster::open())
        return poster;
    qCWarning(lcInjectorHost) << "no X display could be opened: input events from the phone will not be posted";
#else
    qCWarning(lcInjectorHost) << "input events cannot be posted on this platform: input from the phone is ignored";
#endif
    return std::make_unique<NullEventPoster>();
#endif
}

void InjectorPlugin::handleMethodCall(const MethodCall &call, const MethodResult &result)
{
    const QString &method = call.method;
    if (method == QLatin1StringView("isAvailable")) {
        // Answered true on every platform, even when the null poster is in use.
        result.success(true);
    } else if (method == QLatin1StringView("accessibilityTrusted")) {
        result.success(poster_->isTrusted());
    } else if (method == QLatin1StringView("requestAccessibility")) {
        // Both steps run even when the permission is already there.
        poster_->promptForTrust();
        poster_->openTrustSettings();
        result.success(poster_->isTrusted());
    } else if (method == QLatin1StringView("keyDown") || method == QLatin1StringView("keyUp")) {
        handleKey(call, result, method == QLatin1StringView("keyDown"));
    } else if (method == QLatin1StringView("consumerDown") || method == QLatin1StringView("consumerUp")) {
        handleConsumer(call, result, method == QLatin1StringView("consumerDown"));
    } else if (method == QLatin1StringView("mouseMove")) {
        handleMouseMove(call, result);
    } else if (method == QLatin1StringView("mouseButton")) {
        handleMouseButton(call, result);
    } else {
        // Unknown methods still get their one answer.
        result.notImplemented();
    }
}

void InjectorPlugin::handleKey(const MethodCall &call, const MethodResult &result, bool down)
{
    const auto arguments = decodeKey(call.arguments);
    const auto &table = usageToKeyCode();
    // A call that cannot be decoded is looked up as end(), so it shares the unsupported_usage
    // answer with an unmapped usage such as 0x39, which is absent from the table.
    const auto keyCode = arguments ? table.find(arguments->usage) : table.end();
    if (keyCode == table.end()) {
        result.error(QStringLiteral("unsupported_usage"), QStringLiteral("usage not mappable"));
        return;
    }
    // The system's prompt at most once per run, at the first key met without the permission.
    // The event is posted either way; without the permission the system drops it.
    if (!didPromptForAccessibility_ && !poster_->isTrusted()) {
        didPromptForAccessibility_ = true;
        poster_->promptForTrust();
    }
    // A key-up carries no flag word; a key-down always gets one, which is 0 when no left-hand
    // modifier bit is set.
    KeyEvent event{keyCode->second, down, std::nullopt};
    if (down)
        event.flags = keyDownFlags(arguments->modifiers);
    poster_->postKey(event);
    // Held keys are noted by platform key code, the value the release replays.
    noteHeld(heldKeys_, event.keyCode, down);
    result.success();
}

void InjectorPlugin::handleConsumer(const MethodCall &call, const MethodResult &result, bool down)
{
    const auto arguments = decodeKey(call.arguments);
    const auto &table = consumerToNX();
    // The usage is looked up as a consumer usage, e.g. 0xCD becomes type 16; the decoded modifiers
    // are not used.
    const auto keyType = arguments ? table.find(arguments->usage) : table.end();
    if (keyType == table.end()) {
        result.error(QStringLiteral("unsupported_usage"), QStringLiteral("consumer usage not mappable"));
        return;
    }
    // For type 16 pressed, the event's data1 is (16 << 16) + 0x0A00 = 0x100A00.
    poster_->postMediaKey(MediaKeyEvent{keyType->second, down});
    noteHeld(heldMediaKeys_, keyType->second, down);
    result.success();
}

void InjectorPlugin::handleMouseMove(const MethodCall &call, const MethodResult &result)
{
    const auto arguments = decodeMove(call.arguments);
    if (!arguments) {
        result.error(QStringLiteral("bad_args"), QStringLiteral("dx/dy required"));
        return;
    }
    // No clamping to the displays: the window system keeps the pointer on screen itself.
    const PointerLocation from = poster_->pointerLocation().value_or(PointerLocation{});
    // Example: from (100, 200) with dx 5 and dy -3 the motion goes to (105, 197).
    const PointerLocation to{from.x + double(arguments->dx), from.y + double(arguments->dy)};
    poster_->postMotion(PointerMotion{to, arguments->dx, arguments->dy});
    result.success();
}

void InjectorPlugin::handleMouseButton(const MethodCall &call, const MethodResult &result)
{
    const auto arguments = decodeButton(call.arguments);
    if (!arguments) {
        result.error(QStringLiteral("bad_args"), QStringLiteral("button required"));
        return;
    }
    // An unreadable pointer location counts as the origin here too.
    const PointerLocation at = poster_->pointerLocation().value_or(PointerLocation{});
    const MouseButtonEvent event = buttonEvent(buttonOf(arguments->button), arguments->down, at);
    poster_->postMouseButton(event);
    // isPress follows from the type that buttonEvent chose from down.
    noteHeld(heldButtons_, event.button, event.isPress());
    result.success();
}

void InjectorPlugin::releaseHeldInput()
{
    // std::exchange empties each list before the releases are posted, so a second call finds
    // nothing left to release.
    for (const std::uint16_t keyCode : std::exchange(heldKeys_, {}))
        poster_->postKey(KeyEvent{keyCode, false, std::nullopt});
    for (const std::int32_t keyType : std::exchange(heldMediaKeys_, {}))
        poster_->postMediaKey(MediaKeyEvent{keyType, false});
    // The pointer is read only when some button needs releasing, and then once for all of them.
    const std::vector<MouseButton> buttons = std::exchange(heldButtons_, {});
    if (!buttons.empty()) {
        const PointerLocation at = poster_->pointerLocation().value_or(PointerLocation{});
        for (const MouseButton button : buttons)
            poster_->postMouseButton(buttonEvent(button, false, at));
    }
    // Flushed so that the releases reach the system before the program goes on to quit.
    poster_->flush();
}

} // namespace vorlane
