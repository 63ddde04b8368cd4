/*
 * Checks the editing model for a layer key. It covers the text-to-number parsers behind the
 * numeric fields, the two-way mapping between key usages and their shown names, reading a stored
 * key into a KeyDraft of text fields, and building a key back from an edited draft. The build
 * cases follow the order the editor needs: read a SmartKey with KeyDraft::read, change the draft,
 * then call build with the key the host holds. They pin which parameters each widget type writes
 * and in what order, the defaults for absent or unparsable fields, and how spans are clamped.
 */
#include "studio/ui/models/key_draft.h"

#include "studio/ui/models/key_names.h"
#include "studio/ui/models/number_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorlane {
namespace {

// Either sign and a 0x or 0X prefix are accepted, surrounding whitespace is ignored, and a leading
// zero still means decimal. Anything outside int64 gives nullopt: 9223372036854775808 fails, while
// its negation is exactly the minimum and parses.
TEST(NumberTextTest, IntegersAreDecimalOrHexadecimalWithASign)
{
    struct Case {
        const char *text;
        // nullopt where the text must be rejected.
        std::optional<std::int64_t> value;
    };
    // 0x8000000000000000 is one past the largest int64, so hexadecimal is range-checked like
    // decimal rather than wrapping to a negative value.
    const Case cases[] = {
        {"24", 24},
        {" 24\t", 24},
        {"-5", -5},
        {"+7", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"007", 7},
        {"9223372036854775807", 9223372036854775807},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"0x", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"\xef\xbc\x91\xef\xbc\x92", std::nullopt}, // full-width digits
    };
    // The streamed text names the failing input, which the two optionals alone would not show.
    for (const Case &c : cases)
        EXPECT_EQ(parseIntegerText(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

// A point may lead or trail and an exponent is allowed. A comma separator, hexadecimal, NaN and
// infinity are rejected, and so is 1e999, which would overflow a double to infinity.
TEST(NumberTextTest, DecimalsTakeAFractionAndAnExponentButNothingInfinite)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"2.0", 2.0},     {"3", 3.0},         {" 1.5 ", 1.5},          {".5", 0.5},        {"5.", 5.0},
        {"-0.25", -0.25}, {"1e3", 1000.0},    {"+2E-1", 0.2},          {"", std::nullopt}, {"abc", std::nullopt},
        {"1,5", std::nullopt}, {"0x10", std::nullopt}, {"NaN", std::nullopt}, {"Infinity", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseDecimalText(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
}

// A usage with a catalogue name maps to that name, and any other maps to "Key 0x" plus lower-case
// hex digits; usageOfName inverts both forms, so each case must round-trip. For example, 100
// becomes "Key 0x64" and reads back as 100, and a negative usage keeps its sign after the prefix.
TEST(KeyNamesTest, UsagesWithoutACatalogueNameRoundTripThroughTheirHexadecimalName)
{
    struct Case {
        std::optional<std::int64_t> usage;
        const char *name;
    };
    // 39 names "0" and 99 names "Num .", while 100, 0, 50 and 224 have no catalogue name and take
    // the hex form.
    const Case cases[] = {
        {40, "Enter"}, {81, "\u2193 Arrow"}, {39, "0"}, {99, "Num ."}, {100, "Key 0x64"},
        {0, "Key 0x0"}, {50, "Key 0x32"}, {224, "Key 0xe0"}, {-5, "Key 0x-5"},
    };
    for (const Case &c : cases) {
        // The fallback is used only when the usage is nullopt, as the check after the loop shows.
        EXPECT_EQ(nameForUsage(c.usage, QStringLiteral("fallback")), QString::fromUtf8(c.name));
        EXPECT_EQ(usageOfName(QString::fromUtf8(c.name)), c.usage) << c.name;
    }
    EXPECT_EQ(nameForUsage(std::nullopt, QStringLiteral("\u2191 Arrow")), QStringLiteral("\u2191 Arrow"));

    // Only the exact forms resolve.
    for (const char *name : {"enter", "F13", "Key 0X64", "Key 0x6G", "key 0x64", "Key 0x", " Key 0x64", ""})
        EXPECT_EQ(usageOfName(QString::fromUtf8(name)), std::nullopt) << '"' << name << '"';
}

// Parses the JSON text and builds a SmartKey from it, so each case can be written as a literal
// document.
SmartKey keyFrom(const char *json)
{
    return SmartKey::fromJson(Json::parse(json));
}

TEST(KeyDraftTest, ReadsWhatTheFieldsShow)
{
    // A jog dial without params shows the defaults of every widget type at once: the draft fills
    // the fields of all types, not only the jog dial's, and a noop action opens as a keystroke of
    // Enter.
    const KeyDraft jog = KeyDraft::read(keyFrom(R"({"type": "jogDial", "label": "Jog", "action": {"type": "noop"}})"));
    EXPECT_EQ(jog.jogLeft, QStringLiteral("\u2190 Arrow"));
    EXPECT_EQ(jog.jogRight, QStringLiteral("\u2192 Arrow"));
    EXPECT_EQ(jog.detents, QStringLiteral("24"));
    EXPECT_EQ(jog.gain, QStringLiteral("2.0"));
    EXPECT_EQ(jog.stepPx, QStringLiteral("24"));
    EXPECT_EQ(jog.sliderUp, QStringLiteral("\u2191 Arrow"));
    EXPECT_EQ(jog.dpadDown, QStringLiteral("\u2193 Arrow"));
    EXPECT_EQ(jog.actionKind, ActionKind::keystroke);
    EXPECT_EQ(jog.keyName, QStringLiteral("Enter"));
    // One default macro step: Enter, no modifiers, 40 ms delay. It is the same step that build
    // writes for a macro without steps.
    EXPECT_EQ(jog.steps, (std::vector<MacroStepDraft>{{QStringLiteral("Enter"), 0, 40}}));

    // Parameters are read whatever the type, numbers as a person writes them.
    const KeyDraft stored = KeyDraft::read(keyFrom(R"({"type": "key", "label": "K", "action": {"type": "noop"},
        "params": {"gain": 3, "detents": 36, "stepPx": 12, "up": 100, "left": 4, "modifiers": 5}})"));
    // A whole gain stored as 3 reads as "3", not "3.0"; only build adds the fraction.
    EXPECT_EQ(stored.gain, QStringLiteral("3"));
    EXPECT_EQ(stored.detents, QStringLiteral("36"));
    EXPECT_EQ(stored.stepPx, QStringLiteral("12"));
    // One stored "up" fills both the slider's and the d-pad's up field, since both read the same
    // parameter.
    EXPECT_EQ(stored.sliderUp, QStringLiteral("Key 0x64"));
    EXPECT_EQ(stored.dpadUp, QStringLiteral("Key 0x64"));
    // "left" 4 reads as "A", so usage 4 has a catalogue name.
    EXPECT_EQ(stored.jogLeft, QStringLiteral("A"));
    // Slider modifiers stay a number rather than text.
    EXPECT_EQ(stored.sliderModifiers, 5);
    // A key with no type is still read, and a gain of 2.5 keeps its fraction.
    EXPECT_EQ(KeyDraft::read(keyFrom(R"({"label": "", "action": {"type": "noop"}, "params": {"gain": 2.5}})")).gain,
              QStringLiteral("2.5"));

    // A macro step without a key code shows as the name of usage 0.
    const KeyDraft macro = KeyDraft::read(keyFrom(R"({"label": "M", "action": {"type": "macro", "steps": [
        {"keyCode": 100, "modifiers": 3, "delayAfterMs": 10}, {"delayAfterMs": -1}]}})"));
    EXPECT_EQ(macro.actionKind, ActionKind::macro);
    // The second step has no keyCode or modifiers, so it reads as usage 0, shown "Key 0x0", with
    // modifiers 0; its delay of -1 is kept as stored, not clamped.
    EXPECT_EQ(macro.steps, (std::vector<MacroStepDraft>{{QStringLiteral("Key 0x64"), 3, 10},
                                                        {QStringLiteral("Key 0x0"), 0, -1}}));
}

// What "Apply" writes, as the layer document's text, for a key read from a document and then edited.
TEST(KeyDraftTest, BuildsTheEditedKey)
{
    struct Case {
        const char *name;
        // The stored key as JSON text; it is read before the edit and also passed to build.
        const char *key;
        // Changes made to the draft between read and build.
        std::function<void(KeyDraft &)> edit;
        // Both sides are dumped from parsed JSON before comparing, so the spacing of this text
        // does not matter.
        const char *expected;
    };
    // An edit that leaves the draft exactly as read.
    const auto none = [](KeyDraft &) {};
    // Each expected document writes every common entry, with null where unset, and params only for
    // the types that have them. A noop or media action on a key becomes the default keystroke of
    // Enter, while a label always gets noop and loses its params.
    const Case cases[] = {
        {"a new key stores a keystroke of Enter without modifiers",
         R"({"type": "key", "label": "Key", "action": {"type": "noop"}})", none,
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "Key", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 40, "modifiers": 0},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a media key is replaced by the keystroke it opened as",
         R"({"type": "toggle", "label": "Vol", "action": {"type": "consumer", "usageId": 233}})", none,
         R"({"type": "toggle", "colSpan": 1, "rowSpan": 1, "label": "Vol", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 40, "modifiers": 0},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a label sends nothing and keeps no parameters",
         R"({"type": "label", "label": "Title", "action": {"type": "keystroke", "keyCode": 4},
             "params": {"up": 82}, "backgroundColorValue": 4282067791})",
         none,
         R"({"type": "label", "colSpan": 1, "rowSpan": 1, "label": "Title", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": 4282067791, "labelColorValue": null,
             "icon": null})"},
        {"a jog dial without parameters writes left, right and detents in that order",
         R"({"type": "jogDial", "label": "Jog", "action": {"type": "noop"}})", none,
         R"({"type": "jogDial", "colSpan": 2, "rowSpan": 2, "label": "Jog", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"left": 80, "right": 79, "detents": 24}})"},
        {"a slider without modifiers writes none",
         R"({"type": "slider", "label": "S", "action": {"type": "noop"}, "params": {"modifiers": 0, "extra": 1}})",
         none,
         R"({"type": "slider", "colSpan": 1, "rowSpan": 2, "label": "S", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"up": 82, "down": 81, "stepPx": 24}})"},
        {"a slider with Shift writes its modifiers before the step",
         R"({"type": "slider", "label": "S", "action": {"type": "noop"}})",
         [](KeyDraft &draft) {
             // Modifiers are written between down and stepPx only when non-zero; a stored 0 is
             // left out, as the case before shows.
             draft.sliderModifiers = 2;
             // Hexadecimal between spaces parses, so stepPx is written as 32.
             draft.stepPx = QStringLiteral(" 0x20 ");
             // The catalogue gives Page Up usage 75, as the expected up shows.
             draft.sliderUp = QStringLiteral("Page Up");
         },
         R"({"type": "slider", "colSpan": 1, "rowSpan": 2, "label": "S", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"up": 75, "down": 81, "modifiers": 2, "stepPx": 32}})"},
        {"an unparsable gain is the default",
         R"({"type": "trackpad", "label": "T", "action": {"type": "noop"}})",
         [](KeyDraft &draft) { draft.gain = QStringLiteral("abc"); },
         R"({"type": "trackpad", "colSpan": 2, "rowSpan": 2, "label": "T", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"gain": 2.0}})"},
        {"a whole gain is written with a fraction",
         R"({"type": "trackpad", "label": "T", "action": {"type": "noop"}, "params": {"gain": 1.0}})",
         [](KeyDraft &draft) { draft.gain = QStringLiteral("3"); },
         R"({"type": "trackpad", "colSpan": 2, "rowSpan": 2, "label": "T", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"gain": 3.0}})"},
        {"a gain between spaces is read",
         R"({"type": "trackpad", "label": "T", "action": {"type": "noop"}, "params": {"gain": 4}})",
         [](KeyDraft &draft) { draft.gain = QStringLiteral(" 1.5 "); },
         R"({"type": "trackpad", "colSpan": 2, "rowSpan": 2, "label": "T", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"gain": 1.5}})"},
        {"a stored whole gain left alone becomes a number with a fraction",
         R"({"type": "trackpad", "label": "T", "action": {"type": "noop"}, "params": {"gain": 3}})", none,
         R"({"type": "trackpad", "colSpan": 2, "rowSpan": 2, "label": "T", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"gain": 3.0}})"},
        {"a key turned into a d-pad takes its spans and arrows",
         R"({"type": "key", "label": "K", "action": {"type": "noop"}})",
         [](KeyDraft &draft) { draft.setType(LayerWidgetType::dpad); },
         R"({"type": "dpad", "colSpan": 2, "rowSpan": 2, "label": "K", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"up": 82, "down": 81, "left": 80, "right": 79}})"},
        {"and back to a key, it keeps the larger spans",
         R"({"type": "key", "label": "K", "action": {"type": "noop"}})",
         [](KeyDraft &draft) {
             // Switching to a d-pad raises the spans to its 2 by 2 default. Switching back keeps
             // them, because spans only go up to a type's default and never down to it.
             draft.setType(LayerWidgetType::dpad);
             draft.setType(LayerWidgetType::key);
         },
         R"({"type": "key", "colSpan": 2, "rowSpan": 2, "label": "K", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 40, "modifiers": 0},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"spans beyond 8 come down to 8, spans under the type's default go up to it",
         R"({"type": "slider", "label": "S", "colSpan": 12, "rowSpan": 1, "action": {"type": "noop"},
             "params": {"up": 82, "down": 81, "stepPx": 24}})",
         none,
         R"({"type": "slider", "colSpan": 8, "rowSpan": 2, "label": "S", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"up": 82, "down": 81, "stepPx": 24}})"},
        {"a key without a catalogue name keeps its usage",
         R"({"label": "K", "action": {"type": "keystroke", "keyCode": 100, "modifiers": 17}})", none,
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "K", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 100, "modifiers": 17},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"an empty caption is stored as a question mark",
         R"({"label": "Old", "action": {"type": "noop"}})",
         [](KeyDraft &draft) { draft.label.clear(); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "?", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 40, "modifiers": 0},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a caption of spaces stands",
         R"({"label": "Old", "action": {"type": "noop"}})",
         [](KeyDraft &draft) { draft.label = QStringLiteral("  "); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "  ", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 40, "modifiers": 0},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a macro without steps gets one step of Enter",
         R"({"label": "M", "action": {"type": "macro", "steps": []}})", none,
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "M", "subLabel": null,
             "action": {"type": "macro", "steps": [{"keyCode": 40, "modifiers": 0, "delayAfterMs": 40}]},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"macro steps keep uncatalogued keys, their modifiers and delays; an unknown name is key 0",
         R"({"label": "M", "action": {"type": "macro", "steps": [{"keyCode": 100, "modifiers": 48,
             "delayAfterMs": -5}, {"delayAfterMs": 7}]}})",
         [](KeyDraft &draft) { draft.steps.push_back(MacroStepDraft{QStringLiteral("nonsense"), 1, 0}); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "M", "subLabel": null,
             "action": {"type": "macro", "steps": [{"keyCode": 100, "modifiers": 48, "delayAfterMs": -5},
                 {"keyCode": 0, "modifiers": 0, "delayAfterMs": 7}, {"keyCode": 0, "modifiers": 1, "delayAfterMs": 0}]},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a text keeps its line breaks, and the other kinds' entries are not written",
         R"({"label": "T", "action": {"type": "text", "text": "a\r\nb"}})",
         [](KeyDraft &draft) { draft.keyName = QStringLiteral("Z"); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "T", "subLabel": null,
             "action": {"type": "text", "text": "a\r\nb"},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a typed text is stored as typed, surrounding spaces and a final line break included",
         R"({"label": "T", "action": {"type": "text", "text": "old"}})",
         [](KeyDraft &draft) { draft.setTypedText(QStringLiteral("  two words \n")); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "T", "subLabel": null,
             "action": {"type": "text", "text": "  two words \n"},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"an edited text writes its line breaks as the first line end it came with",
         R"({"label": "T", "action": {"type": "text", "text": "a\rb\r\nc"}})",
         [](KeyDraft &draft) { draft.setTypedText(QStringLiteral("a\nb\u2029c\u2028d")); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "T", "subLabel": null,
             "action": {"type": "text", "text": "a\rb\rc\rd"},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"a text given back with the lines it came with is stored as it came",
         R"({"label": "T", "action": {"type": "text", "text": "a\r\nb\nc\u2028d\u2029e\rf"}})",
         [](KeyDraft &draft) { draft.setTypedText(QStringLiteral("a\u2029b\u2029c\u2028d\u2029e\u2029f")); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "T", "subLabel": null,
             "action": {"type": "text", "text": "a\r\nb\nc\u2028d\u2029e\rf"},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"switching the action kind back and forth keeps each kind's entries",
         R"({"label": "K", "action": {"type": "keystroke", "keyCode": 4, "modifiers": 2}})",
         [](KeyDraft &draft) {
             // Each action kind keeps its own entries, so after switching back only the
             // keystroke's code 4 and modifiers 2 are written and the typed text is not.
             draft.actionKind = ActionKind::text;
             draft.text = QStringLiteral("typed");
             draft.actionKind = ActionKind::keystroke;
         },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "K", "subLabel": null,
             "action": {"type": "keystroke", "keyCode": 4, "modifiers": 2},
             "backgroundColorValue": null, "labelColorValue": null, "icon": null})"},
        {"parameters of the wrong kind count as absent",
         R"({"type": "slider", "label": "S", "action": {"type": "noop"},
             "params": {"up": "x", "down": 81.0, "modifiers": "Shift", "stepPx": 2.5}})",
         none,
         R"({"type": "slider", "colSpan": 1, "rowSpan": 2, "label": "S", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"up": 82, "down": 81, "stepPx": 24}})"},
        {"numbers may be negative, zero or hexadecimal; an empty field is the default",
         R"({"type": "jogDial", "label": "J", "action": {"type": "noop"}, "params": {"detents": 12}})",
         [](KeyDraft &draft) {
             // -0x2 parses as -2 and is written, following the same rules as parseIntegerText.
             draft.detents = QStringLiteral("-0x2");
             // "Key 0x0" resolves to usage 0, which is written as left 0 rather than replaced by
             // the default.
             draft.jogLeft = QStringLiteral("Key 0x0");
             // An unknown name falls back to the default right of 79, while in a macro step it
             // becomes key 0.
             draft.jogRight = QStringLiteral("unknown");
         },
         R"({"type": "jogDial", "colSpan": 2, "rowSpan": 2, "label": "J", "subLabel": null,
             "action": {"type": "noop"}, "backgroundColorValue": null, "labelColorValue": null, "icon": null,
             "params": {"left": 0, "right": 79, "detents": -2}})"},
        {"colours, icon, position and sub-label are kept",
         R"({"label": "K", "subLabel": "sub", "action": {"type": "noop"}, "backgroundColorValue": 4282067791,
             "labelColorValue": 4278249983, "icon": 58571, "col": 3, "row": 1})",
         [](KeyDraft &draft) { draft.labelColor.reset(); },
         R"({"type": "key", "colSpan": 1, "rowSpan": 1, "label": "K", "subLabel": "sub",
             "action": {"type": "keystroke", "keyCode": 40, "modifiers": 0},
             "backgroundColorValue": 4282067791, "labelColorValue": null, "icon": 58571, "col": 3, "row": 1})"},
    };
    // SCOPED_TRACE tags any failure with the case name, since every case runs in this one loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SmartKey key = keyFrom(c.key);
        KeyDraft draft = KeyDraft::read(key);
        c.edit(draft);
        // Entries the draft does not hold, such as col and row, come from the key passed to build.
        EXPECT_EQ(draft.build(key).toJson().dump(), Json::parse(c.expected).dump());
    }
}

// build takes col, row and subLabel from the key passed to it, not from the one the draft was read
// from. A key that the host moved or changed between opening and Apply therefore keeps those
// changes.
TEST(KeyDraftTest, PositionAndSubLabelComeFromTheKeyTheHostHoldsAtApply)
{
    const SmartKey opened =
        keyFrom(R"({"label": "K", "subLabel": "old", "action": {"type": "noop"}, "col": 0, "row": 0})");
    const KeyDraft draft = KeyDraft::read(opened);
    // Moves the key to column 2 and clears its row, so neither position value matches the opened
    // key.
    SmartKey moved = opened.withPosition(2, std::nullopt);
    moved.subLabel = std::nullopt;
    const SmartKey built = draft.build(moved);
    EXPECT_EQ(built.col, 2);
    EXPECT_EQ(built.row, std::nullopt);
    EXPECT_EQ(built.subLabel, std::nullopt);
}

} // namespace
} // namespace vorlane
