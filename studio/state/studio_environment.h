#pragma once

#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"
#include "studio/link/link_server.h"
#include "studio/platform/method_channel.h"
#include "studio/state/accessibility_poll.h"

#include <chrono>
#include <functional>
#include <memory>

namespace vorlane {

// The services that the application's providers build on. The application runs with the defaults
// (fixed ports, the shared messenger, the standard waits); tests give their own.
struct StudioEnvironment {
    std::function<std::shared_ptr<LinkServer>()> makeLinkServer = [] { return std::make_shared<LinkServer>(); };
    std::function<std::shared_ptr<KeyInjectorService>()> makeKeyInjector = [] {
        return std::make_shared<KeyInjectorService>();
    };
    // The channel of the accessibility calls.
    MethodChannel injectorChannel = vorlane::injectorChannel();
    std::chrono::milliseconds accessibilityPollPause = vorlane::accessibilityPollPause;
};

} // namespace vorlane
