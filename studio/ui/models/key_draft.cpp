/*
 * Converts a stored SmartKey into an editable draft of fields and texts, and builds a key back
 * from it. read turns usages into names and numbers into text, using the widget defaults for
 * anything missing, and sorts the action into a keystroke, text or macro kind. build reverses
 * this: names become usages through usageOr, texts are parsed with a default on failure, and spans
 * are clamped between the type's least span and maxSpan. The stored place and sub-label come from
 * the host key. setTypedText and setType adjust the draft as it is edited.
 */
#include "studio/ui/models/key_draft.h"

#include "domain/actions/keystroke_action.h"
#include "domain/actions/macro_action.h"
#include "domain/actions/noop_action.h"
#include "domain/actions/text_block_action.h"
#include "domain/json_reader.h"
#include "domain/layers/widget_params.h"
#include "studio/ui/models/key_names.h"
#include "studio/ui/models/number_text.h"

#include <algorithm>

namespace vorlane {

namespace {

using namespace widgetparams;

// The integer under a parameter key, or none when it is absent, null or not an integer.
std::optional<std::int64_t> integerParam(const Json &params, const char *name)
{
    // Params that are not an object count as having no parameters.
    if (!params.is_object())
        return std::nullopt;
    const auto found = params.find(name);
    return found == params.end() ? std::nullopt : JsonReader::integer(*found);
}

QString directionName(const Json &params, const char *name, std::int64_t fallbackUsage)
{
    // When the parameter is absent or not an integer, the name of the default usage is used
    // instead, with an empty text as the last resort.
    return nameForUsage(integerParam(params, name), nameForUsage(fallbackUsage, QString()));
}

// A stored number as a person reads it: "24" for an integer, "2.0" for a number with a fraction.
QString numberText(const Json &params, const char *name, const QString &fallback)
{
    if (!params.is_object())
        return fallback;
    const auto found = params.find(name);
    // A non-number, such as the string "3", gives the fallback.
    if (found == params.end() || !found->is_number())
        return fallback;
    return QString::fromStdString(found->dump());
}

// The text with each line end, whatever its kind, as one line feed.
QString withLineFeeds(QString text)
{
    // "\r\n" is replaced before a lone "\r"; in the other order "a\r\nb" would become two line
    // feeds.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'))
        .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
        .replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The first line end of a text: "\r\n", "\r" or "\n"; "\n" for a text without one.
QString lineEndOf(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // When "\r" ends the text, mid answers an empty string, so it counts as a lone "\r".
        if (text[i] == QLatin1Char('\r'))
            return text.mid(i + 1, 1) == QLatin1String("\n") ? QStringLiteral("\r\n") : QStringLiteral("\r");
        if (text[i] == QLatin1Char('\n'))
            return QStringLiteral("\n");
    }
    return QStringLiteral("\n");
}

std::int64_t usageOr(const QString &name, std::int64_t fallback)
{
    return usageOfName(name).value_or(fallback);
}

} // namespace

KeyDraft KeyDraft::read(const SmartKey &key)
{
    KeyDraft draft;
    draft.label = QString::fromStdString(key.label);
    draft.backgroundColor = key.backgroundColorValue;
    draft.labelColor = key.labelColorValue;
    draft.icon = key.icon;
    draft.type = key.type;
    const WidgetSpan least = defaultSpan(key.type);
    // A stored span below the type's least span, including 0 or a negative one, opens as that
    // least span.
    draft.colSpan = std::clamp<std::int64_t>(key.colSpan, least.colSpan, maxSpan);
    draft.rowSpan = std::clamp<std::int64_t>(key.rowSpan, least.rowSpan, maxSpan);

    const Json &params = key.params;
    draft.sliderUp = directionName(params, "up", upArrow);
    draft.sliderDown = directionName(params, "down", downArrow);
    draft.sliderModifiers = integerParam(params, "modifiers").value_or(0);
    draft.jogLeft = directionName(params, "left", leftArrow);
    draft.jogRight = directionName(params, "right", rightArrow);
    draft.detents = QString::number(integerParam(params, "detents").value_or(defaultDetents));
    // The default gain goes through Json so that its text is spelled the same way as a stored
    // number.
    draft.gain = numberText(params, "gain", QString::fromStdString(Json(defaultGain).dump()));
    draft.stepPx = QString::number(integerParam(params, "stepPx").value_or(defaultStepPx));
    // Slider, jog dial and d-pad share the parameter names, so the d-pad fields start from the
    // same values and part only once edited.
    draft.dpadUp = draft.sliderUp;
    draft.dpadDown = draft.sliderDown;
    draft.dpadLeft = draft.jogLeft;
    draft.dpadRight = draft.jogRight;

    if (const auto keystroke = std::dynamic_pointer_cast<const KeystrokeAction>(key.action)) {
        draft.actionKind = ActionKind::keystroke;
        draft.keyName = nameForUsage(keystroke->keyCode, QString());
        draft.modifiers = keystroke->modifiers;
    } else if (const auto text = std::dynamic_pointer_cast<const TextBlockAction>(key.action)) {
        draft.actionKind = ActionKind::text;
        draft.textAsRead = QString::fromStdString(text->text);
        draft.text = draft.textAsRead;
    } else if (const auto macro = std::dynamic_pointer_cast<const MacroAction>(key.action)) {
        draft.actionKind = ActionKind::macro;
        for (const MacroStep &step : macro->steps) {
            // Only the first key code of each step's report is kept; an empty report gives 0.
            const std::int64_t keyCode = step.report.keyCodes.empty() ? 0 : step.report.keyCodes.front();
            draft.steps.push_back(MacroStepDraft{nameForUsage(keyCode, QString()), step.report.modifiers,
                                                 step.delayAfterMs});
        }
    }
    // Anything else (a media key, no action) opens as a keystroke of "Enter" without modifiers. A macro always
    // has a step to edit.
    if (draft.steps.empty())
        draft.steps.push_back(MacroStepDraft{});
    return draft;
}

// When the typed text equals the text read, apart from line ends, the original is kept exactly;
// otherwise its line feeds take the original's first line end. With "a\r\nb" read, typing "a\nb"
// keeps "a\r\nb", while "a\nc" becomes "a\r\nc".
void KeyDraft::setTypedText(const QString &typed)
{
    const QString lines = withLineFeeds(typed);
    if (lines == withLineFeeds(textAsRead))
        text = textAsRead;
    else
        text = QString(lines).replace(QLatin1Char('\n'), lineEndOf(textAsRead));
}

void KeyDraft::setType(LayerWidgetType newType)
{
    type = newType;
    const WidgetSpan least = defaultSpan(newType);
    // Spans only grow to the new type's least span; switching to another type never shrinks them.
    colSpan = std::max<std::int64_t>(colSpan, least.colSpan);
    rowSpan = std::max<std::int64_t>(rowSpan, least.rowSpan);
}

SmartKey KeyDraft::build(const SmartKey &host) const
{
    SmartKey key;
    key.type = type;
    const WidgetSpan least = defaultSpan(type);
    key.colSpan = std::clamp<std::int64_t>(colSpan, least.colSpan, maxSpan);
    key.rowSpan = std::clamp<std::int64_t>(rowSpan, least.rowSpan, maxSpan);
    // An empty label is stored as "?".
    key.label = label.isEmpty() ? std::string("?") : label.toStdString();
    key.subLabel = host.subLabel;
    key.action = hasAction() ? buildAction() : NoopAction::instance();
    key.backgroundColorValue = backgroundColor;
    key.labelColorValue = labelColor;
    key.icon = icon;
    // The place and sub-label come from host, so editing a key never moves it.
    key.col = host.col;
    key.row = host.row;
    key.params = buildParams();
    return key;
}

std::shared_ptr<const SmartKeyAction> KeyDraft::buildAction() const
{
    switch (actionKind) {
    case ActionKind::text:
        return std::make_shared<const TextBlockAction>(text.toStdString());
    case ActionKind::macro: {
        std::vector<MacroStep> built;
        built.reserve(steps.size());
        for (const MacroStepDraft &step : steps)
            built.push_back(MacroStep{HidReport{step.modifiers, {usageOr(step.keyName, 0)}}, step.delayAfterMs});
        return std::make_shared<const MacroAction>(std::move(built));
    }
    case ActionKind::keystroke:
        break;
    }
    // The keystroke kind leaves the switch and is built here.
    return std::make_shared<const KeystrokeAction>(usageOr(keyName, 0), modifiers);
}

Json KeyDraft::buildParams() const
{
    // Only the current type's parameters are written, so any others the stored key had are
    // dropped.
    Json params = Json::object();
    switch (type) {
    case LayerWidgetType::slider:
        params["up"] = usageOr(sliderUp, upArrow);
        params["down"] = usageOr(sliderDown, downArrow);
        // Modifiers of 0 are left out of the parameters.
        if (sliderModifiers != 0)
            params["modifiers"] = sliderModifiers;
        // Text that parseIntegerText does not accept stores the default step.
        params["stepPx"] = parseIntegerText(stepPx).value_or(defaultStepPx);
        break;
    case LayerWidgetType::jogDial:
        params["left"] = usageOr(jogLeft, leftArrow);
        params["right"] = usageOr(jogRight, rightArrow);
        params["detents"] = parseIntegerText(detents).value_or(defaultDetents);
        break;
    case LayerWidgetType::dpad:
        params["up"] = usageOr(dpadUp, upArrow);
        params["down"] = usageOr(dpadDown, downArrow);
        params["left"] = usageOr(dpadLeft, leftArrow);
        params["right"] = usageOr(dpadRight, rightArrow);
        break;
    case LayerWidgetType::trackpad:
        // Always a number with a fraction: a typed 3 is stored as 3.0.
        params["gain"] = parseDecimalText(gain).value_or(defaultGain);
        break;
    case LayerWidgetType::key:
    case LayerWidgetType::toggle:
    case LayerWidgetType::label:
        break;
    }
    return params;
}

} // namespace vorlane
