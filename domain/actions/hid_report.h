#pragma once

#include <cstdint>
#include <vector>

namespace vorlane {

// One keyboard report: the modifier byte and the keyboard usages held down with it. Values are kept as given,
// negative or out-of-range ones included; the phone decides what they mean.
struct HidReport {
    std::int64_t modifiers = 0;
    std::vector<std::int64_t> keyCodes;

    friend bool operator==(const HidReport &, const HidReport &) = default;
};

} // namespace vorlane
