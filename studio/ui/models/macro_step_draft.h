#pragma once

#include <QString>

#include <cstdint>

namespace vorlane {

// One step of a macro while it is being edited: a key by name (see key_names.h), the modifier byte sent with
// it, and the pause after it. The inspector turns its drafts into macro steps on "Apply".
struct MacroStepDraft {
    QString keyName = QStringLiteral("Enter");
    std::int64_t modifiers = 0;
    std::int64_t delayAfterMs = 40;

    friend bool operator==(const MacroStepDraft &, const MacroStepDraft &) = default;
};

} // namespace vorlane
