#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane {

// The kind of a widget on a layer. The order is fixed: a value's position is its index.
enum class LayerWidgetType { key, slider, jogDial, dpad, toggle, label, trackpad };

// Column and row span, column first.
struct WidgetSpan {
    int colSpan;
    int rowSpan;

    friend bool operator==(const WidgetSpan &, const WidgetSpan &) = default;
};

// The name used in the layer document, e.g. "jogDial".
std::string_view layerWidgetTypeName(LayerWidgetType type);
// The text form for diagnostics: "LayerWidgetType." and the name, e.g. "LayerWidgetType.jogDial".
std::string toString(LayerWidgetType type);
// Writes the text form, so that logs and test failures name the kind rather than its index.
std::ostream &operator<<(std::ostream &out, LayerWidgetType type);
// The kind whose name equals text exactly (case matters), or none.
std::optional<LayerWidgetType> layerWidgetTypeFromName(std::string_view text);
// The span a new widget of this kind takes, and the smallest span the inspector applies to it.
WidgetSpan defaultSpan(LayerWidgetType type);

} // namespace vorlane
