#pragma once

#include <cstdint>

// The values a widget's parameters take when it is made, and when the editor finds none: the arrow keys for the
// directions of sliders, jog dials and d-pads, and the step, detent and gain figures.
namespace vorlane::widgetparams {

// Keyboard usages of the arrow keys.
inline constexpr std::int64_t upArrow = 82;
inline constexpr std::int64_t downArrow = 81;
inline constexpr std::int64_t leftArrow = 80;
inline constexpr std::int64_t rightArrow = 79;

inline constexpr std::int64_t defaultStepPx = 24;   // slider: host pixels per step
inline constexpr std::int64_t defaultDetents = 24;  // jog dial: detents per turn
inline constexpr double defaultGain = 2.0;          // trackpad: cursor gain, always a number with a fraction

} // namespace vorlane::widgetparams
