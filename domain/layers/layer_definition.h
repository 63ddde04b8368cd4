#pragma once

#include "domain/json.h"
#include "domain/layers/smart_key.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlane {

// One layer: a grid of 1 to 8 columns by 1 to 8 rows and its widgets in document order (the order matters to
// packing and to selection by index). A plain value: a change builds a new LayerDefinition.
struct LayerDefinition {
    std::int64_t schemaVersion = 2; // 1 for documents that carry none; layers the studio builds carry 2
    std::string id;
    std::string displayName;
    int columns = 1;
    int rows = 1;
    std::vector<SmartKey> keys;

    // Reads a whole layer or nothing: the first failure ends the read. The schema version is checked before
    // anything else (FormatError "Layer schema vN not supported" above 2); columns and rows are clamped to 1..8;
    // type errors name their place, e.g. "keys[3].action.steps[0].delayAfterMs".
    static LayerDefinition fromJson(const Json &json);
    // "schemaVersion", "id", "displayName", "columns", "rows", "keys", always all of them, in that order.
    Json toJson() const;
};

} // namespace vorlane
