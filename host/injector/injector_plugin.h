#pragma once

#include "host/injector/event_poster.h"

#include <memory>
#include <vector>

namespace vorlane {

class ChannelMessenger;
class MethodResult;
struct MethodCall;

// The host's side of the injector channel: answers the accessibility query and request, and turns
// key, media-key, pointer-motion and mouse-button calls into posted input events. It checks and
// decodes every call's arguments; the event poster behind it sees typed values only.
class InjectorPlugin {
public:
    explicit InjectorPlugin(std::unique_ptr<EventPoster> poster);

    // Answers the injector channel on the messenger for the rest of the run, posting through the
    // given back end, or through the one that fits the running platform when none is given. The
    // plug-in is handed back for the program's quit.
    static std::shared_ptr<InjectorPlugin> registerWith(ChannelMessenger &messenger,
                                                        std::unique_ptr<EventPoster> poster = nullptr);

    // The back end for the running platform; one that posts nothing when there is none.
    static std::unique_ptr<EventPoster> makePlatformPoster();

    // Answers the call exactly once, before it returns.
    void handleMethodCall(const MethodCall &call, const MethodResult &result);

    // Releases every key, media key and mouse button that the calls left down, and hands the
    // releases to the system at once. The program does this as it quits, so that nothing stays
    // down (and repeats) after it.
    void releaseHeldInput();

private:
    void handleKey(const MethodCall &call, const MethodResult &result, bool down);
    void handleConsumer(const MethodCall &call, const MethodResult &result, bool down);
    void handleMouseMove(const MethodCall &call, const MethodResult &result);
    void handleMouseButton(const MethodCall &call, const MethodResult &result);

    std::unique_ptr<EventPoster> poster_;
    // The system's permission prompt has been raised by a key call in this run.
    bool didPromptForAccessibility_ = false;
    // What the posted events left down, in the order it went down.
    std::vector<std::uint16_t> heldKeys_;
    std::vector<std::int32_t> heldMediaKeys_;
    std::vector<MouseButton> heldButtons_;
};

} // namespace vorlane
