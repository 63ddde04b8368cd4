#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vorlane {

// Numbers as people type them into the studio's fields. Surrounding white space is ignored.

// Decimal digits, or hexadecimal digits after "0x", with an optional sign: " 24 ", "-5", "0x1F", "+0x10".
// None for anything else, and for a value outside the signed 64-bit range.
std::optional<std::int64_t> parseIntegerText(const QString &text);

// A decimal number with an optional sign, fraction and exponent: "2", "1.5", ".5", "-3e2". None for anything
// else, and for a value too large to hold (a layer cannot store infinity or "not a number").
std::optional<double> parseDecimalText(const QString &text);

} // namespace vorlane
