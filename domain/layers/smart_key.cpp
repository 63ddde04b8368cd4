/*
 * Reads and writes one layer widget as a JSON object, and reads single integer entries from its
 * free-form parameter object. fromJson goes member by member through a JsonReader and hands the
 * nested action object to the action reader inside readWithin. toJson writes the fixed members
 * with null for absent optionals, and leaves out an unset position and empty parameters. The
 * direction and modifier getters all go through integerParam, which reads one member of params in
 * the same way.
 */
#include "domain/layers/smart_key.h"

#include "domain/errors.h"
#include "domain/json_reader.h"

#include <utility>

namespace vorlane {

namespace {

Json orNull(const std::optional<std::int64_t> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

SmartKey SmartKey::fromJson(const Json &json)
{
    const JsonReader reader(json);
    SmartKey key;
    key.label = reader.requiredText("label");
    key.subLabel = reader.optionalText("subLabel");
    const Json &action = reader.requiredObject("action");
    // readWithin runs the action reader so that a failure inside it is reported under "action", as
    // the header's "action.keyCode" shows.
    key.action = readWithin("action", [&] { return SmartKeyAction::fromJson(action); });
    key.backgroundColorValue = reader.optionalInteger("backgroundColorValue");
    key.labelColorValue = reader.optionalInteger("labelColorValue");
    key.icon = reader.optionalInteger("icon");
    // An absent position stays unset, and toJson then leaves col and row out, so reading and
    // writing again keeps an unplaced widget unplaced.
    key.col = reader.optionalInteger("col");
    key.row = reader.optionalInteger("row");

    // Layers written by newer phones may name kinds this studio does not know; they show as plain keys.
    if (const auto typeName = reader.optionalText("type"))
        key.type = layerWidgetTypeFromName(*typeName).value_or(LayerWidgetType::key);
    else
        key.type = LayerWidgetType::key;

    // Older documents gave the column span as "flex"; it counts only when "colSpan" is absent.
    if (const auto colSpan = reader.optionalInteger("colSpan"))
        key.colSpan = *colSpan;
    else
        key.colSpan = reader.optionalInteger("flex").value_or(1);
    key.rowSpan = reader.optionalInteger("rowSpan").value_or(1);

    // Absent params become an empty object, which toJson then omits.
    if (const Json *params = reader.optionalObject("params"))
        key.params = *params;
    else
        key.params = Json::object();
    return key;
}

Json SmartKey::toJson() const
{
    Json json = Json::object();
    json["type"] = std::string(layerWidgetTypeName(type));
    json["colSpan"] = colSpan;
    json["rowSpan"] = rowSpan;
    json["label"] = label;
    // A missing sub-label is written as an explicit null, not left out, unlike col and row.
    json["subLabel"] = subLabel ? Json(*subLabel) : Json(nullptr);
    // Every widget carries an action; one built without writes as the widget that sends nothing.
    json["action"] = action ? action->toJson() : NoopAction::instance()->toJson();
    json["backgroundColorValue"] = orNull(backgroundColorValue);
    json["labelColorValue"] = orNull(labelColorValue);
    json["icon"] = orNull(icon);
    if (col)
        json["col"] = *col;
    if (row)
        json["row"] = *row;
    if (!params.empty())
        json["params"] = params;
    return json;
}

SmartKey SmartKey::withPosition(std::optional<std::int64_t> col, std::optional<std::int64_t> row) const
{
    // A copy of every member, the shared action pointer included, with only the two cells
    // replaced.
    SmartKey moved = *this;
    moved.col = col;
    moved.row = row;
    return moved;
}

std::optional<std::int64_t> SmartKey::integerParam(const char *name) const
{
    // A params value that is not an object reads as absent for every name instead of raising an
    // error.
    if (!params.is_object())
        return std::nullopt;
    const JsonReader reader(params);
    // Wrapped like the action read, so a value that is not an integer is reported under "params".
    return readWithin("params", [&] { return reader.optionalInteger(name); });
}

std::optional<std::int64_t> SmartKey::paramUp() const
{
    return integerParam("up");
}

std::optional<std::int64_t> SmartKey::paramDown() const
{
    return integerParam("down");
}

std::optional<std::int64_t> SmartKey::paramLeft() const
{
    return integerParam("left");
}

std::optional<std::int64_t> SmartKey::paramRight() const
{
    return integerParam("right");
}

std::int64_t SmartKey::paramModifiers() const
{
    return integerParam("modifiers").value_or(0);
}

} // namespace vorlane
