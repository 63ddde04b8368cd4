#pragma once

#include "domain/json.h"

#include <memory>

namespace vorlane {

// What pressing a widget makes the phone do. The kinds are KeystrokeAction, TextBlockAction, MacroAction,
// ConsumerKeyAction and NoopAction; they are immutable and shared through std::shared_ptr<const SmartKeyAction>.
// Tell them apart with std::dynamic_pointer_cast.
class SmartKeyAction {
public:
    virtual ~SmartKeyAction() = default;

    // A new JSON object, "type" first, every member of the kind always present.
    virtual Json toJson() const = 0;

    // Reads one action object. Throws TypeError when "type" is not text or a member of the kind is wrong, and
    // ArgumentError("Unknown action type: " + type) for any other kind name (names are compared exactly).
    static std::shared_ptr<const SmartKeyAction> fromJson(const Json &json);

protected:
    SmartKeyAction() = default;
    SmartKeyAction(const SmartKeyAction &) = default;
    SmartKeyAction &operator=(const SmartKeyAction &) = default;
};

} // namespace vorlane
