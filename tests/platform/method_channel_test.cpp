#include "studio/platform/method_channel.h"
#include "tests/support/event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vorlane {
namespace {

using test::await;

class MethodChannelTest : public ::testing::Test {
protected:
    ChannelMessenger messenger;
    MethodChannel channel{QStringLiteral("test/channel"), &messenger};
};

TEST_F(MethodChannelTest, AnswersComeBackAsTheHostGaveThem)
{
    channel.setMethodCallHandler([](const MethodCall &call, const MethodResult &result) {
        if (call.method == "echo")
            result.success(call.arguments);
        else if (call.method == "fail")
            result.error(QStringLiteral("bad_args"), QStringLiteral("button required"));
        else
            result.notImplemented();
    });

    const ChannelValue arguments = ChannelValue::Map{{"usage", 4}, {"down", true}, {"name", "A"}, {"gain", 2.0}};
    EXPECT_EQ(await(channel.invokeMethod("echo", arguments)), arguments);

    try {
        await(channel.invokeMethod("fail"));
        FAIL() << "expected an error";
    } catch (const PlatformException &error) {
        EXPECT_EQ(error.code(), "bad_args");
        EXPECT_EQ(error.message(), "button required");
    }
    EXPECT_THROW(await(channel.invokeMethod("other")), MissingPluginException);
}

TEST_F(MethodChannelTest, ChannelWithoutHandlerFailsLikeAMissingPlugin)
{
    MethodChannel unhandled(QStringLiteral("nobody/home"), &messenger);
    EXPECT_THROW(await(unhandled.invokeMethod("isAvailable")), MissingPluginException);
}

TEST_F(MethodChannelTest, HandlerAndAnswerRunOnLaterTurnsOfTheLoop)
{
    std::vector<QString> events;
    channel.setMethodCallHandler([&](const MethodCall &, const MethodResult &result) {
        events.push_back("handled");
        result.success(1);
    });
    auto caller = [](const MethodChannel &channel, std::vector<QString> &events) -> QCoro::Task<> {
        events.push_back("calling");
        co_await channel.invokeMethod("x");
        events.push_back("answered");
    };
    auto task = caller(channel, events);
    events.push_back("caller returned");
    ASSERT_TRUE(test::runUntil([&] { return events.size() == 4; }));
    EXPECT_EQ(events, (std::vector<QString>{"calling", "caller returned", "handled", "answered"}));
}

TEST_F(MethodChannelTest, KindsStayApart)
{
    const ChannelValue one = 1;
    const ChannelValue yes = true;
    const ChannelValue text = "1";
    const ChannelValue real = 1.0;
    EXPECT_FALSE(one.toBool());
    EXPECT_FALSE(yes.toInt());
    EXPECT_FALSE(text.toInt());
    EXPECT_FALSE(real.toInt());
    EXPECT_NE(one, real);
    EXPECT_EQ(ChannelValue(ChannelValue::Map{{"dx", 3}}).find("dx")->toInt(), 3);
    EXPECT_EQ(ChannelValue(ChannelValue::List{}).find("dx"), nullptr);
}

TEST_F(MethodChannelTest, ResultDroppedUnansweredFailsTheCall)
{
    channel.setMethodCallHandler([](const MethodCall &, const MethodResult &) {});
    try {
        await(channel.invokeMethod("x"));
        FAIL() << "expected an error";
    } catch (const PlatformException &error) {
        EXPECT_EQ(error.code(), "no_answer");
    }
}

TEST_F(MethodChannelTest, OnlyTheFirstAnswerCounts)
{
    channel.setMethodCallHandler([](const MethodCall &, const MethodResult &result) {
        result.success(1);
        result.error("late", "ignored");
    });
    EXPECT_EQ(await(channel.invokeMethod("x")), ChannelValue(1));
}

TEST_F(MethodChannelTest, HandlerMayReplaceItselfWhileAnswering)
{
    channel.setMethodCallHandler([this](const MethodCall &, const MethodResult &result) {
        channel.setMethodCallHandler({});
        result.success(QStringLiteral("answered after leaving"));
    });
    EXPECT_EQ(await(channel.invokeMethod("x")), ChannelValue("answered after leaving"));
    EXPECT_THROW(await(channel.invokeMethod("x")), MissingPluginException);
}

TEST(MethodChannelLifetimeTest, AnswerAfterTheMessengerIsGoneStillReachesTheCaller)
{
    std::optional<MethodResult> kept;
    auto messenger = std::make_unique<ChannelMessenger>();
    MethodChannel channel(QStringLiteral("test/short-lived"), messenger.get());
    channel.setMethodCallHandler([&](const MethodCall &, const MethodResult &result) { kept = result; });
    auto call = channel.invokeMethod("x");
    ASSERT_TRUE(test::runUntil([&] { return kept.has_value(); }));
    messenger.reset();
    kept->success(7);
    EXPECT_EQ(await(std::move(call)), ChannelValue(7));
}

} // namespace
} // namespace vorlane
