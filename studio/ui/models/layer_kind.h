#pragma once

#include "studio/link/layer_summary.h"

#include <QString>

namespace vorlane {

// What a listed layer is to the user. A preset that the user has changed is custom but keeps the preset's id;
// a layer the user made has an id that starts with "custom_".
enum class LayerKind { preset, modifiedPreset, custom };

LayerKind layerKind(const LayerSummary &layer);

// "Preset", "Modified preset" or "Custom".
QString layerKindLabel(const LayerSummary &layer);

} // namespace vorlane
