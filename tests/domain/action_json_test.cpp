/*
 * Tests reading actions from JSON through SmartKeyAction::fromJson and writing them back with
 * toJson. One table of round-trip cases checks the exact text written for a read action and that
 * this text survives a second read and write. A second table checks that bad input throws the
 * expected error kind with the exact message, checked by failsWith. Further tests check that each
 * type name reads into its own class with its fields, that a macro step writes only its first key
 * code, and that "noop" reads as one shared instance.
 */
#include "domain/actions/consumer_key_action.h"
#include "domain/actions/keystroke_action.h"
#include "domain/actions/macro_action.h"
#include "domain/actions/noop_action.h"
#include "domain/actions/smart_key_action.h"
#include "domain/actions/text_block_action.h"
#include "tests/domain/failure_expectations.h"
#include "tests/domain/round_trip.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using test::Failure;
using test::failsWith;

using test::RoundTrip;

// Reading then writing must give exactly the written text: members in the fixed order, defaults filled in,
// members the reader does not know dropped.
const RoundTrip actionRoundTrips[] = {
    {"noop_ignores_other_members", R"({"type":"noop","text":"hello"})", R"({"type":"noop"})"},
    {"keystroke_default_modifiers", R"({"type":"keystroke","keyCode":4})",
     R"({"type":"keystroke","keyCode":4,"modifiers":0})"},
    {"keystroke_reordered_and_extra_dropped", R"({"modifiers":null,"extra":[1],"keyCode":-7,"type":"keystroke"})",
     R"({"type":"keystroke","keyCode":-7,"modifiers":0})"},
    {"keystroke_extremes_kept", R"({"type":"keystroke","keyCode":9223372036854775807,"modifiers":-9223372036854775808})",
     R"({"type":"keystroke","keyCode":9223372036854775807,"modifiers":-9223372036854775808})"},
    {"text_empty", R"({"type":"text","text":""})", R"({"type":"text","text":""})"},
    {"text_unicode", "{\"type\":\"text\",\"text\":\"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80\"}",
     "{\"type\":\"text\",\"text\":\"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80\"}"},
    {"consumer", R"({"usageId":205,"type":"consumer"})", R"({"type":"consumer","usageId":205})"},
    {"macro_without_steps", R"({"type":"macro","steps":[]})", R"({"type":"macro","steps":[]})"},
    {"macro_empty_step_defaults", R"({"type":"macro","steps":[{}]})",
     R"({"type":"macro","steps":[{"keyCode":0,"modifiers":0,"delayAfterMs":40}]})"},
    {"macro_steps_in_order", R"({"type":"macro","steps":[{"delayAfterMs":0,"modifiers":2,"keyCode":4,"x":1},{"keyCode":5,"delayAfterMs":null}]})",
     R"({"type":"macro","steps":[{"keyCode":4,"modifiers":2,"delayAfterMs":0},{"keyCode":5,"modifiers":0,"delayAfterMs":40}]})"},
};

// One instance per row of actionRoundTrips.
class ActionRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ActionRoundTrip, WritesTheExpectedText)
{
    const auto action = SmartKeyAction::fromJson(Json::parse(GetParam().input));
    // ASSERT rather than EXPECT, so a null result ends the case before it is dereferenced.
    ASSERT_NE(action, nullptr);
    // dump() gives compact text and is compared exactly, so member order and filled-in defaults
    // both count. For example, {"type":"keystroke","keyCode":4} must come back with "modifiers":0
    // after keyCode.
    EXPECT_EQ(action->toJson().dump(), GetParam().written);
    // What was written reads back to the same text.
    EXPECT_EQ(SmartKeyAction::fromJson(action->toJson())->toJson().dump(), GetParam().written);
}

