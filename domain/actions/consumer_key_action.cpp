/*
 * Reads and writes the JSON object of one media-key action, a consumer usage under the "consumer"
 * type.
 */
#include "domain/actions/consumer_key_action.h"

#include "domain/json_reader.h"

namespace vorlane {

ConsumerKeyAction::ConsumerKeyAction(std::int64_t usageId)
    : usageId(usageId)
{
}

std::shared_ptr<const ConsumerKeyAction> ConsumerKeyAction::fromJson(const Json &json)
{
    const JsonReader reader(json);
    return std::make_shared<const ConsumerKeyAction>(reader.requiredInteger("usageId"));
}

Json ConsumerKeyAction::toJson() const
{
    Json json = Json::object();
    // The type tag is written here, though fromJson reads only usageId.
    json["type"] = "consumer";
    json["usageId"] = usageId;
    return json;
}

} // namespace vorlane
