#pragma once

#include "studio/platform/method_channel.h"

namespace vorlane {

// The name of the one channel through which the application calls the host's input injector.
inline constexpr char injectorChannelName[] = "vorlane_studio/injector";

// The injector channel on the shared messenger: key, media-key and mouse calls go out on it, and
// the accessibility query and request too.
const MethodChannel &injectorChannel();

} // namespace vorlane
