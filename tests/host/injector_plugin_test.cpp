#include "host/injector/injector_plugin.h"
#include "host/injector/key_tables.h"
#include "studio/injector/injector_channel.h"
#include "tests/support/event_loop.h"
#include "tests/support/recording_event_poster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

namespace vorlane {
namespace {

// How the host answered one call.
struct Answer {
    enum class Kind { value, error, notImplemented };
    Kind kind = Kind::value;
    ChannelValue value;
    QString code;
    QString message;
    friend bool operator==(const Answer &, const Answer &) = default;
};

std::ostream &operator<<(std::ostream &out, const Answer &answer)
{
    switch (answer.kind) {
    case Answer::Kind::value:
        return out << "value " << answer.value.toDebugString().toStdString();
    case Answer::Kind::error:
        return out << "error(" << answer.code.toStdString() << ", " << answer.message.toStdString() << ")";
    case Answer::Kind::notImplemented:
        return out << "not implemented";
    }
    return out;
}

Answer value(ChannelValue v = {})
{
    return {Answer::Kind::value, std::move(v), {}, {}};
}
Answer error(const char *code, const char *message)
{
    return {Answer::Kind::error, {}, code, message};
}
Answer notImplemented()
{
    return {Answer::Kind::notImplemented, {}, {}, {}};
}

const Answer usageNotMappable = error("unsupported_usage", "usage not mappable");
const Answer consumerNotMappable = error("unsupported_usage", "consumer usage not mappable");
const Answer dxDyRequired = error("bad_args", "dx/dy required");
const Answer buttonRequired = error("bad_args", "button required");

constexpr PointerLocation pointer{100, 200};

PostedEvent keyEvent(std::uint16_t code, bool down, std::optional<std::uint64_t> flags)
{
    return PostedEvent::key(code, down, flags);
}
PostedEvent button(MouseEventType type, MouseButton mouseButton)
{
    return PostedEvent::button(type, mouseButton, pointer);
}

// The plug-in answering on a messenger of the test's own, posting through a recording back end.
class InjectorPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto recording = std::make_unique<RecordingEventPoster>();
        poster = recording.get();
        poster->location = pointer;
        plugin = InjectorPlugin::registerWith(messenger, std::move(recording));
    }

    Answer call(const char *method, ChannelValue arguments = {})
    {
        try {
            return value(test::await(channel.invokeMethod(QString::fromLatin1(method), std::move(arguments))));
        } catch (const PlatformException &failure) {
            return {Answer::Kind::error, failure.details(), failure.code(), failure.message()};
        } catch (const MissingPluginException &) {
            return notImplemented();
        }
    }

    ChannelMessenger messenger;
    MethodChannel channel{QString::fromLatin1(injectorChannelName), &messenger};
    RecordingEventPoster *poster = nullptr;
    std::shared_ptr<InjectorPlugin> plugin;
};

struct ContractCase {
    const char *name;
    const char *method;
    ChannelValue arguments;
    Answer answer;
    std::vector<PostedEvent> events;
};

void PrintTo(const ContractCase &contractCase, std::ostream *out)
{
    *out << contractCase.name;
}

class ChannelContractTest : public InjectorPluginTest, public ::testing::WithParamInterface<ContractCase> {};

TEST_P(ChannelContractTest, AnswersAndPosts)
{
    const ContractCase &c = GetParam();
    EXPECT_EQ(call(c.method, c.arguments), c.answer);
    EXPECT_EQ(poster->events, c.events);
}

using Map = ChannelValue::Map;
using Type = MouseEventType;

