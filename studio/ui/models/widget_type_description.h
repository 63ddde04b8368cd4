#pragma once

#include "domain/layers/layer_widget_type.h"
#include "studio/ui/look/glyphs.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlane {

// How the screens name and show a widget type: its name in the editor's palette and in the inspector's "Widget
// type" list, the palette's glyph (a stored icon code point, flipped in right-to-left text when mirrored is
// set), and the caption a new widget of the type starts with.
struct WidgetTypeDescription {
    const char *name;
    std::int64_t glyph;
    bool mirrored;
    const char *caption;
};

// The one description of each type. The switch has no default, so the compiler names a type left out.
constexpr WidgetTypeDescription widgetTypeDescription(LayerWidgetType type)
{
    switch (type) {
    case LayerWidgetType::key:
        return {"Key", glyphs::cropSquare, false, "Key"};
    case LayerWidgetType::slider:
        return {"Slider", glyphs::linearScale, false, "Slider"};
    case LayerWidgetType::jogDial:
        // The new key is captioned shorter than its entry.
        return {"Jog dial", glyphs::radioButtonChecked, false, "Jog"};
    case LayerWidgetType::dpad:
        return {"D-Pad", glyphs::gamepadOutlined, false, "D-Pad"};
    case LayerWidgetType::toggle:
        return {"Toggle", glyphs::toggleOn, false, "Toggle"};
    case LayerWidgetType::label:
        return {"Label", glyphs::labelOutline, true, "Label"};
    case LayerWidgetType::trackpad:
        return {"Trackpad", glyphs::mouseOutlined, false, "Trackpad"};
    }
    // A value outside the enum can only come from a cast; it reads as a plain key.
    return widgetTypeDescription(LayerWidgetType::key);
}

// Every widget type, in the order the palette and the "Widget type" list show them: the enum's own.
inline constexpr std::array<LayerWidgetType, 7> widgetTypesInOrder{
    LayerWidgetType::key,    LayerWidgetType::slider, LayerWidgetType::jogDial,  LayerWidgetType::dpad,
    LayerWidgetType::toggle, LayerWidgetType::label,  LayerWidgetType::trackpad,
};

static_assert(
    [] {
        for (std::size_t i = 0; i < widgetTypesInOrder.size(); ++i) {
            if (static_cast<std::size_t>(widgetTypesInOrder[i]) != i)
                return false;
        }
        return true;
    }(),
    "the types are listed in the enum's order, each once");

} // namespace vorlane
