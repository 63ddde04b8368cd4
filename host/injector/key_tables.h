#pragma once

#include <cstdint>
#include <map>

namespace vorlane {

// HID Keyboard/Keypad usage -> macOS virtual key code (89 keys). Modifier keys, Caps Lock, Num Lock,
// Print Screen and the like, and everything from 0x64 up are absent.
const std::map<std::int64_t, std::uint16_t> &usageToKeyCode();

// HID Consumer usage -> the system's media-key type (volume up/down, mute, play/pause, next, previous).
const std::map<std::int64_t, std::int32_t> &consumerToNX();

} // namespace vorlane
