/*
 * Labels a layer: a custom layer whose id lacks the "custom_" prefix counts as a modified preset.
 */
#include "studio/ui/layer_kind.h"

namespace vorlane {

bool isModifiedPreset(const LayerSummary &layer)
{
    return layer.custom && !layer.id.startsWith(QStringLiteral("custom_"));
}

QString layerKindLabel(const LayerSummary &layer)
{
    if (isModifiedPreset(layer))
        return QStringLiteral("Modified preset");
    return layer.custom ? QStringLiteral("Custom") : QStringLiteral("Preset");
}

} // namespace vorlane
