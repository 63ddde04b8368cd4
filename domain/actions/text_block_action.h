#pragma once

#include "domain/actions/smart_key_action.h"

#include <memory>
#include <string>

namespace vorlane {

// Types a text (UTF-8, possibly empty).
class TextBlockAction final : public SmartKeyAction {
public:
    explicit TextBlockAction(std::string text);

    // Reads "text" (required text).
    static std::shared_ptr<const TextBlockAction> fromJson(const Json &json);
    // {"type": "text", "text"}.
    Json toJson() const override;

    std::string text;
};

} // namespace vorlane
