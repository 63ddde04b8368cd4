/*
 * Tests MethodChannel over ChannelMessenger. invokeMethod returns a QCoro task that yields the
 * handler's success value, throws PlatformException for an error, and throws
 * MissingPluginException when the call is not implemented or has no handler. Calls reach the
 * handler, and answers reach callers, through posted events on later turns of the event loop, in
 * call order and only a bounded number per turn. It also covers callers that wait in nested loops,
 * ChannelValue kinds staying apart, only the first answer counting, and results or queued calls
 * that outlive their messenger.
 */
#include "studio/platform/method_channel.h"
#include "tests/support/event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using test::await;

class MethodChannelTest : public ::testing::Test {
protected:
    // Declared before channel, so it is built first and destroyed after it.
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

    // One value of each kind: an echo must give back integer, bool, text and double unchanged.
    const ChannelValue arguments = ChannelValue::Map{{"usage", 4}, {"down", true}, {"name", "A"}, {"gain", 2.0}};
    EXPECT_EQ(await(channel.invokeMethod("echo", arguments)), arguments);

    try {
        await(channel.invokeMethod("fail"));
        FAIL() << "expected an error";
    } catch (const PlatformException &error) {
        EXPECT_EQ(error.code(), "bad_args");
        EXPECT_EQ(error.message(), "button required");
    }
    // notImplemented reaches the caller as MissingPluginException.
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
    // invokeMethod returns before the handler runs, so "caller returned" precedes "handled".
    EXPECT_EQ(events, (std::vector<QString>{"calling", "caller returned", "handled", "answered"}));
}

// Posted events are the channel's only way through the loop, so each sendPostedEvents() below is
// one turn of it.
TEST_F(MethodChannelTest, AChainOfCallsTakesOneTurnPerCallAndEachAnswerALaterTurn)
{
    std::vector<std::string> log;
    channel.setMethodCallHandler([&](const MethodCall &call, const MethodResult &result) {
        log.push_back("handled " + call.method.toStdString());
        result.success();
        log.push_back("answered " + call.method.toStdString());
    });
    auto chain = [](const MethodChannel &channel, std::vector<std::string> &log) -> QCoro::Task<> {
        for (const std::string method : {"0", "1", "2"}) {
            log.push_back("call " + method);
            co_await channel.invokeMethod(QString::fromStdString(method));
            log.push_back("resumed " + method);
        }
    };
    auto task = chain(channel, log);
    // Turn zero holds what ran when the task was created: only the first call.
    std::vector<std::vector<std::string>> turns{std::exchange(log, {})};
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        turns.push_back(std::exchange(log, {}));
    }
    // The caller resumes one turn after each answer, then makes its next call and the handler runs
    // within that same turn. The empty last turn shows nothing is left queued.
    EXPECT_EQ(turns, (std::vector<std::vector<std::string>>{
                         {"call 0"},
                         {"handled 0", "answered 0"},
                         {"resumed 0", "call 1", "handled 1", "answered 1"},
                         {"resumed 1", "call 2", "handled 2", "answered 2"},
                         {"resumed 2"},
                         {},
                     }));
}

TEST_F(MethodChannelTest, ManyCallsAtOnceLeaveTheLoopItsTurns)
{
    constexpr int callers = 500;
    std::vector<int> handled;
    channel.setMethodCallHandler([&](const MethodCall &call, const MethodResult &result) {
        handled.push_back(call.arguments.toInt().value_or(-1));
        result.success();
    });
    std::vector<QCoro::Task<ChannelValue>> calls;
    for (int i = 0; i < callers; ++i)
        calls.push_back(channel.invokeMethod("x", i));
    QCoreApplication::sendPostedEvents();
    EXPECT_GT(handled.size(), 0u);
    // Of 500 calls made at once, one turn must handle at least one but fewer than 125, so a burst
    // is spread over many turns.
    EXPECT_LT(handled.size(), std::size_t(callers) / 4) << "one turn handled nearly every call";

    ASSERT_TRUE(test::runUntil([&] { return handled.size() == callers; }));
    for (int i = 0; i < callers; ++i)
        ASSERT_EQ(handled[std::size_t(i)], i) << "calls handled out of order";
    for (auto &call : calls)
        await(std::move(call));
}

