/*
 * Converts one macro step to and from its JSON object. Members are read through JsonReader, so a
 * mistyped value throws TypeError, while an absent or null one takes its default.
 */
#include "domain/actions/macro_step.h"

#include "domain/json_reader.h"

namespace vorlane {

namespace {

constexpr std::int64_t defaultDelayAfterMs = 40;

} // namespace

MacroStep MacroStep::fromJson(const Json &json)
{
    const JsonReader reader(json);
    const std::int64_t modifiers = reader.optionalInteger("modifiers").value_or(0);
    const std::int64_t keyCode = reader.optionalInteger("keyCode").value_or(0);
    const std::int64_t delayAfterMs = reader.optionalInteger("delayAfterMs").value_or(defaultDelayAfterMs);
    // The key code always becomes a one-element list, so a step without "keyCode" still holds code
    // 0.
    return MacroStep{HidReport{modifiers, {keyCode}}, delayAfterMs};
}

Json MacroStep::toJson() const
{
    Json json = Json::object();
    json["keyCode"] = report.keyCodes.empty() ? std::int64_t{0} : report.keyCodes.front();
    json["modifiers"] = report.modifiers;
    json["delayAfterMs"] = delayAfterMs;
    return json;
}

} // namespace vorlane
