#pragma once

#include "host/injector/event_poster.h"

namespace vorlane {

// The back end of a system where events cannot be posted: it posts nothing and is never trusted.
class NullEventPoster : public EventPoster {
public:
    void postKey(const KeyEvent &event) override;
    void postMediaKey(const MediaKeyEvent &event) override;
    std::optional<PointerLocation> pointerLocation() override;
    void postMotion(const PointerMotion &motion) override;
    void postMouseButton(const MouseButtonEvent &event) override;
    bool isTrusted() override;
    void promptForTrust() override;
    void openTrustSettings() override;
};

} // namespace vorlane