INSTANTIATE_TEST_SUITE_P(
    Calls, ChannelContractTest,
    ::testing::Values(
        ContractCase{"IsAvailableIgnoresArguments", "isAvailable", Map{{"usage", 4}}, value(true), {}},
        ContractCase{"NamesAreCaseSensitive", "KeyDown", Map{{"usage", 4}}, notImplemented(), {}},
        ContractCase{"UnknownName", "keyPress", Map{{"usage", 4}}, notImplemented(), {}},
        // Keys: flags only on a key-down, always set there, from the lower four modifier bits.
        ContractCase{"KeyDownWithShift", "keyDown", Map{{"usage", 4}, {"modifiers", 2}}, value(),
                     {keyEvent(0, true, 0x20000)}},
        ContractCase{"KeyDownWithoutModifiersStillSetsFlags", "keyDown", Map{{"usage", 0x28}}, value(),
                     {keyEvent(36, true, 0)}},
        ContractCase{"ModifiersAsTextCountAsZero", "keyDown", Map{{"usage", 4}, {"modifiers", "2"}}, value(),
                     {keyEvent(0, true, 0)}},
        ContractCase{"AllFourLeftModifiers", "keyDown", Map{{"usage", 0x63}, {"modifiers", 0x0F}}, value(),
                     {keyEvent(65, true, 0x1E0000)}},
        ContractCase{"ControlAloneIsControl", "keyDown", Map{{"usage", 0x06}, {"modifiers", 0x01}}, value(),
                     {keyEvent(8, true, 0x40000)}},
        ContractCase{"SystemKeyIsCommand", "keyDown", Map{{"usage", 0x19}, {"modifiers", 0x08}}, value(),
                     {keyEvent(9, true, 0x100000)}},
        ContractCase{"RightHandModifiersAreIgnored", "keyDown", Map{{"usage", 0x1D}, {"modifiers", 0xF0}}, value(),
                     {keyEvent(6, true, 0)}},
        ContractCase{"BitsAboveTheByteAreIgnored", "keyDown", Map{{"usage", 0x1D}, {"modifiers", 0x1F08}}, value(),
                     {keyEvent(6, true, 0x100000)}},
        ContractCase{"KeyUpLeavesFlagsAlone", "keyUp", Map{{"modifiers", 8}, {"usage", 0x52}}, value(),
                     {keyEvent(126, false, std::nullopt)}},
        ContractCase{"CapsLockIsNotMappable", "keyUp", Map{{"usage", 0x39}}, usageNotMappable, {}},
        ContractCase{"NumLockIsNotMappable", "keyDown", Map{{"usage", 0x53}}, usageNotMappable, {}},
        ContractCase{"ModifierKeyIsNotMappable", "keyDown", Map{{"usage", 0xE0}}, usageNotMappable, {}},
        ContractCase{"UsageAsTextIsAbsent", "keyDown", Map{{"usage", "4"}}, usageNotMappable, {}},
        ContractCase{"UsageAsDoubleIsAbsent", "keyDown", Map{{"usage", 4.0}}, usageNotMappable, {}},
        ContractCase{"UsageAsBoolIsAbsent", "keyDown", Map{{"usage", true}}, usageNotMappable, {}},
        ContractCase{"KeyWithoutArguments", "keyDown", ChannelValue(), usageNotMappable, {}},
        ContractCase{"KeyWithAList", "keyUp", ChannelValue::List{4}, usageNotMappable, {}},
        ContractCase{"HugeUsage", "keyDown", Map{{"usage", std::int64_t{1} << 40 | 4}}, usageNotMappable, {}},
        // Media keys: a system-defined event of subtype 8, data1 = type << 16 | 0xA00 or 0xB00.
        ContractCase{"PlayPausePress", "consumerDown", Map{{"usage", 0xCD}}, value(),
                     {PostedEvent::media(0xA00, 8, 0x100A00, -1)}},
        ContractCase{"VolumeUpRelease", "consumerUp", Map{{"usage", 0xE9}}, value(),
                     {PostedEvent::media(0xB00, 8, 0x0B00, -1)}},
        ContractCase{"PreviousTrackPress", "consumerDown", Map{{"usage", 0xB6}}, value(),
                     {PostedEvent::media(0xA00, 8, 0x120A00, -1)}},
        ContractCase{"MuteRelease", "consumerUp", Map{{"usage", 0xE2}}, value(),
                     {PostedEvent::media(0xB00, 8, 0x070B00, -1)}},
        ContractCase{"PlayIsNotMappable", "consumerDown", Map{{"usage", 0xB0}}, consumerNotMappable, {}},
        ContractCase{"KeyboardUsageIsNotAMediaKey", "consumerDown", Map{{"usage", 4}}, consumerNotMappable, {}},
        ContractCase{"MediaKeyWithoutUsage", "consumerUp", Map{}, consumerNotMappable, {}},
        // Pointer motion from where the pointer is, with the deltas set.
        ContractCase{"MoveWithoutArguments", "mouseMove", ChannelValue(), dxDyRequired, {}},
        ContractCase{"MoveWithAList", "mouseMove", ChannelValue::List{1, 2}, dxDyRequired, {}},
        ContractCase{"EmptyMoveIsStillPosted", "mouseMove", Map{}, value(), {PostedEvent::motion(pointer, 0, 0)}},
        ContractCase{"SignedMove", "mouseMove", Map{{"dx", 10}, {"dy", -5}}, value(),
                     {PostedEvent::motion({110, 195}, 10, -5)}},
        ContractCase{"MistypedDeltaCountsAsZero", "mouseMove", Map{{"dx", "3"}, {"dy", 4}}, value(),
                     {PostedEvent::motion({100, 204}, 0, 4)}},
        // Buttons: 2 right, 3 centre, everything else left; "down" only when it is true.
        ContractCase{"ButtonRequired", "mouseButton", Map{{"down", true}}, buttonRequired, {}},
        ContractCase{"ButtonAsText", "mouseButton", Map{{"button", "2"}}, buttonRequired, {}},
        ContractCase{"ButtonWithoutArguments", "mouseButton", ChannelValue(), buttonRequired, {}},
        ContractCase{"MissingDownIsARelease", "mouseButton", Map{{"button", 1}}, value(),
                     {button(Type::leftMouseUp, MouseButton::left)}},
        ContractCase{"LeftPress", "mouseButton", Map{{"button", 1}, {"down", true}}, value(),
                     {button(Type::leftMouseDown, MouseButton::left)}},
        ContractCase{"RightPress", "mouseButton", Map{{"button", 2}, {"down", true}}, value(),
                     {button(Type::rightMouseDown, MouseButton::right)}},
        ContractCase{"CentreRelease", "mouseButton", Map{{"button", 3}, {"down", false}}, value(),
                     {button(Type::otherMouseUp, MouseButton::centre)}},
        ContractCase{"CentrePress", "mouseButton", Map{{"button", 3}, {"down", true}}, value(),
                     {button(Type::otherMouseDown, MouseButton::centre)}},
        ContractCase{"DownAsIntegerIsARelease", "mouseButton", Map{{"button", 2}, {"down", 1}}, value(),
                     {button(Type::rightMouseUp, MouseButton::right)}},
        ContractCase{"ButtonZeroIsLeft", "mouseButton", Map{{"button", 0}, {"down", true}}, value(),
                     {button(Type::leftMouseDown, MouseButton::left)}},
        ContractCase{"ButtonFourIsLeft", "mouseButton", Map{{"button", 4}, {"down", true}}, value(),
                     {button(Type::leftMouseDown, MouseButton::left)}},
        ContractCase{"NegativeButtonIsLeft", "mouseButton", Map{{"button", -1}, {"down", false}}, value(),
                     {button(Type::leftMouseUp, MouseButton::left)}}),
    [](const ::testing::TestParamInfo<ContractCase> &info) { return std::string(info.param.name); });

