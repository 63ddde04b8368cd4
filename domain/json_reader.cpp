/*
 * Gives typed access to one JSON object. Each optional accessor looks the key up with null treated
 * as absent, checks the value's kind and throws a TypeError from mismatch when it is wrong. Each
 * required accessor calls its optional twin and, when that yields nothing, throws with what the
 * key actually holds. describeFound words the found value and re-checks integers, so an oversized
 * number is named as out of range.
 */
#include "domain/json_reader.h"

#include <limits>

namespace vorlane {

namespace {

// The words that follow "expected " in a mismatch message.
constexpr std::string_view integerKind = "an integer";
constexpr std::string_view textKind = "text";
constexpr std::string_view boolKind = "a boolean";
constexpr std::string_view objectKind = "an object";
constexpr std::string_view arrayKind = "an array";

// Names what a member actually holds, for the "found" half of a message; a null pointer means the
// key is absent.
std::string_view describeFound(const Json *value)
{
    if (!value)
        return "nothing";
    switch (value->type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // A number stored as an integer may still exceed the signed 64-bit range, e.g.
        // 9223372036854775808, and is then described as out of range.
        return JsonReader::integer(*value) ? "an integer" : "an integer out of range";
    case Json::value_t::number_float:
        return "a number with a fraction or exponent";
    case Json::value_t::string:
        return "text";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    // These kinds have no wording of their own and share the generic one below.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return "an unexpected value";
}

} // namespace

JsonReader::JsonReader(const Json &value)
    : object_(value)
{
    // The path is empty because the fault is the value itself, e.g. an array gives "expected an
    // object, found an array".
    if (!value.is_object())
        throw mismatch({}, objectKind, &value);
}

const Json *JsonReader::member(std::string_view key) const
{
    const auto found = object_.find(key);
    // The pointer refers into object_ and is valid only while that object is alive and unchanged.
    return found == object_.end() ? nullptr : &*found;
}

const Json *JsonReader::find(std::string_view key) const
{
    const Json *value = member(key);
    return value && !value->is_null() ? value : nullptr;
}

std::optional<std::int64_t> JsonReader::integer(const Json &value)
{
    if (value.is_number_unsigned()) {
        // Non-negative literals are stored unsigned; one above the signed range is not a value we can hold.
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    // Negative literals arrive here; is_number_integer is also true for unsigned values, but the
    // branch above has already taken those.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    // Floats, including 2.0, and every non-number yield none.
    return std::nullopt;
}

TypeError JsonReader::mismatch(std::string path, std::string_view expected, const Json *value)
{
    std::string problem = "expected ";
    problem += expected;
    problem += ", found ";
    problem += describeFound(value);
    return TypeError(std::move(path), std::move(problem));
}

std::int64_t JsonReader::requiredInteger(std::string_view key) const
{
    if (auto value = optionalInteger(key))
        return *value;
    // member() is passed rather than find(), so an explicit null reports "found null" and an
    // absent key reports "found nothing".
    throw mismatch(std::string(key), integerKind, member(key));
}

std::optional<std::int64_t> JsonReader::optionalInteger(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    // A present value that is not an integer throws instead of returning none, so a caller's
    // value_or default applies only to absent or null members.
    if (auto number = integer(*value))
        return number;
    throw mismatch(std::string(key), integerKind, value);
}

std::string JsonReader::requiredText(std::string_view key) const
{
    if (auto value = optionalText(key))
        return std::move(*value);
    throw mismatch(std::string(key), textKind, member(key));
}

std::optional<std::string> JsonReader::optionalText(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw mismatch(std::string(key), textKind, value);
    return value->get<std::string>();
}

bool JsonReader::requiredBool(std::string_view key) const
{
    if (auto value = optionalBool(key))
        return *value;
    throw mismatch(std::string(key), boolKind, member(key));
}

std::optional<bool> JsonReader::optionalBool(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        throw mismatch(std::string(key), boolKind, value);
    return value->get<bool>();
}

const Json &JsonReader::requiredObject(std::string_view key) const
{
    if (const Json *value = optionalObject(key))
        return *value;
    throw mismatch(std::string(key), objectKind, member(key));
}

const Json *JsonReader::optionalObject(std::string_view key) const
{
    const Json *value = find(key);
    // Absent and null both return nullptr, so callers must check before dereferencing.
    if (value && !value->is_object())
        throw mismatch(std::string(key), objectKind, value);
    return value;
}

const Json &JsonReader::requiredArray(std::string_view key) const
{
    // Absent, null and non-array values all throw here; the found wording comes from the stored
    // member, null included.
    const Json *value = find(key);
    if (!value || !value->is_array())
        throw mismatch(std::string(key), arrayKind, member(key));
    return *value;
}

} // namespace vorlane
