#pragma once

#include "domain/actions/macro_step.h"
#include "domain/actions/smart_key_action.h"

#include <memory>
#include <vector>

namespace vorlane {

// Plays its steps in order, each report followed by its pause.
class MacroAction final : public SmartKeyAction {
public:
    explicit MacroAction(std::vector<MacroStep> steps);

    // Reads "steps" (required array of step objects; may be empty).
    static std::shared_ptr<const MacroAction> fromJson(const Json &json);
    // {"type": "macro", "steps": [...]}, one object per step in order.
    Json toJson() const override;

    std::vector<MacroStep> steps;
};

} // namespace vorlane
