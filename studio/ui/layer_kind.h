#pragma once

#include "studio/link/layer_summary.h"

#include <QString>

namespace vorlane {

// A preset of the phone that the user has changed: the phone counts it as the user's own, but its id is not one
// the studio gave ("custom_..."). Deleting it reverts it to the preset's own layout.
bool isModifiedPreset(const LayerSummary &layer);

// What kind of layer it is, as the sidebar and the preview name it: "Modified preset", "Custom" or "Preset".
QString layerKindLabel(const LayerSummary &layer);

} // namespace vorlane
