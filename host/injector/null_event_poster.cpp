/*
 * Implements the poster interface with no effect: every post and trust request is dropped.
 */
#include "host/injector/null_event_poster.h"

namespace vorlane {

void NullEventPoster::postKey(const KeyEvent &) {}

void NullEventPoster::postMediaKey(const MediaKeyEvent &) {}

// There is no pointer position to report, so callers get an empty optional.
std::optional<PointerLocation> NullEventPoster::pointerLocation()
{
    return std::nullopt;
}

void NullEventPoster::postMotion(const PointerMotion &) {}

void NullEventPoster::postMouseButton(const MouseButtonEvent &) {}

bool NullEventPoster::isTrusted()
{
    return false;
}

void NullEventPoster::promptForTrust() {}

void NullEventPoster::openTrustSettings() {}

} // namespace vorlane