TEST_F(InjectorPluginTest, PromptsOnceAtTheFirstMappedKeyWhileUntrusted)
{
    poster->trusted = false;
    EXPECT_EQ(call("accessibilityTrusted"), value(false));
    EXPECT_EQ(call("keyUp", Map{{"usage", 0x39}}), usageNotMappable);
    EXPECT_EQ(call("consumerDown", Map{{"usage", 0xCD}}), value());
    EXPECT_EQ(poster->prompts, 0) << "only a mapped key call prompts";

    EXPECT_EQ(call("keyUp", Map{{"usage", 4}}), value());
    EXPECT_EQ(poster->prompts, 1);
    EXPECT_EQ(poster->events.back(), keyEvent(0, false, std::nullopt)) << "the key is posted anyway";

    EXPECT_EQ(call("keyDown", Map{{"usage", 5}}), value());
    EXPECT_EQ(poster->prompts, 1);

    // The banner's request prompts and opens the settings every time, and leaves the flag alone.
    EXPECT_EQ(call("requestAccessibility"), value(false));
    EXPECT_EQ(call("requestAccessibility", Map{{"x", 1}}), value(false));
    EXPECT_EQ(poster->prompts, 3);
    EXPECT_EQ(poster->settingsOpened, 2);
    EXPECT_EQ(call("keyDown", Map{{"usage", 6}}), value());
    EXPECT_EQ(poster->prompts, 3);
    EXPECT_EQ(poster->events.size(), 4u);
}

