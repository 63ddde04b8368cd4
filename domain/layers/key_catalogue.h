#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane {

// A key the user can pick, by display name, with its USB HID keyboard usage.
struct KeyCatalogueEntry {
    std::string name;
    int usage;
};

// Every pickable key in the order pickers list them: the main keys, then the keypad. Names and usages are unique.
const std::vector<KeyCatalogueEntry> &allKeys();
// The usage of the key with exactly this name (case matters), or none.
std::optional<int> usageForKeyName(std::string_view name);
// The name of the first key with this usage, or none for a usage the catalogue does not list.
std::optional<std::string> keyNameForUsage(std::int64_t usage);

} // namespace vorlane
