#pragma once

#include "domain/actions/smart_key_action.h"

#include <memory>

namespace vorlane {

// A widget that sends nothing by itself. There is one shared instance: readers return it and new widgets start
// with it, so it can be recognised by identity as well as by kind.
class NoopAction final : public SmartKeyAction {
public:
    static const std::shared_ptr<const NoopAction> &instance();

    // {"type": "noop"} and nothing else.
    Json toJson() const override;

private:
    NoopAction() = default;
};

} // namespace vorlane
