/*
 * Classifies a listed layer as a preset, a modified preset or a custom layer from its custom flag
 * and its id, and names each kind for display.
 */
#include "studio/ui/models/layer_kind.h"

namespace vorlane {

LayerKind layerKind(const LayerSummary &layer)
{
    if (!layer.custom)
        return LayerKind::preset;
    // A custom layer whose id lacks the "custom_" prefix is a changed preset.
    return layer.id.startsWith(QStringLiteral("custom_")) ? LayerKind::custom : LayerKind::modifiedPreset;
}

QString layerKindLabel(const LayerSummary &layer)
{
    switch (layerKind(layer)) {
    case LayerKind::preset:
        return QStringLiteral("Preset");
    case LayerKind::modifiedPreset:
        return QStringLiteral("Modified preset");
    case LayerKind::custom:
        return QStringLiteral("Custom");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace vorlane
