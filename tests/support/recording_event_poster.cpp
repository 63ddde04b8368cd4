/*
 * The recording double of the event back end. Each post method builds a PostedEvent with one of
 * the four factories and passes it to record, which appends it to events and then calls onPosted.
 * A factory sets only the fields of its kind and leaves the others at their defaults, so the
 * defaulted == compares exactly what was posted. flush notes the event count at that moment;
 * isTrusted and pointerLocation return the public fields the test set, and the two trust calls
 * only count.
 */
#include "tests/support/recording_event_poster.h"

#include <ostream>

namespace vorlane {

PostedEvent PostedEvent::key(std::uint16_t keyCode, bool down, std::optional<std::uint64_t> flags)
{
    PostedEvent event;
    event.kind = Kind::keyboard;
    event.keyCode = keyCode;
    event.keyDown = down;
    event.flags = flags;
    return event;
}

PostedEvent PostedEvent::media(std::uint32_t modifierFlags, std::int16_t subtype, std::int64_t data1, std::int64_t data2)
{
    PostedEvent event;
    event.kind = Kind::systemDefined;
    event.modifierFlags = modifierFlags;
    event.subtype = subtype;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

PostedEvent PostedEvent::motion(PointerLocation location, std::int64_t deltaX, std::int64_t deltaY)
{
    PostedEvent event;
    event.kind = Kind::mouse;
    event.eventType = MouseEventType::mouseMoved;
    // Motion carries the default button, so it equals an expected motion built the same way.
    event.mouseButton = MouseButton::left;
    event.location = location;
    // Only motion sets the deltas; button events keep them empty, and printing leaves the delta
    // part out.
    event.deltaX = deltaX;
    event.deltaY = deltaY;
    return event;
}

PostedEvent PostedEvent::button(MouseEventType type, MouseButton button, PointerLocation location)
{
    PostedEvent event;
    event.kind = Kind::mouse;
    event.eventType = type;
    event.mouseButton = button;
    event.location = location;
    return event;
}

std::ostream &operator<<(std::ostream &out, const PostedEvent &event)
{
    switch (event.kind) {
    case PostedEvent::Kind::keyboard:
        // gtest prints mismatching events with this operator, so the output names every field that
        // takes part in the comparison.
        out << "key{code " << event.keyCode << (event.keyDown ? " down" : " up") << ", flags ";
        // Replaced flags print in hex, e.g. 0x100000; flags never replaced print as "untouched",
        // which keeps the two cases apart.
        if (event.flags)
            out << "0x" << std::hex << *event.flags << std::dec;
        else
            out << "untouched";
        return out << '}';
    case PostedEvent::Kind::systemDefined:
        return out << "systemDefined{flags 0x" << std::hex << event.modifierFlags << std::dec << ", subtype "
                   << event.subtype << ", data1 0x" << std::hex << event.data1 << std::dec << ", data2 " << event.data2
                   << '}';
    case PostedEvent::Kind::mouse:
        // Enumerators print as their underlying numbers.
        out << "mouse{type " << std::uint32_t(event.eventType) << ", button " << std::uint32_t(event.mouseButton)
            << ", at (" << event.location.x << ", " << event.location.y << ")";
        if (event.deltaX || event.deltaY)
            out << ", delta (" << event.deltaX.value_or(0) << ", " << event.deltaY.value_or(0) << ")";
        return out << '}';
    }
    // Reached only for a kind outside the enumeration.
    return out;
}

void RecordingEventPoster::postKey(const KeyEvent &event)
{
    record(PostedEvent::key(event.keyCode, event.down, event.flags));
}

void RecordingEventPoster::postMediaKey(const MediaKeyEvent &event)
{
    // subtype and data2 are constants of MediaKeyEvent, so every media event records the same two
    // values; flags and data1 come from the event.
    record(PostedEvent::media(event.modifierFlags(), MediaKeyEvent::subtype, event.data1(), MediaKeyEvent::data2));
}

std::optional<PointerLocation> RecordingEventPoster::pointerLocation()
{
    // The test sets location to nullopt to make the location unreadable.
    return location;
}

void RecordingEventPoster::postMotion(const PointerMotion &motion)
{
    record(PostedEvent::motion(motion.location, motion.deltaX, motion.deltaY));
}

void RecordingEventPoster::postMouseButton(const MouseButtonEvent &event)
{
    record(PostedEvent::button(event.type, event.button, event.location));
}

void RecordingEventPoster::flush()
{
    // Three events, a flush, one more event and a flush give flushedAt {3, 4}.
    flushedAt.push_back(events.size());
}

bool RecordingEventPoster::isTrusted()
{
    return trusted;
}

void RecordingEventPoster::promptForTrust()
{
    ++prompts;
}

void RecordingEventPoster::openTrustSettings()
{
    ++settingsOpened;
}

void RecordingEventPoster::record(PostedEvent event)
{
    events.push_back(event);
    // The reference passed to onPosted points into events and stays valid only until the next
    // event is recorded.
    if (onPosted)
        onPosted(events.back());
}

} // namespace vorlane
