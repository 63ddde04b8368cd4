#pragma once

#include <cstdint>
#include <optional>

namespace vorlane {

// A point in global display coordinates, as the pointer's location is read and events are placed.
struct PointerLocation {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointerLocation &, const PointerLocation &) = default;
};

// A keyboard event by platform (macOS virtual) key code. The flag word replaces the event's
// modifier flags when present; a key-down always carries one (maybe 0), a key-up never does.
struct KeyEvent {
    std::uint16_t keyCode = 0;
    bool down = false;
    std::optional<std::uint64_t> flags;
    friend bool operator==(const KeyEvent &, const KeyEvent &) = default;
};

// A media key, posted as a system-defined event whose fields all follow from the key type and
// the direction.
struct MediaKeyEvent {
    std::int32_t keyType = 0; // the system's media-key type (sound up 0, play 16, ...)
    bool down = false;

    static constexpr std::int16_t subtype = 8; // auxiliary control buttons
    static constexpr std::int64_t data2 = -1;
    std::uint32_t modifierFlags() const { return down ? 0x0A00 : 0x0B00; }
    // The key type in the upper half, the direction in the second byte, as a signed 32-bit value.
    std::int64_t data1() const
    {
        return std::int32_t((std::uint32_t(keyType) << 16) + modifierFlags());
    }
    friend bool operator==(const MediaKeyEvent &, const MediaKeyEvent &) = default;
};

// Mouse event types and buttons, numbered as the platform numbers them.
enum class MouseEventType : std::uint32_t {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    otherMouseDown = 25,
    otherMouseUp = 26,
};
enum class MouseButton : std::uint32_t { left = 0, right = 1, centre = 2 };

// A pointer motion to a location, carrying the deltas that led there.
struct PointerMotion {
    PointerLocation location;
    std::int64_t deltaX = 0;
    std::int64_t deltaY = 0;
    friend bool operator==(const PointerMotion &, const PointerMotion &) = default;
};

// A press or release of a mouse button at a location.
struct MouseButtonEvent {
    MouseEventType type = MouseEventType::leftMouseDown;
    MouseButton button = MouseButton::left;
    PointerLocation location;
    bool isPress() const
    {
        return type == MouseEventType::leftMouseDown || type == MouseEventType::rightMouseDown
               || type == MouseEventType::otherMouseDown;
    }
    friend bool operator==(const MouseButtonEvent &, const MouseButtonEvent &) = default;
};

// Posts synthetic input to whatever application is in front. Posting reports nothing back: an
// event that the platform cannot make, or drops for want of permission, is simply not seen.
class EventPoster {
public:
    virtual ~EventPoster() = default;

    virtual void postKey(const KeyEvent &event) = 0;
    virtual void postMediaKey(const MediaKeyEvent &event) = 0;
    // The pointer's current location, or nothing when it cannot be read.
    virtual std::optional<PointerLocation> pointerLocation() = 0;
    virtual void postMotion(const PointerMotion &motion) = 0;
    virtual void postMouseButton(const MouseButtonEvent &event) = 0;
    // Hands everything posted so far to the system now, for a back end that would otherwise do it
    // a little later.
    virtual void flush() {}

    // Whether posted events reach applications (the accessibility permission, where there is one).
    virtual bool isTrusted() = 0;
    // Asks the system to prompt the user for that permission.
    virtual void promptForTrust() = 0;
    // Opens the system settings where the permission is granted, where there are such settings.
    virtual void openTrustSettings() = 0;
};

} // namespace vorlane
