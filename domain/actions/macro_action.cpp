/*
 * Reads and writes a macro action as a "macro" object whose steps array holds one object per step,
 * in order, each read and written by MacroStep.
 */
#include "domain/actions/macro_action.h"

#include "domain/json_reader.h"

#include <string>
#include <utility>

namespace vorlane {

MacroAction::MacroAction(std::vector<MacroStep> steps)
    : steps(std::move(steps))
{
}

std::shared_ptr<const MacroAction> MacroAction::fromJson(const Json &json)
{
    const JsonReader reader(json);
    const Json &array = reader.requiredArray("steps");
    std::vector<MacroStep> steps;
    steps.reserve(array.size());
    for (std::size_t index = 0; index < array.size(); ++index) {
        // The path, such as steps[2], goes into the mismatch below and is passed to readWithin
        // around the step's own reading.
        const std::string path = "steps[" + std::to_string(index) + "]";
        const Json &element = array[index];
        if (!element.is_object())
            throw JsonReader::mismatch(path, "an object", &element);
        steps.push_back(readWithin(path, [&] { return MacroStep::fromJson(element); }));
    }
    // An empty steps array yields a macro with no steps.
    return std::make_shared<const MacroAction>(std::move(steps));
}

Json MacroAction::toJson() const
{
    Json written = Json::array();
    for (const MacroStep &step : steps)
        written.push_back(step.toJson());
    Json json = Json::object();
    json["type"] = "macro";
    json["steps"] = std::move(written);
    return json;
}

} // namespace vorlane
