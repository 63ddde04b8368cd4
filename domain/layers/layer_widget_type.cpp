#include "domain/layers/layer_widget_type.h"

#include <array>
#include <cstddef>
#include <ostream>

namespace vorlane {

namespace {

struct WidgetTypeInfo {
    LayerWidgetType type;
    std::string_view name;
    WidgetSpan span;
};

// In enum order, so a value's index finds its row.
constexpr std::array<WidgetTypeInfo, 7> widgetTypes{{
    {LayerWidgetType::key, "key", {1, 1}},
    {LayerWidgetType::slider, "slider", {1, 2}},
    {LayerWidgetType::jogDial, "jogDial", {2, 2}},
    {LayerWidgetType::dpad, "dpad", {2, 2}},
    {LayerWidgetType::toggle, "toggle", {1, 1}},
    {LayerWidgetType::label, "label", {1, 1}},
    {LayerWidgetType::trackpad, "trackpad", {2, 2}},
}};

const WidgetTypeInfo &infoFor(LayerWidgetType type)
{
    const auto index = static_cast<std::size_t>(type);
    // A value outside the enum can only come from a cast; treat it as a plain key rather than read past the table.
    return index < widgetTypes.size() ? widgetTypes[index] : widgetTypes.front();
}

} // namespace

std::string_view layerWidgetTypeName(LayerWidgetType type)
{
    return infoFor(type).name;
}

std::string toString(LayerWidgetType type)
{
    return "LayerWidgetType." + std::string(layerWidgetTypeName(type));
}

std::ostream &operator<<(std::ostream &out, LayerWidgetType type)
{
    return out << toString(type);
}

std::optional<LayerWidgetType> layerWidgetTypeFromName(std::string_view text)
{
    for (const WidgetTypeInfo &info : widgetTypes) {
        if (info.name == text)
            return info.type;
    }
    return std::nullopt;
}

WidgetSpan defaultSpan(LayerWidgetType type)
{
    return infoFor(type).span;
}

} // namespace vorlane
