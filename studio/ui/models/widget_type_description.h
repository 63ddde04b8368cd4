#pragma once

#include "domain/layers/layer_widget_type.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorlane {

// How the screens name and show a widget type: its name in the editor's palette and in the inspector's "Widget
// type" list, the palette's glyph (a code point of the icon font, flipped in right-to-left text when mirrored is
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
        return {"Key", 0xE1AE, false, "Key"};
    case LayerWidgetType::slider:
        return {"Slider", 0xE37F, false, "Slider"};
    case LayerWidgetType::jogDial:
        return {"Jog dial", 0xE503, false, "Jog"}; // the new key is captioned shorter than its entry
    case LayerWidgetType::dpad:
        return {"D-Pad", 0xF0BD, false, "D-Pad"};
    case LayerWidgetType::toggle:
        return {"Toggle", 0xE66C, false, "Toggle"};
    case LayerWidgetType::label:
        return {"Label", 0xE364, true, "Label"};
    case LayerWidgetType::trackpad:
        return {"Trackpad", 0xF1F1, false, "Trackpad"};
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
