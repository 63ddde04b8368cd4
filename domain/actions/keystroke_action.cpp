/*
 * Reads and writes the JSON object of one keystroke action: a key code and a modifier byte under
 * the "keystroke" type.
 */
#include "domain/actions/keystroke_action.h"

#include "domain/json_reader.h"

namespace vorlane {

KeystrokeAction::KeystrokeAction(std::int64_t keyCode, std::int64_t modifiers)
    : keyCode(keyCode)
    , modifiers(modifiers)
{
}

std::shared_ptr<const KeystrokeAction> KeystrokeAction::fromJson(const Json &json)
{
    const JsonReader reader(json);
    const std::int64_t keyCode = reader.requiredInteger("keyCode");
    // An absent modifiers member reads as 0, so {"keyCode": 4} and {"keyCode": 4, "modifiers": 0}
    // give the same action.
    const std::int64_t modifiers = reader.optionalInteger("modifiers").value_or(0);
    return std::make_shared<const KeystrokeAction>(keyCode, modifiers);
}

Json KeystrokeAction::toJson() const
{
    Json json = Json::object();
    json["type"] = "keystroke";
    json["keyCode"] = keyCode;
    json["modifiers"] = modifiers;
    return json;
}

} // namespace vorlane
