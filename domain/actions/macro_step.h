#pragma once

#include "domain/actions/hid_report.h"
#include "domain/json.h"

#include <cstdint>

namespace vorlane {

// One step of a macro: a report to send, then a pause.
struct MacroStep {
    HidReport report;
    std::int64_t delayAfterMs = 0;

    // Reads {"modifiers", "keyCode", "delayAfterMs"}, each optional (0, 0 and 40 when absent). The report holds
    // exactly the one key code of the document.
    static MacroStep fromJson(const Json &json);
    // Writes "keyCode", "modifiers", "delayAfterMs" in that order. The document carries one key per step, so only
    // the first key code is written (0 when the report has none).
    Json toJson() const;

    friend bool operator==(const MacroStep &, const MacroStep &) = default;
};

} // namespace vorlane