TEST_F(MethodChannelTest, ACallerResumedByAnAnswerMayWaitInALoopOfItsOwn)
{
    channel.setMethodCallHandler([](const MethodCall &call, const MethodResult &result) { result.success(call.arguments); });
    auto caller = [](const MethodChannel &channel) -> QCoro::Task<ChannelValue> {
        co_await channel.invokeMethod("first", 1);
        // As a modal dialog would: a loop of its own, inside the turn that resumed this caller.
        co_return await(channel.invokeMethod("second", 2));
    };
    EXPECT_EQ(await(caller(channel)), ChannelValue(2));
}

TEST_F(MethodChannelTest, ACallerWaitingInALoopOfItsOwnGetsAnAnswerGivenBeforeIt)
{
    channel.setMethodCallHandler(
        [](const MethodCall &call, const MethodResult &result) { result.success(call.arguments); });
    // Both answered in one turn; the first caller, resumed, waits in a loop of its own for the second answer.
    auto first = channel.invokeMethod("first", 1);
    // Both calls are queued before either is awaited, so both are answered in the same turn.
    auto second = channel.invokeMethod("second", 2);
    auto caller = [](QCoro::Task<ChannelValue> first, QCoro::Task<ChannelValue> second) -> QCoro::Task<ChannelValue> {
        co_await std::move(first);
        co_return await(std::move(second));
    };
    EXPECT_EQ(await(caller(std::move(first), std::move(second))), ChannelValue(2));
}

TEST_F(MethodChannelTest, KindsStayApart)
{
    const ChannelValue one = 1;
    const ChannelValue yes = true;
    const ChannelValue text = "1";
    const ChannelValue real = 1.0;
    // Conversions never cross kinds: an integer 1 is not a bool, and true, "1" and 1.0 are not
    // integers. The integer 1 and the double 1.0 are unequal.
    EXPECT_FALSE(one.toBool());
    EXPECT_FALSE(yes.toInt());
    EXPECT_FALSE(text.toInt());
    EXPECT_FALSE(real.toInt());
    EXPECT_NE(one, real);
    EXPECT_EQ(ChannelValue(ChannelValue::Map{{"dx", 3}}).find("dx")->toInt(), 3);
    // find looks up a key in a Map and gives nullptr for a List.
    EXPECT_EQ(ChannelValue(ChannelValue::List{}).find("dx"), nullptr);
}

TEST_F(MethodChannelTest, ResultDroppedUnansweredFailsTheCall)
{
    // The result goes away unanswered, which fails the call with code no_answer.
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
        // A later answer on the same result is ignored.
        result.error("late", "ignored");
    });
    EXPECT_EQ(await(channel.invokeMethod("x")), ChannelValue(1));
}

TEST_F(MethodChannelTest, HandlerMayReplaceItselfWhileAnswering)
{
    channel.setMethodCallHandler([this](const MethodCall &, const MethodResult &result) {
        // The current call still gets its answer after the handler is cleared; the next call finds
        // no handler.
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
    // MethodResult is copyable and can outlive the handler; answering it after the messenger is
    // destroyed still completes the call.
    channel.setMethodCallHandler([&](const MethodCall &, const MethodResult &result) { kept = result; });
    auto call = channel.invokeMethod("x");
    ASSERT_TRUE(test::runUntil([&] { return kept.has_value(); }));
    messenger.reset();
    kept->success(7);
    EXPECT_EQ(await(std::move(call)), ChannelValue(7));
}

TEST(MethodChannelLifetimeTest, CallsStillQueuedWhenTheMessengerGoesFailLikeAMissingPlugin)
{
    auto messenger = std::make_unique<ChannelMessenger>();
    MethodChannel channel(QStringLiteral("test/short-lived"), messenger.get());
    channel.setMethodCallHandler([](const MethodCall &, const MethodResult &result) { result.success(); });
    auto call = channel.invokeMethod("x");
    // The messenger is destroyed before any loop turn ran, so the queued call is never handled and
    // fails as a missing plugin.
    messenger.reset();
    EXPECT_THROW(await(std::move(call)), MissingPluginException);
}

} // namespace
} // namespace vorlane