// Each case's name becomes its test name suffix, so names must keep to letters, digits and
// underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(Actions, ActionRoundTrip, ::testing::ValuesIn(actionRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ActionJson, EachKindReadsIntoItsOwnClass)
{
    // dynamic_pointer_cast yields null for any other class, so the ASSERT_NE checks the class as
    // well as the read.
    const auto keystroke = std::dynamic_pointer_cast<const KeystrokeAction>(
        SmartKeyAction::fromJson(Json::parse(R"({"type":"keystroke","keyCode":4,"modifiers":3})")));
    ASSERT_NE(keystroke, nullptr);
    EXPECT_EQ(keystroke->keyCode, 4);
    EXPECT_EQ(keystroke->modifiers, 3);

    const auto text = std::dynamic_pointer_cast<const TextBlockAction>(
        SmartKeyAction::fromJson(Json::parse(R"({"type":"text","text":"hi"})")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hi");

    const auto consumer = std::dynamic_pointer_cast<const ConsumerKeyAction>(
        SmartKeyAction::fromJson(Json::parse(R"({"type":"consumer","usageId":233})")));
    ASSERT_NE(consumer, nullptr);
    EXPECT_EQ(consumer->usageId, 233);

    const auto macro = std::dynamic_pointer_cast<const MacroAction>(SmartKeyAction::fromJson(
        Json::parse(R"({"type":"macro","steps":[{"keyCode":4,"modifiers":2,"delayAfterMs":10},{}]})")));
    ASSERT_NE(macro, nullptr);
    // The first step gives modifiers 2, key 4 and delay 10. The empty object gives modifiers 0, a
    // single key 0 and a delay of 40, the same defaults the round-trip table shows.
    const std::vector<MacroStep> expectedSteps{{HidReport{2, {4}}, 10}, {HidReport{0, {0}}, 40}};
    EXPECT_EQ(macro->steps, expectedSteps);

    // "noop" is the one shared instance, whatever else the object carries.
    EXPECT_EQ(SmartKeyAction::fromJson(Json::parse(R"({"type":"noop","keyCode":"x"})")), NoopAction::instance());
}

TEST(ActionJson, StepWritesOnlyItsFirstKeyCodeAndZeroForNone)
{
    // The first step carries no key code and the second carries three. The written text shows 0
    // for the first step and only 30 for the second.
    const MacroAction macro({{HidReport{1, {}}, 5}, {HidReport{2, {30, 31, 32}}, 6}});
    EXPECT_EQ(macro.toJson().dump(),
              R"({"type":"macro","steps":[{"keyCode":0,"modifiers":1,"delayAfterMs":5},{"keyCode":30,"modifiers":2,"delayAfterMs":6}]})");
}

// One failure row: a name for test output, the JSON input, the error kind expected and its exact
// message.
struct ActionFailure {
    const char *name;
    const char *input;
    Failure failure;
    const char *message;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ActionFailure &value, std::ostream *out)
{
    *out << value.name;
}

// Messages name the path to the bad member (such as steps[2].delayAfterMs), what was expected and
// what was found. "Nothing" means a missing member and "null" an explicit null. A missing or
// non-text type is a type error, while an unknown type name is an argument error.
// 9223372036854775808 is one past the largest 64-bit signed integer.
const ActionFailure actionFailures[] = {
    {"keystroke_without_key_code", R"({"type":"keystroke"})", Failure::type,
     "keyCode: expected an integer, found nothing"},
    {"missing_type_is_a_type_error", R"({"keyCode":4})", Failure::type, "type: expected text, found nothing"},
    {"null_type", R"({"type":null,"keyCode":4})", Failure::type, "type: expected text, found null"},
    {"numeric_type", R"({"type":1})", Failure::type, "type: expected text, found an integer"},
    {"kind_names_are_case_sensitive", R"({"type":"Keystroke","keyCode":4})", Failure::argument,
     "Unknown action type: Keystroke"},
    {"empty_kind_name", R"({"type":""})", Failure::argument, "Unknown action type: "},
    {"fraction_for_key_code", R"({"type":"keystroke","keyCode":4.0})", Failure::type,
     "keyCode: expected an integer, found a number with a fraction or exponent"},
    {"exponent_for_key_code", R"({"type":"keystroke","keyCode":4e0})", Failure::type,
     "keyCode: expected an integer, found a number with a fraction or exponent"},
    {"key_code_above_64_bits", R"({"type":"keystroke","keyCode":9223372036854775808})", Failure::type,
     "keyCode: expected an integer, found an integer out of range"},
    {"text_modifiers", R"({"type":"keystroke","keyCode":4,"modifiers":"2"})", Failure::type,
     "modifiers: expected an integer, found text"},
    {"text_missing", R"({"type":"text"})", Failure::type, "text: expected text, found nothing"},
    {"text_not_text", R"({"type":"text","text":false})", Failure::type, "text: expected text, found a boolean"},
    {"consumer_null_usage", R"({"type":"consumer","usageId":null})", Failure::type,
     "usageId: expected an integer, found null"},
    {"macro_without_steps", R"({"type":"macro"})", Failure::type, "steps: expected an array, found nothing"},
    {"macro_steps_object", R"({"type":"macro","steps":{}})", Failure::type, "steps: expected an array, found an object"},
    {"macro_step_not_object", R"({"type":"macro","steps":[{},5]})", Failure::type,
     "steps[1]: expected an object, found an integer"},
    {"macro_step_fraction_delay", R"({"type":"macro","steps":[{},{},{"delayAfterMs":40.5}]})", Failure::type,
     "steps[2].delayAfterMs: expected an integer, found a number with a fraction or exponent"},
    {"action_not_object", R"(["keystroke"])", Failure::type, "expected an object, found an array"},
};

// One instance per row of actionFailures.
class ActionReadFailure : public ::testing::TestWithParam<ActionFailure> {};

TEST_P(ActionReadFailure, FailsWithItsKindAndMessage)
{
    // Parsed before the check, so only fromJson runs inside the call that failsWith watches.
    const Json input = Json::parse(GetParam().input);
    // The result is discarded; only what the call throws is judged.
    EXPECT_TRUE(failsWith([&] { SmartKeyAction::fromJson(input); }, GetParam().failure, GetParam().message));
}

// Shares the prefix Actions with the round trips, but the suite names differ, so the test names
// stay distinct.
INSTANTIATE_TEST_SUITE_P(Actions, ActionReadFailure, ::testing::ValuesIn(actionFailures),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlane
