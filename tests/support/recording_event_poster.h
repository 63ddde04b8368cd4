#pragma once

#include "host/injector/event_poster.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

namespace vorlane {

// One event as the platform would have received it, with every field that was set on it.
struct PostedEvent {
    enum class Kind { keyboard, systemDefined, mouse };
    Kind kind = Kind::keyboard;

    // keyboard
    std::uint16_t keyCode = 0;
    bool keyDown = false;
    std::optional<std::uint64_t> flags; // set only when the event's flags were replaced

    // system-defined (media key)
    std::uint32_t modifierFlags = 0;
    std::int16_t subtype = 0;
    std::int64_t data1 = 0;
    std::int64_t data2 = 0;

    // mouse
    MouseEventType eventType = MouseEventType::mouseMoved;
    MouseButton mouseButton = MouseButton::left;
    PointerLocation location;
    std::optional<std::int64_t> deltaX; // set on motion only
    std::optional<std::int64_t> deltaY;

    static PostedEvent key(std::uint16_t keyCode, bool down, std::optional<std::uint64_t> flags);
    static PostedEvent media(std::uint32_t modifierFlags, std::int16_t subtype, std::int64_t data1, std::int64_t data2);
    static PostedEvent motion(PointerLocation location, std::int64_t deltaX, std::int64_t deltaY);
    static PostedEvent button(MouseEventType type, MouseButton button, PointerLocation location);

    friend bool operator==(const PostedEvent &, const PostedEvent &) = default;
};

std::ostream &operator<<(std::ostream &out, const PostedEvent &event);

// The test double of the event back end: it keeps every posted event in order, counts the
// permission prompts and settings openings, and notes the flushes. Trust and the pointer's
// location are set by the test.
class RecordingEventPoster : public EventPoster {
public:
    void postKey(const KeyEvent &event) override;
    void postMediaKey(const MediaKeyEvent &event) override;
    std::optional<PointerLocation> pointerLocation() override;
    void postMotion(const PointerMotion &motion) override;
    void postMouseButton(const MouseButtonEvent &event) override;
    void flush() override;
    bool isTrusted() override;
    void promptForTrust() override;
    void openTrustSettings() override;

    std::vector<PostedEvent> events;
    int prompts = 0;
    // How many events had been recorded at each flush.
    std::vector<std::size_t> flushedAt;
    int settingsOpened = 0;
    bool trusted = true;
    // Nothing stands for a location that cannot be read.
    std::optional<PointerLocation> location = PointerLocation{};
    // Called after each event is recorded (benchmarks take their time stamps here).
    std::function<void(const PostedEvent &)> onPosted;

private:
    void record(PostedEvent event);
};

} // namespace vorlane
