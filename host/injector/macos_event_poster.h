#pragma once

#include "host/injector/event_poster.h"

namespace vorlane {

// Posts input as CoreGraphics events at the HID event tap, where hardware input enters the
// system, and asks for the Accessibility permission without which the system drops them.
class MacosEventPoster : public EventPoster {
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
