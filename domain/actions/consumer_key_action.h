#pragma once

#include "domain/actions/smart_key_action.h"

#include <cstdint>
#include <memory>

namespace vorlane {

// Sends one media key, given as its consumer usage.
class ConsumerKeyAction final : public SmartKeyAction {
public:
    explicit ConsumerKeyAction(std::int64_t usageId);

    // Reads "usageId" (required integer).
    static std::shared_ptr<const ConsumerKeyAction> fromJson(const Json &json);
    // {"type": "consumer", "usageId"}.
    Json toJson() const override;

    std::int64_t usageId;
};

} // namespace vorlane
