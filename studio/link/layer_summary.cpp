/*
 * Maps one JSON object onto a LayerSummary with JsonReader; members are read in field order, so
 * the first bad required member, starting with id, is the one reported.
 */
#include "studio/link/layer_summary.h"

#include "domain/json_reader.h"

namespace vorlane {

LayerSummary LayerSummary::fromJson(const Json &json)
{
    const JsonReader reader(json);
    LayerSummary summary;
    summary.id = QString::fromStdString(reader.requiredText("id"));
    summary.displayName = QString::fromStdString(reader.requiredText("displayName"));
    summary.custom = reader.requiredBool("custom");
    summary.hidden = reader.optionalBool("hidden").value_or(false);
    return summary;
}

} // namespace vorlane
