/*
 * Holds the text a widget types, and converts it to and from its JSON object.
 */
#include "domain/actions/text_block_action.h"

#include "domain/json_reader.h"

#include <utility>

namespace vorlane {

TextBlockAction::TextBlockAction(std::string text)
    : text(std::move(text))
{
}

std::shared_ptr<const TextBlockAction> TextBlockAction::fromJson(const Json &json)
{
    const JsonReader reader(json);
    // A missing, null or non-text "text" throws TypeError; an empty string is accepted.
    return std::make_shared<const TextBlockAction>(reader.requiredText("text"));
}

Json TextBlockAction::toJson() const
{
    Json json = Json::object();
    json["type"] = "text";
    json["text"] = text;
    return json;
}

} // namespace vorlane
