/*
 * Tests how layer definitions and their widgets (SmartKey) are read from and written to JSON.
 * Round-trip tables pass parsed input through fromJson and toJson and compare the dump with
 * expected text, then read that output again to check it writes the same text. Failure tables
 * check the failure kind and a message whose path, such as keys[1].action.keyCode, names the
 * member from the top of the document. Further tests cover the param getters, withPosition, and
 * the names, text forms and default spans of each LayerWidgetType.
 */
#include "domain/actions/keystroke_action.h"
#include "domain/actions/noop_action.h"
#include "domain/layers/layer_definition.h"
#include "domain/layers/layer_widget_type.h"
#include "domain/layers/smart_key.h"
#include "tests/domain/failure_expectations.h"
#include "tests/domain/round_trip.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vorlane {
namespace {

using test::Failure;
using test::failsWith;

using test::RoundTrip;

// The members every widget writes after "label" when it has nothing else, with a noop action.
#define NOTHING_ELSE R"("subLabel":null,"action":{"type":"noop"},"backgroundColorValue":null,"labelColorValue":null,"icon":null)"

// Each case holds a name, the input and the exact text toJson must write. Members come out in one
// fixed order whatever the input order, and unknown members are dropped. subLabel, the colours and
// icon are written as null when absent, col and row only when present, and params only when it is
// a non-empty object. flex stands in only for a missing or null colSpan, spans are not clamped,
// and any type other than an exact lowercase name reads as key.
const RoundTrip widgetRoundTrips[] = {
    {"minimal_widget_writes_nulls", R"({"label":"A","action":{"type":"noop"}})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"A",)" NOTHING_ELSE "}"},
    {"full_widget_unchanged",
     R"({"type":"jogDial","colSpan":2,"rowSpan":2,"label":"Vol","subLabel":"main","action":{"type":"consumer","usageId":233},"backgroundColorValue":4278255615,"labelColorValue":-1,"icon":1000000,"col":1,"row":0,"params":{"right":79,"left":80,"detents":24}})",
     R"({"type":"jogDial","colSpan":2,"rowSpan":2,"label":"Vol","subLabel":"main","action":{"type":"consumer","usageId":233},"backgroundColorValue":4278255615,"labelColorValue":-1,"icon":1000000,"col":1,"row":0,"params":{"right":79,"left":80,"detents":24}})"},
    {"members_reordered_and_unknown_dropped",
     R"({"row":2,"params":{"up":82},"extra":true,"col":3,"icon":null,"action":{"keyCode":4,"type":"keystroke"},"label":"x","type":"slider","rowSpan":2})",
     R"({"type":"slider","colSpan":1,"rowSpan":2,"label":"x","subLabel":null,"action":{"type":"keystroke","keyCode":4,"modifiers":0},"backgroundColorValue":null,"labelColorValue":null,"icon":null,"col":3,"row":2,"params":{"up":82}})"},
    {"flex_stands_for_missing_col_span", R"({"label":"","action":{"type":"noop"},"flex":2})",
     R"({"type":"key","colSpan":2,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"flex_stands_for_null_col_span", R"({"label":"","action":{"type":"noop"},"colSpan":null,"flex":3})",
     R"({"type":"key","colSpan":3,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"col_span_wins_over_flex", R"({"label":"","action":{"type":"noop"},"colSpan":4,"flex":2})",
     R"({"type":"key","colSpan":4,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"capitalised_type_reads_as_key", R"({"label":"","action":{"type":"noop"},"type":"Slider"})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"unknown_type_reads_as_key", R"({"label":"","action":{"type":"noop"},"type":"knob"})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"null_type_reads_as_key", R"({"label":"","action":{"type":"noop"},"type":null})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"spans_kept_unclamped", R"({"label":"","action":{"type":"noop"},"colSpan":0,"rowSpan":20})",
     R"({"type":"key","colSpan":0,"rowSpan":20,"label":"",)" NOTHING_ELSE "}"},
    {"col_without_row", R"({"label":"","action":{"type":"noop"},"col":3})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE R"(,"col":3})"},
    {"row_without_col", R"({"label":"","action":{"type":"noop"},"row":0,"col":null})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE R"(,"row":0})"},
    {"empty_params_not_written", R"({"label":"","action":{"type":"noop"},"params":{}})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"null_params_not_written", R"({"label":"","action":{"type":"noop"},"params":null})",
     R"({"type":"key","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE "}"},
    {"params_kept_as_they_stand",
     R"({"type":"trackpad","label":"","action":{"type":"noop"},"params":{"z":null,"gain":2.0,"list":[1,"a",{"b":false}],"a":{"y":1,"x":2},"big":18446744073709551615}})",
     R"({"type":"trackpad","colSpan":1,"rowSpan":1,"label":"",)" NOTHING_ELSE
     R"(,"params":{"z":null,"gain":2.0,"list":[1,"a",{"b":false}],"a":{"y":1,"x":2},"big":18446744073709551615}})"},
};

#undef NOTHING_ELSE

class WidgetRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(WidgetRoundTrip, WritesTheExpectedText)
{
    // Json::parse runs first, so the case text must already be valid JSON and only the widget
    // reader is under test.
    const SmartKey key = SmartKey::fromJson(Json::parse(GetParam().input));
    EXPECT_EQ(key.toJson().dump(), GetParam().written);
    // Reading the written text again must give the same text, so a second save changes nothing.
    EXPECT_EQ(SmartKey::fromJson(key.toJson()).toJson().dump(), GetParam().written);
}

// Case names become test names, which gtest accepts only as letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Widgets, WidgetRoundTrip, ::testing::ValuesIn(widgetRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// The first case is already in the writer's form and must come back unchanged, except that the
// escaped character in displayName is written as raw UTF-8 bytes. The rest show that a missing or
// null schemaVersion reads as 1, that 0 and negative versions are kept, and that columns and rows
// are clamped to 1..8: 0 and -3 become 1, while 12 and the largest 64-bit integer become 8.
const RoundTrip layerRoundTrips[] = {
    {"writer_output_unchanged",
     R"({"schemaVersion":2,"id":"custom_1700000000000","displayName":"Edit \u2014 mix","columns":4,"rows":3,"keys":[{"type":"key","colSpan":1,"rowSpan":1,"label":"Copy","subLabel":null,"action":{"type":"keystroke","keyCode":6,"modifiers":8},"backgroundColorValue":4280427042,"labelColorValue":null,"icon":57677,"col":0,"row":0},{"type":"slider","colSpan":1,"rowSpan":2,"label":"Zoom","subLabel":"in/out","action":{"type":"noop"},"backgroundColorValue":null,"labelColorValue":null,"icon":null,"params":{"up":82,"down":81,"stepPx":24}},{"type":"key","colSpan":2,"rowSpan":1,"label":"Sign","subLabel":null,"action":{"type":"macro","steps":[{"keyCode":4,"modifiers":2,"delayAfterMs":40}]},"backgroundColorValue":null,"labelColorValue":null,"icon":null,"col":2}]})",
     "{\"schemaVersion\":2,\"id\":\"custom_1700000000000\",\"displayName\":\"Edit \xE2\x80\x94 mix\",\"columns\":4,\"rows\":3,"
     R"("keys":[{"type":"key","colSpan":1,"rowSpan":1,"label":"Copy","subLabel":null,"action":{"type":"keystroke","keyCode":6,"modifiers":8},"backgroundColorValue":4280427042,"labelColorValue":null,"icon":57677,"col":0,"row":0},{"type":"slider","colSpan":1,"rowSpan":2,"label":"Zoom","subLabel":"in/out","action":{"type":"noop"},"backgroundColorValue":null,"labelColorValue":null,"icon":null,"params":{"up":82,"down":81,"stepPx":24}},{"type":"key","colSpan":2,"rowSpan":1,"label":"Sign","subLabel":null,"action":{"type":"macro","steps":[{"keyCode":4,"modifiers":2,"delayAfterMs":40}]},"backgroundColorValue":null,"labelColorValue":null,"icon":null,"col":2}]})"},
    {"missing_version_reads_as_1", R"({"keys":[],"rows":2,"columns":3,"displayName":"","id":"a","extra":1})",
     R"({"schemaVersion":1,"id":"a","displayName":"","columns":3,"rows":2,"keys":[]})"},
    {"null_version_reads_as_1", R"({"schemaVersion":null,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})",
     R"({"schemaVersion":1,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})"},
    {"version_0_kept", R"({"schemaVersion":0,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})",
     R"({"schemaVersion":0,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})"},
    {"negative_version_kept", R"({"schemaVersion":-4,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})",
     R"({"schemaVersion":-4,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})"},
    {"grid_clamped_low", R"({"schemaVersion":2,"id":"a","displayName":"b","columns":0,"rows":-3,"keys":[]})",
     R"({"schemaVersion":2,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})"},
    {"grid_clamped_high", R"({"schemaVersion":2,"id":"a","displayName":"b","columns":12,"rows":9223372036854775807,"keys":[]})",
     R"({"schemaVersion":2,"id":"a","displayName":"b","columns":8,"rows":8,"keys":[]})"},
};

class LayerRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(LayerRoundTrip, WritesTheExpectedText)
{
    const LayerDefinition layer = LayerDefinition::fromJson(Json::parse(GetParam().input));
    EXPECT_EQ(layer.toJson().dump(), GetParam().written);
    // The version default and clamping are already applied in the written text, so reading it back
    // must leave it unchanged.
    EXPECT_EQ(LayerDefinition::fromJson(layer.toJson()).toJson().dump(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerRoundTrip, ::testing::ValuesIn(layerRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// One expected read failure: a case name used in test names and output, the JSON input, the
// failure kind and the exact message.
struct LayerFailure {
    const char *name;
    const char *input;
    Failure failure;
    const char *message;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LayerFailure &value, std::ostream *out)
{
    *out << value.name;
}

// A valid layer whose second widget has the given members.
std::string layerWith(const std::string &widget)
{
    // The given members go inside braces as the second element of keys, after a valid first
    // widget, so every widget fault is reported under keys[1]. For example,
    // layerWith("\"label\":\"\"") makes that widget {"label":""}.
    return R"({"schemaVersion":2,"id":"a","displayName":"b","columns":4,"rows":4,"keys":[{"label":"ok","action":{"type":"noop"}},{)"
        + widget + "}]}";
}

// schemaVersion is read first, and a newer version such as 3 or 42 fails at once even when every
// other member is wrong. A version must be an integer within 64 bits, so 2.0 fails though its
// value is whole. Members are then read as id, displayName, columns, rows, keys, so a missing id
// is reported ahead of bad columns. A missing member reads as "nothing", distinct from null, and a
// document that is not an object gets no path.
const LayerFailure layerFailures[] = {
    {"newer_schema_before_anything_else", R"({"schemaVersion":3})", Failure::format, "Layer schema v3 not supported"},
    {"newer_schema_beats_bad_members", R"({"schemaVersion":42,"id":5,"columns":"x","keys":7})", Failure::format,
     "Layer schema v42 not supported"},
    {"fraction_schema", R"({"schemaVersion":2.0,"id":"a","displayName":"b","columns":1,"rows":1,"keys":[]})",
     Failure::type, "schemaVersion: expected an integer, found a number with a fraction or exponent"},
    {"schema_above_64_bits", R"({"schemaVersion":18446744073709551615})", Failure::type,
     "schemaVersion: expected an integer, found an integer out of range"},
    {"id_read_before_columns", R"({"displayName":"b","columns":"x","rows":1,"keys":[]})", Failure::type,
     "id: expected text, found nothing"},
    {"null_id", R"({"id":null,"displayName":"b","columns":1,"rows":1,"keys":[]})", Failure::type,
     "id: expected text, found null"},
    {"numeric_display_name", R"({"id":"a","displayName":7,"columns":1,"rows":1,"keys":[]})", Failure::type,
     "displayName: expected text, found an integer"},
    {"fraction_columns", R"({"id":"a","displayName":"b","columns":4.0,"rows":1,"keys":[]})", Failure::type,
     "columns: expected an integer, found a number with a fraction or exponent"},
    {"missing_rows", R"({"id":"a","displayName":"b","columns":4,"keys":[]})", Failure::type,
     "rows: expected an integer, found nothing"},
    {"keys_as_object", R"({"id":"a","displayName":"b","columns":4,"rows":4,"keys":{}})", Failure::type,
     "keys: expected an array, found an object"},
    {"key_not_object", R"({"id":"a","displayName":"b","columns":4,"rows":4,"keys":[{"label":"","action":{"type":"noop"}},7]})",
     Failure::type, "keys[1]: expected an object, found an integer"},
    {"document_not_object", R"([])", Failure::type, "expected an object, found an array"},
};

class LayerReadFailure : public ::testing::TestWithParam<LayerFailure> {};

TEST_P(LayerReadFailure, FailsWithItsKindAndMessage)
{
    // Parsing stays outside the checked lambda, so the expected failure can only come from
    // LayerDefinition::fromJson.
    const Json input = Json::parse(GetParam().input);
    EXPECT_TRUE(failsWith([&] { LayerDefinition::fromJson(input); }, GetParam().failure, GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerReadFailure, ::testing::ValuesIn(layerFailures),
                         [](const auto &info) { return std::string(info.param.name); });

// Faults inside the second widget of a layer: the message gives the path from the top of the document.
const LayerFailure widgetFailures[] = {
    {"label_read_first", R"("type":5,"action":{"type":"noop"})", Failure::type,
     "keys[1].label: expected text, found nothing"},
    {"numeric_sub_label", R"("label":"","subLabel":1,"action":{"type":"noop"})", Failure::type,
     "keys[1].subLabel: expected text, found an integer"},
    {"missing_action", R"("label":"")", Failure::type, "keys[1].action: expected an object, found nothing"},
    {"action_as_text", R"("label":"","action":"noop")", Failure::type, "keys[1].action: expected an object, found text"},
    {"action_member", R"("label":"","action":{"type":"keystroke","keyCode":"A"})", Failure::type,
     "keys[1].action.keyCode: expected an integer, found text"},
    {"deep_macro_step", R"("label":"","action":{"type":"macro","steps":[{"delayAfterMs":1.5}]})", Failure::type,
     "keys[1].action.steps[0].delayAfterMs: expected an integer, found a number with a fraction or exponent"},
    {"unknown_action_passes_unchanged", R"("label":"","action":{"type":"Keystroke"})", Failure::argument,
     "Unknown action type: Keystroke"},
    {"fraction_colour", R"("label":"","action":{"type":"noop"},"backgroundColorValue":1.0)", Failure::type,
     "keys[1].backgroundColorValue: expected an integer, found a number with a fraction or exponent"},
    {"text_row", R"("label":"","action":{"type":"noop"},"row":"1")", Failure::type,
     "keys[1].row: expected an integer, found text"},
    {"numeric_type", R"("label":"","action":{"type":"noop"},"type":5)", Failure::type,
     "keys[1].type: expected text, found an integer"},
    {"bad_col_span_despite_flex", R"("label":"","action":{"type":"noop"},"colSpan":"2","flex":2)", Failure::type,
     "keys[1].colSpan: expected an integer, found text"},
    {"bad_flex", R"("label":"","action":{"type":"noop"},"flex":2.0)", Failure::type,
     "keys[1].flex: expected an integer, found a number with a fraction or exponent"},
    {"bad_row_span", R"("label":"","action":{"type":"noop"},"rowSpan":true)", Failure::type,
     "keys[1].rowSpan: expected an integer, found a boolean"},
    {"params_as_array", R"("label":"","action":{"type":"noop"},"params":[])", Failure::type,
     "keys[1].params: expected an object, found an array"},
};

// Runs each widgetFailures case through layerWith, so a fault in one widget must fail the whole
// layer rather than drop that widget.
class WidgetReadFailure : public ::testing::TestWithParam<LayerFailure> {};

TEST_P(WidgetReadFailure, FailsTheWholeLayerNamingThePath)
{
    // From the table: label is read before type, and colSpan is type-checked even when flex could
    // stand in. An unrecognised action type such as "Keystroke" gives an argument failure whose
    // message has no path prefix.
    const Json input = Json::parse(layerWith(GetParam().input));
    EXPECT_TRUE(failsWith([&] { LayerDefinition::fromJson(input); }, GetParam().failure, GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Widgets, WidgetReadFailure, ::testing::ValuesIn(widgetFailures),
                         [](const auto &info) { return std::string(info.param.name); });

// Each member holds a distinct value, so a member read into the wrong field shows up.
TEST(WidgetJson, ReadsEveryMemberIntoItsField)
{
    const SmartKey key = SmartKey::fromJson(Json::parse(
        R"({"type":"dpad","colSpan":3,"rowSpan":2,"label":"Pad","subLabel":"s","action":{"type":"keystroke","keyCode":40,"modifiers":1},"backgroundColorValue":1,"labelColorValue":2,"icon":3,"col":4,"row":5,"params":{"up":6}})"));
    EXPECT_EQ(key.type, LayerWidgetType::dpad);
    EXPECT_EQ(key.colSpan, 3);
    EXPECT_EQ(key.rowSpan, 2);
    EXPECT_EQ(key.label, "Pad");
    EXPECT_EQ(key.subLabel, "s");
    // The cast gives null unless the action read is a KeystrokeAction, and the ASSERT stops the
    // test before that null would be dereferenced.
    const auto keystroke = std::dynamic_pointer_cast<const KeystrokeAction>(key.action);
    ASSERT_NE(keystroke, nullptr);
    EXPECT_EQ(keystroke->keyCode, 40);
    EXPECT_EQ(keystroke->modifiers, 1);
    EXPECT_EQ(key.backgroundColorValue, 1);
    EXPECT_EQ(key.labelColorValue, 2);
    EXPECT_EQ(key.icon, 3);
    EXPECT_EQ(key.col, 4);
    EXPECT_EQ(key.row, 5);
    EXPECT_EQ(key.params.dump(), R"({"up":6})");

    // A widget with only label and action leaves every optional member empty.
    const SmartKey bare = SmartKey::fromJson(Json::parse(R"({"label":"","action":{"type":"noop"}})"));
    EXPECT_EQ(bare.subLabel, std::nullopt);
    EXPECT_EQ(bare.col, std::nullopt);
    // Compared by pointer, so reading a noop action must hand out the one shared NoopAction
    // instance.
    EXPECT_EQ(bare.action, NoopAction::instance());
    // Absent params read as an empty object rather than null.
    EXPECT_TRUE(bare.params.is_object());
}

TEST(WidgetJson, WithPositionChangesOnlyThePosition)
{
    const SmartKey key = SmartKey::fromJson(Json::parse(
        R"({"type":"slider","label":"L","action":{"type":"text","text":"t"},"col":1,"row":1,"params":{"b":1,"a":2}})"));
    // std::nullopt clears col rather than keeping the old value, and 6 replaces row.
    const SmartKey moved = key.withPosition(std::nullopt, 6);
    EXPECT_EQ(moved.col, std::nullopt);
    EXPECT_EQ(moved.row, 6);
    // The copy shares the same action object, compared by pointer.
    EXPECT_EQ(moved.action, key.action);
    // The source widget keeps col 1 and row 1, so withPosition returns a changed copy and leaves
    // its receiver untouched.
    EXPECT_EQ(key.col, 1);
    EXPECT_EQ(key.row, 1);

    // "row" alone now, still ahead of "params".
    EXPECT_EQ(moved.toJson().dump(),
              R"({"type":"slider","colSpan":1,"rowSpan":1,"label":"L","subLabel":null,"action":{"type":"text","text":"t"},"backgroundColorValue":null,"labelColorValue":null,"icon":null,"row":6,"params":{"b":1,"a":2}})");
}

// Expected getter results for one params object: each direction is optional, while modifiers is a
// plain integer.
struct ParamCase {
    const char *name;
    const char *params;
    std::optional<std::int64_t> up, down, left, right;
    std::int64_t modifiers;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ParamCase &value, std::ostream *out)
{
    *out << value.name;
}

// A missing or null key gives nothing for a direction and 0 for modifiers. A negative value such
// as -1 is returned as it stands, and keys the getters never read, such as stepPx and gain, are
// ignored.
const ParamCase paramCases[] = {
    {"none", R"({})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
    {"all", R"({"up":82,"down":81,"left":80,"right":79,"modifiers":6})", 82, 81, 80, 79, 6},
    {"nulls", R"({"up":null,"down":null,"left":null,"right":null,"modifiers":null})", std::nullopt, std::nullopt,
     std::nullopt, std::nullopt, 0},
    {"some", R"({"down":-1,"stepPx":24,"gain":2.0})", std::nullopt, -1, std::nullopt, std::nullopt, 0},
};

class ParamGetters : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParamGetters, ReadTheirKeys)
{
    // A default SmartKey with params set directly, so only the getters are exercised, not widget
    // reading.
    SmartKey key;
    key.params = Json::parse(GetParam().params);
    EXPECT_EQ(key.paramUp(), GetParam().up);
    EXPECT_EQ(key.paramDown(), GetParam().down);
    EXPECT_EQ(key.paramLeft(), GetParam().left);
    EXPECT_EQ(key.paramRight(), GetParam().right);
    EXPECT_EQ(key.paramModifiers(), GetParam().modifiers);
}

INSTANTIATE_TEST_SUITE_P(Widgets, ParamGetters, ::testing::ValuesIn(paramCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each getter checks the type of its own key only when called and reports it under params.<key>.
// 81.0 fails like any number written with a fraction or exponent.
TEST(ParamGetters, MistypedValuesFail)
{
    SmartKey key;
    key.params = Json::parse(R"({"up":"82","down":81.0,"left":[80],"right":true,"modifiers":{}})");
    EXPECT_TRUE(failsWith([&] { key.paramUp(); }, Failure::type, "params.up: expected an integer, found text"));
    EXPECT_TRUE(failsWith([&] { key.paramDown(); }, Failure::type,
                          "params.down: expected an integer, found a number with a fraction or exponent"));
    EXPECT_TRUE(failsWith([&] { key.paramLeft(); }, Failure::type, "params.left: expected an integer, found an array"));
    EXPECT_TRUE(failsWith([&] { key.paramRight(); }, Failure::type,
                          "params.right: expected an integer, found a boolean"));
    EXPECT_TRUE(failsWith([&] { key.paramModifiers(); }, Failure::type,
                          "params.modifiers: expected an integer, found an object"));
}

// One row per widget type: the enum value, its JSON name and its default span.
struct WidgetTypeCase {
    LayerWidgetType type;
    const char *name;
    WidgetSpan span;
};

const WidgetTypeCase widgetTypeCases[] = {
    {LayerWidgetType::key, "key", {1, 1}},         {LayerWidgetType::slider, "slider", {1, 2}},
    {LayerWidgetType::jogDial, "jogDial", {2, 2}}, {LayerWidgetType::dpad, "dpad", {2, 2}},
    {LayerWidgetType::toggle, "toggle", {1, 1}},   {LayerWidgetType::label, "label", {1, 1}},
    {LayerWidgetType::trackpad, "trackpad", {2, 2}},
};

TEST(LayerWidgetTypes, NamesTextFormsSpansAndJson)
{
    for (std::size_t index = 0; index < std::size(widgetTypeCases); ++index) {
        const WidgetTypeCase &entry = widgetTypeCases[index];
        SCOPED_TRACE(entry.name);
        // Rows must follow the enum's declaration order, because each value must equal its row
        // index. A new type needs its row at the matching place.
        EXPECT_EQ(static_cast<std::size_t>(entry.type), index);
        EXPECT_EQ(layerWidgetTypeName(entry.type), entry.name);
        EXPECT_EQ(layerWidgetTypeFromName(entry.name), entry.type);
        const std::string textForm = "LayerWidgetType." + std::string(entry.name);
        // toString gives the name with a "LayerWidgetType." prefix, e.g. LayerWidgetType.jogDial.
        EXPECT_EQ(toString(entry.type), textForm);
        EXPECT_EQ(testing::PrintToString(entry.type), textForm); // what a failing check shows
        EXPECT_EQ(defaultSpan(entry.type), entry.span);

        // Setting type on a minimal widget checks that fromJson and toJson use the same names as
        // layerWidgetTypeFromName and layerWidgetTypeName.
        Json widget = Json::parse(R"({"label":"","action":{"type":"noop"}})");
        widget["type"] = entry.name;
        const SmartKey key = SmartKey::fromJson(widget);
        EXPECT_EQ(key.type, entry.type);
        EXPECT_EQ(key.toJson()["type"], entry.name);
    }
    // Lookup by name is exact: another case, the empty string, a leading space or an unknown word
    // gives nothing. SmartKey::fromJson instead reads such names as key.
    for (const char *unknown : {"Key", "jogdial", "JogDial", "", " key", "button"})
        EXPECT_EQ(layerWidgetTypeFromName(unknown), std::nullopt) << unknown;
}

} // namespace
} // namespace vorlane
