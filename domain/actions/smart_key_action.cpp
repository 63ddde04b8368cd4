/*
 * Picks the reader for an action object by the exact text of its "type" member, and that kind's
 * reader then checks its own members. "noop" returns the shared instance instead of building a new
 * object.
 */
#include "domain/actions/smart_key_action.h"

#include "domain/actions/consumer_key_action.h"
#include "domain/actions/keystroke_action.h"
#include "domain/actions/macro_action.h"
#include "domain/actions/noop_action.h"
#include "domain/actions/text_block_action.h"
#include "domain/errors.h"
#include "domain/json_reader.h"

#include <string>

namespace vorlane {

std::shared_ptr<const SmartKeyAction> SmartKeyAction::fromJson(const Json &json)
{
    const JsonReader reader(json);
    // An absent, null or non-text "type" throws TypeError here, before any kind is chosen.
    const std::string type = reader.requiredText("type");
    if (type == "keystroke")
        return KeystrokeAction::fromJson(json);
    if (type == "text")
        return TextBlockAction::fromJson(json);
    if (type == "macro")
        return MacroAction::fromJson(json);
    if (type == "consumer")
        return ConsumerKeyAction::fromJson(json);
    if (type == "noop")
        return NoopAction::instance();
    throw ArgumentError("Unknown action type: " + type);
}

} // namespace vorlane