TEST_F(InjectorPluginTest, TrustedKeysLeaveThePromptForLater)
{
    EXPECT_EQ(call("accessibilityTrusted"), value(true));
    EXPECT_EQ(call("keyDown", Map{{"usage", 4}}), value());
    EXPECT_EQ(call("requestAccessibility"), value(true));
    EXPECT_EQ(poster->prompts, 1) << "the request prompts even when trusted";
    EXPECT_EQ(poster->settingsOpened, 1);

    // The permission is withdrawn: the next key call still gets its one prompt.
    poster->trusted = false;
    EXPECT_EQ(call("keyUp", Map{{"usage", 4}}), value());
    EXPECT_EQ(call("keyDown", Map{{"usage", 4}}), value());
    EXPECT_EQ(poster->prompts, 2);
}

TEST_F(InjectorPluginTest, UnreadablePointerCountsAsTheOrigin)
{
    poster->location.reset();
    EXPECT_EQ(call("mouseMove", Map{{"dx", 3}, {"dy", 4}}), value());
    EXPECT_EQ(call("mouseButton", Map{{"button", 2}, {"down", true}}), value());
    EXPECT_EQ(poster->events, (std::vector<PostedEvent>{PostedEvent::motion({3, 4}, 3, 4),
                                                        PostedEvent::button(Type::rightMouseDown, MouseButton::right,
                                                                            PointerLocation{0, 0})}));
}

TEST_F(InjectorPluginTest, LetsGoOfWhatTheCallsLeftDownAndHandsItOverAtOnce)
{
    const std::pair<const char *, ChannelValue> calls[] = {
        {"keyDown", Map{{"usage", 4}, {"modifiers", 2}}},
        {"keyDown", Map{{"usage", 5}}},
        {"keyUp", Map{{"usage", 5}}},
        {"keyDown", Map{{"usage", 4}}}, // again while down: still one key
        {"keyUp", Map{{"usage", 6}}},   // never went down
        {"consumerDown", Map{{"usage", 0xCD}}},
        {"consumerDown", Map{{"usage", 0xE9}}},
        {"consumerUp", Map{{"usage", 0xE9}}},
        {"mouseButton", Map{{"button", 1}, {"down", true}}},
        {"mouseButton", Map{{"button", 0}, {"down", true}}}, // the left button too
        {"mouseButton", Map{{"button", 3}, {"down", true}}},
        {"mouseButton", Map{{"button", 2}, {"down", true}}},
        {"mouseButton", Map{{"button", 3}}},
    };
    for (const auto &[method, arguments] : calls)
        ASSERT_EQ(call(method, arguments), value()) << method;
    poster->events.clear();
    poster->flushedAt.clear();

    plugin->releaseHeldInput();
    EXPECT_EQ(poster->events, (std::vector<PostedEvent>{keyEvent(0, false, std::nullopt),
                                                        PostedEvent::media(0xB00, 8, 0x100B00, -1),
                                                        button(Type::leftMouseUp, MouseButton::left),
                                                        button(Type::rightMouseUp, MouseButton::right)}));
    EXPECT_EQ(poster->flushedAt, std::vector<std::size_t>{4}) << "the releases go out before the program ends";

    plugin->releaseHeldInput();
    EXPECT_EQ(poster->events.size(), 4u) << "nothing is held any more";
}

TEST(KeyTablesTest, CoverExactlyTheMappedUsages)
{
    // Runs of the Keyboard/Keypad page that have a key code; everything else has none.
    const std::pair<int, int> runs[] = {{0x04, 0x31}, {0x33, 0x38}, {0x3A, 0x45}, {0x4A, 0x52}, {0x54, 0x63}};
    const auto &keys = usageToKeyCode();
    std::set<std::uint16_t> codes;
    for (int usage = 0; usage <= 0xFF; ++usage) {
        const bool inRun = std::any_of(std::begin(runs), std::end(runs),
                                       [&](const auto &run) { return usage >= run.first && usage <= run.second; });
        const auto found = keys.find(usage);
        EXPECT_EQ(found != keys.end(), inRun) << "usage 0x" << std::hex << usage;
        if (found != keys.end())
            codes.insert(found->second);
    }
    EXPECT_EQ(keys.size(), 89u);
    EXPECT_EQ(codes.size(), keys.size()) << "two usages share a key code";
    EXPECT_EQ(keys.at(0x04), 0);
    EXPECT_EQ(keys.at(0x63), 65);

    EXPECT_EQ(consumerToNX().size(), 6u);
}

} // namespace
} // namespace vorlane
