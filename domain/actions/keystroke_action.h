#pragma once

#include "domain/actions/smart_key_action.h"

#include <cstdint>
#include <memory>

namespace vorlane {

// Sends one key with a modifier byte (0 for none).
class KeystrokeAction final : public SmartKeyAction {
public:
    KeystrokeAction(std::int64_t keyCode, std::int64_t modifiers);

    // Reads "keyCode" (required integer) and "modifiers" (integer, 0 when absent).
    static std::shared_ptr<const KeystrokeAction> fromJson(const Json &json);
    // {"type": "keystroke", "keyCode", "modifiers"}, modifiers written also when 0.
    Json toJson() const override;

    std::int64_t keyCode;
    std::int64_t modifiers;
};

} // namespace vorlane
