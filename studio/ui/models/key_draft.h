#pragma once

#include "domain/actions/smart_key_action.h"
#include "domain/layers/layer_widget_type.h"
#include "domain/layers/smart_key.h"
#include "studio/ui/models/macro_step_draft.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vorlane {

// The kinds of action the inspector edits for a key or toggle. A media key or no action is edited as a keystroke.
enum class ActionKind { keystroke, text, macro };

// The inspector's working copy of one widget: every field the user can change, read once from the key and turned
// back into a new key by build(). All fields are kept whatever the widget type or action kind, so switching
// back and forth shows the earlier entries again. Keys are held by name (key_names.h); number fields hold the
// text as typed and are parsed only by build().
struct KeyDraft {
    QString label;
    QString text;       // of a text action, as it will be stored
    QString textAsRead; // of the key's text action, as the key came with it
    QString detents;    // jog dial: detents per turn
    QString gain;       // trackpad: cursor gain
    QString stepPx;     // slider: pixels per step
    std::optional<std::int64_t> backgroundColor;
    std::optional<std::int64_t> icon;
    std::optional<std::int64_t> labelColor;
    LayerWidgetType type = LayerWidgetType::key;
    std::int64_t colSpan = 1;
    std::int64_t rowSpan = 1;
    ActionKind actionKind = ActionKind::keystroke;
    QString keyName = QStringLiteral("Enter");
    std::int64_t modifiers = 0;
    std::vector<MacroStepDraft> steps; // never empty
    QString sliderUp;
    QString sliderDown;
    std::int64_t sliderModifiers = 0;
    QString jogLeft;
    QString jogRight;
    QString dpadUp;
    QString dpadDown;
    QString dpadLeft;
    QString dpadRight;

    // The largest span the inspector offers.
    static constexpr std::int64_t maxSpan = 8;

    // Reads a key. Spans are brought into the type's default span..8; parameters are read whatever the type, so
    // a type change starts from what the key holds (a parameter of the wrong kind counts as absent).
    static KeyDraft read(const SmartKey &key);

    // Keys and toggles have an action; the other types send nothing by themselves and have parameters instead.
    bool hasAction() const { return type == LayerWidgetType::key || type == LayerWidgetType::toggle; }

    // Takes the text of a text action as its field holds it. A field shows every line end ("\r\n", "\r", "\n" and
    // the Unicode line and paragraph separators) as a line break, and each of them counts as one here. A text
    // whose lines are those it came with is stored exactly as it came; an edited one is stored with each line
    // break as the first line end of the text as read ("\n" when it had none), so a text keeps its style.
    void setTypedText(const QString &typed);

    // Changes the type, raising each span to the new type's default when it is below it (never lowering it).
    void setType(LayerWidgetType newType);

    // The edited widget as a new key. Position and sub-label, which the inspector does not edit, come from
    // host: the key as the editor holds it now.
    SmartKey build(const SmartKey &host) const;
    // The action of a key or toggle.
    std::shared_ptr<const SmartKeyAction> buildAction() const;
    // The widget parameters of the type, in the order the phone's documents use.
    Json buildParams() const;
};

} // namespace vorlane
