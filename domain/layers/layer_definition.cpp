/*
 * Reads and writes a layer document. Reading checks the version first, then reads the identity,
 * the grid size clamped to 1..8, and each key through SmartKey::fromJson, with errors prefixed by
 * the key's index. Writing emits the members in a fixed order, the stored version included.
 */
#include "domain/layers/layer_definition.h"

#include "domain/errors.h"
#include "domain/json_reader.h"

#include <algorithm>
#include <string>
#include <utility>

namespace vorlane {

namespace {

constexpr std::int64_t newestSchemaVersion = 2;
// A document with no schemaVersion, or a null one, is read as version 1.
constexpr std::int64_t documentWithoutVersion = 1;
constexpr std::int64_t smallestGrid = 1;
constexpr std::int64_t largestGrid = 8;

int gridSize(std::int64_t value)
{
    // E.g. columns 0 becomes 1 and 12 becomes 8; sizes out of range are corrected, not rejected.
    return static_cast<int>(std::clamp(value, smallestGrid, largestGrid));
}

} // namespace

LayerDefinition LayerDefinition::fromJson(const Json &json)
{
    const JsonReader reader(json);
    LayerDefinition layer;
    // A newer phone's document must be refused as a whole, whatever else it holds, so nothing is read first.
    layer.schemaVersion = reader.optionalInteger("schemaVersion").value_or(documentWithoutVersion);
    if (layer.schemaVersion > newestSchemaVersion)
        throw FormatError("Layer schema v" + std::to_string(layer.schemaVersion) + " not supported");
    layer.id = reader.requiredText("id");
    layer.displayName = reader.requiredText("displayName");
    layer.columns = gridSize(reader.requiredInteger("columns"));
    layer.rows = gridSize(reader.requiredInteger("rows"));

    const Json &keys = reader.requiredArray("keys");
    layer.keys.reserve(keys.size());
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const std::string path = "keys[" + std::to_string(index) + "]";
        const Json &element = keys[index];
        // A non-object element fails with its index as path, e.g. "keys[2]: expected an object,
        // found text".
        if (!element.is_object())
            throw JsonReader::mismatch(path, "an object", &element);
        // Only TypeError gets the "keys[i]" prefix; a FormatError or ArgumentError from the key
        // passes through unchanged.
        layer.keys.push_back(readWithin(path, [&] { return SmartKey::fromJson(element); }));
    }
    return layer;
}

Json LayerDefinition::toJson() const
{
    Json written = Json::array();
    for (const SmartKey &key : keys)
        written.push_back(key.toJson());
    Json json = Json::object();
    // The version is written back as read, so a document without one gains an explicit
    // schemaVersion 1.
    json["schemaVersion"] = schemaVersion;
    json["id"] = id;
    json["displayName"] = displayName;
    json["columns"] = columns;
    json["rows"] = rows;
    json["keys"] = std::move(written);
    return json;
}

} // namespace vorlane
