#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vorlane {

// The editors hold keys by name: a name of the key catalogue, or "Key 0x" and the usage in lower-case
// hexadecimal for a keyboard usage the catalogue does not name (100 is "Key 0x64"), so such a key survives an
// edit unchanged.

// The name of a usage; fallback when there is no usage.
QString nameForUsage(std::optional<std::int64_t> usage, const QString &fallback);

// The usage a name stands for, or none for a name that is neither in the catalogue nor of the "Key 0x" form.
std::optional<std::int64_t> usageOfName(const QString &name);

} // namespace vorlane
