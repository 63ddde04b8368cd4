#pragma once

#include "domain/errors.h"
#include "domain/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// Typed access to the members of one decoded JSON object. Each accessor returns a value of the kind it asks for
// or throws a TypeError that names the member; there are no silent defaults for a mistyped value. For optional
// members an absent key and an explicit null are alike. An integer is a JSON number written without fraction or
// exponent that fits in 64 signed bits: 2.0 and 2e0 are not integers.
class JsonReader {
public:
    // Throws TypeError when value is not a JSON object. The reader refers to value; keep it alive.
    explicit JsonReader(const Json &value);

    // The member's value, or nullptr when the key is absent or holds null.
    const Json *find(std::string_view key) const;

    std::int64_t requiredInteger(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    std::string requiredText(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    bool requiredBool(std::string_view key) const;
    std::optional<bool> optionalBool(std::string_view key) const;
    const Json &requiredObject(std::string_view key) const;
    const Json *optionalObject(std::string_view key) const;
    const Json &requiredArray(std::string_view key) const;

    // The integer that value holds, or none when it is not a JSON integer in the signed 64-bit range.
    static std::optional<std::int64_t> integer(const Json &value);
    // Words for a failure at path: "expected <expected>, found <what value is>".
    static TypeError mismatch(std::string path, std::string_view expected, const Json *value);

private:
    // The member as stored, null included; nullptr only when the key is absent.
    const Json *member(std::string_view key) const;

    const Json &object_;
};

// Runs read() and gives any TypeError it throws the path of the enclosing value, so a fault deep inside a layer
// names its place from the top of the document.
template <typename Read>
auto readWithin(std::string_view parent, Read &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const TypeError &error) {
        throw error.within(parent);
    }
}

} // namespace vorlane
