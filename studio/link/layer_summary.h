#pragma once

#include "domain/json.h"

#include <QString>

namespace vorlane {

// One row of the phone's layer list.
struct LayerSummary {
    QString id;          // the layer's identity on the phone, the argument of the other layer commands
    QString displayName; // the name shown to the user
    bool custom = false; // made by the user, or a preset that the user has changed
    bool hidden = false; // hidden on the phone (still listed)

    // Reads one row: "id" and "displayName" texts and "custom" a boolean, all required; "hidden" a boolean, absent
    // or null for false. Other keys are ignored. Throws TypeError naming the member.
    static LayerSummary fromJson(const Json &json);
};

} // namespace vorlane
