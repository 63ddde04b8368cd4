#pragma once

#include "domain/actions/noop_action.h"
#include "domain/actions/smart_key_action.h"
#include "domain/json.h"
#include "domain/layers/layer_widget_type.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorlane {

// One widget of a layer. A plain value: a change builds a new SmartKey. Spans, colours, icon and position are held
// exactly as given (any integer); packing decides how a widget is actually shown.
struct SmartKey {
    LayerWidgetType type = LayerWidgetType::key;
    std::int64_t colSpan = 1;
    std::int64_t rowSpan = 1;
    std::string label;
    std::optional<std::string> subLabel;
    std::shared_ptr<const SmartKeyAction> action = NoopAction::instance();
    std::optional<std::int64_t> backgroundColorValue; // 32-bit ARGB; none = the painter's default
    std::optional<std::int64_t> labelColorValue;      // 32-bit ARGB; none = the painter's default
    std::optional<std::int64_t> icon;                 // Material Icons code point; none = no icon
    std::optional<std::int64_t> col;                  // none = not placed
    std::optional<std::int64_t> row;                  // none = not placed
    Json params = Json::object();                     // widget parameters, any JSON values, in their own order

    // Reads one widget object. Throws TypeError naming the bad member (e.g. "action.keyCode"), and lets the
    // action reader's ArgumentError through. An unknown "type" name reads as a key; the legacy "flex" stands in
    // for a missing "colSpan".
    static SmartKey fromJson(const Json &json);
    // "type", "colSpan", "rowSpan", "label", "subLabel", "action", "backgroundColorValue", "labelColorValue",
    // "icon" always (null for none), then "col" and "row" each only when set, then "params" only when not empty.
    Json toJson() const;

    // The same widget at another cell; action and parameters are carried over.
    SmartKey withPosition(std::optional<std::int64_t> col, std::optional<std::int64_t> row) const;

    // Keyboard usages of the directions under "up", "down", "left", "right"; none when absent or null.
    std::optional<std::int64_t> paramUp() const;
    std::optional<std::int64_t> paramDown() const;
    std::optional<std::int64_t> paramLeft() const;
    std::optional<std::int64_t> paramRight() const;
    // The modifier byte under "modifiers"; 0 when absent or null. All getters throw TypeError for a non-integer.
    std::int64_t paramModifiers() const;

private:
    std::optional<std::int64_t> integerParam(const char *name) const;
};

} // namespace vorlane
