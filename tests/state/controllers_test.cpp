/*
 * Tests LayersController and LinkController against a real LinkServer on a loopback port, with a
 * FakePhone as the other end. Each test links the phone with the secret read from the server's
 * pairing payload. It scripts the phone's answers by command name with answering(). It then checks
 * the states the controller announced, as text from describe(), against the commands the phone
 * received, in order. A parameterised suite checks that each layer command asks for the list again
 * only after the phone has accepted it, and that a refusal reaches the caller.
 */
#include "domain/layers/layer_definition.h"
#include "studio/link/link_exception.h"
#include "studio/link/link_server.h"
#include "studio/state/layers_controller.h"
#include "studio/state/link_controller.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_phone.h"
#include "tests/support/temporary_support_directory.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// A schema version 1 layer with one key and one slider. The duplicate test expects its copy to be
// stored at version 2 with the same columns, rows and keys.
const QByteArray mixerDocument =
    R"({"schemaVersion":1,"id":"mixer","displayName":"Mixer","columns":4,"rows":2,"keys":[)"
    R"({"type":"key","colSpan":1,"rowSpan":1,"label":"Mute","subLabel":null,"action":{"type":"consumer","usageId":226},)"
    R"("backgroundColorValue":4280427042,"labelColorValue":null,"icon":57677,"col":0,"row":0},)"
    R"({"type":"slider","colSpan":1,"rowSpan":2,"label":"Vol","subLabel":null,"action":{"type":"noop"},)"
    R"("backgroundColorValue":null,"labelColorValue":null,"icon":null,"params":{"up":128,"down":129}}]})";

// A listLayers reply with a preset layer followed by a hidden custom one; the tests expect this
// order kept in the controller's state.
const QByteArray twoLayers = R"({"ok":true,"layers":[)"
                             R"({"id":"preset_media","displayName":"Media","custom":false},)"
                             R"({"id":"custom_1","displayName":"Mine","custom":true,"hidden":true}]})";

// Answers by command; a command without an entry gets no answer at all.
test::FakePhone::Answer answering(std::map<QString, QByteArray> replies)
{
    // The map is moved into the lambda, so it lives as long as the answer. A command missing from
    // the map leaves the phone silent, which makes the server's 300 ms reply timeout fire.
    return [replies = std::move(replies)](const QJsonObject &request) -> std::optional<QByteArray> {
        const auto found = replies.find(request.value(QStringLiteral("cmd")).toString());
        if (found == replies.end())
            return std::nullopt;
        return found->second;
    };
}

// Loading is checked before error and error before data. The ids follow "data:" one space apart,
// so an empty list reads "data:".
std::string describe(const AsyncValue<LayersController::Layers> &state)
{
    if (state.isLoading())
        return "loading";
    if (state.hasError())
        return "error: " + state.errorText().toStdString();
    std::string text = "data:";
    for (const LayerSummary &layer : state.value())
        text += " " + layer.id.toStdString();
    return text;
}

// Rethrows only to look at the exception's type. Anything but a LinkException gives a text that no
// expected code equals.
QString linkCodeOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LinkException &error) {
        return error.errorCode();
    } catch (...) {
    }
    return QStringLiteral("(not a link failure)");
}

class ControllersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LinkTimings timings;
        // Replies time out after 300 ms so timeout cases finish quickly, and pings are ten minutes
        // apart so none is sent during a test.
        timings.replyTimeout = 300ms;
        timings.pingInterval = 10min;
        // Port 0 lets the system pick a free port; serverPort() then reports it, and 0 there means
        // the server is not listening.
        server = std::make_shared<LinkServer>(QHostAddress::LocalHost, 0, timings);
        test::await(server->start());
        ASSERT_NE(server->serverPort(), 0);
    }

    QString secret() const
    {
        // The secret is read from the query string after the payload's first '?', the one the
        // server itself advertises.
        const QString payload = server->qrPayload();
        return QUrlQuery(payload.mid(payload.indexOf(QLatin1Char('?')) + 1)).queryItemValue(QStringLiteral("secret"));
    }

    void link(const std::optional<QString> &device = QStringLiteral("Pixel 8"))
    {
        ASSERT_TRUE(phone.link(server->serverPort(), secret(), device));
        // The phone finishing its side is not enough; the test waits until the server counts the
        // link too.
        ASSERT_TRUE(test::runUntil([this] { return server->isLinked(); }));
    }

    std::shared_ptr<LayersController> layers()
    {
        // Each call replaces states with a fresh log, so a test sees only the states of the
        // controller made last. The listener holds the log, not the fixture, and its subscription
        // is kept so that it lasts as long as the fixture.
        auto controller = std::make_shared<LayersController>(server);
        states = std::make_shared<std::vector<std::string>>();
        subscriptions.push_back(controller->addListener(
            [log = states](const auto &, const auto &next) { log->push_back(describe(next)); }));
        return controller;
    }

    test::TemporarySupportDirectory supportDirectory;
    std::shared_ptr<LinkServer> server;
    test::FakePhone phone;
    std::shared_ptr<std::vector<std::string>> states;
    std::vector<Subscription> subscriptions;
};

TEST_F(ControllersTest, RefreshWithoutPhoneGivesAnEmptyListAtOnce)
{
    // The controller is loading before its first refresh.
    auto controller = layers();
    EXPECT_TRUE(controller->state().isLoading());
    auto refresh = controller->refresh();
    // Settled before the task was ever awaited: nothing went on the wire.
    EXPECT_EQ(describe(controller->state()), "data:");
    test::await(std::move(refresh));
    EXPECT_THAT(*states, ElementsAre("data:"));
}

TEST_F(ControllersTest, RefreshWhileLinkedGoesLoadingThenHoldsThePhonesListInOrder)
{
    auto controller = layers();
    // The first refresh happens unlinked and settles as an empty list, so the log starts with
    // "data:".
    test::await(controller->refresh());
    // Answers are set before linking, so the listLayers sent on the second refresh is answered.
    phone.setAnswer(answering({{"listLayers", twoLayers}}));
    link();

    test::await(controller->refresh());
    EXPECT_THAT(*states, ElementsAre("data:", "loading", "data: preset_media custom_1"));
    const LayerSummary &mine = controller->state().value().at(1);
    EXPECT_EQ(mine.displayName, QStringLiteral("Mine"));
    EXPECT_TRUE(mine.custom);
    EXPECT_TRUE(mine.hidden);
    EXPECT_FALSE(controller->state().value().at(0).hidden);
    EXPECT_THAT(phone.commands(), ElementsAre("listLayers"));
}

TEST_F(ControllersTest, RefreshThatTimesOutHoldsTheFailureAndCompletesNormally)
{
    // No answer is set, so listLayers waits out the 300 ms reply timeout.
    auto controller = layers();
    link();
    // The refresh keeps its failure in the state instead of throwing it to the caller.
    EXPECT_NO_THROW(test::await(controller->refresh()));
    ASSERT_TRUE(controller->state().hasError());
    EXPECT_EQ(linkCodeOf(controller->state().error()), LinkException::timeout);
    EXPECT_EQ(controller->state().errorText(), QStringLiteral("The phone didn't answer in time."));
}

TEST_F(ControllersTest, DuplicateStoresANewCustomCopyRefreshesAndGivesItsIdentity)
{
    auto controller = layers();
    phone.setAnswer(answering({{"getLayer", R"({"ok":true,"definition":)" + mixerDocument + "}"},
                               {"putLayer", R"({"ok":true})"},
                               {"listLayers", twoLayers}}));
    link();

    // The new id is "custom_" followed by milliseconds since the epoch, so it must fall between
    // the two readings taken around the call.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString newId = test::await(controller->duplicateAsCustom(QStringLiteral("mixer")));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    ASSERT_TRUE(newId.startsWith(QStringLiteral("custom_"))) << newId.toStdString();
    bool isNumber = false;
    // mid(7) skips the seven characters of "custom_"; for "custom_1700000000000" that leaves
    // 1700000000000.
    const qint64 stamp = newId.mid(7).toLongLong(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    EXPECT_THAT(phone.commands(), ElementsAre("getLayer", "putLayer", "listLayers"));
    EXPECT_EQ(phone.requests().at(0).value(QStringLiteral("id")), QStringLiteral("mixer"));
    const QJsonObject stored = phone.requests().at(1).value(QStringLiteral("definition")).toObject();
    const QJsonObject source = QJsonDocument::fromJson(mixerDocument).object();
    // The stored copy is raised to schema version 2, takes the new id and gets " Copy" after the
    // source's name.
    EXPECT_EQ(stored.value(QStringLiteral("schemaVersion")), 2);
    EXPECT_EQ(stored.value(QStringLiteral("id")), newId);
    EXPECT_EQ(stored.value(QStringLiteral("displayName")), QStringLiteral("Mixer Copy"));
    for (const char *same : {"columns", "rows", "keys"})
        EXPECT_EQ(stored.value(QLatin1String(same)), source.value(QLatin1String(same))) << same;
    // After the duplicate, the state holds the list that the phone sent in answer to the refresh.
    EXPECT_EQ(describe(controller->state()), "data: preset_media custom_1");
}

// Each command waits for the phone before it refreshes; a refused command is not followed by a
// list request, and its failure reaches the caller.
struct CommandCase {
    const char *name;
    std::function<QCoro::Task<>(LayersController &)> run;
    std::map<QString, QByteArray> replies;
    std::vector<QString> expectedCommands;
    // nullopt means the command is expected to succeed; otherwise it holds the link code its
    // failure must carry.
    std::optional<QString> expectedFailure;
};

void PrintTo(const CommandCase &value, std::ostream *out)
{
    *out << value.name;
}

class LayerCommandTest : public ControllersTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(LayerCommandTest, SendsItsCommandAndRefreshesOnlyAfterSuccess)
{
    const CommandCase &command = GetParam();
    auto controller = layers();
    phone.setAnswer(answering(command.replies));
    link();

    std::exception_ptr failure;
    // The failure is caught and kept, so that a refused command is checked here and not reported
    // as an error in the test.
    try {
        test::await(command.run(*controller));
    } catch (...) {
        failure = std::current_exception();
    }
    // Anything that would still follow has had its chance.
    test::runFor(50ms);

    // A refused command must throw with the expected code and leave the log empty. No refresh ran
    // before the command, so any entry would have come from a refresh after the refusal.
    if (command.expectedFailure) {
        ASSERT_TRUE(failure);
        EXPECT_EQ(linkCodeOf(failure), *command.expectedFailure);
        EXPECT_THAT(*states, IsEmpty()) << "the list must be left as it was";
    } else {
        EXPECT_FALSE(failure);
    }
    // Compared exactly, so a listLayers sent after a refusal, or after setActive, would fail the
    // case.
    EXPECT_EQ(phone.commands(), command.expectedCommands);
}

// A bare acceptance.
const QByteArray accepted = R"({"ok":true})";
// A refusal carrying its error code.
const QByteArray locked = R"({"ok":false,"error":"locked"})";

// In each case the replies include a listLayers answer wherever a refresh could follow, so a
// missing listLayers in expectedCommands means none was sent, not that it went unanswered. An
// ok:false reply without an error text reaches the caller as "unknown". A push with no putLayer
// answer times out before any refresh.
INSTANTIATE_TEST_SUITE_P(
    Commands, LayerCommandTest,
    ::testing::Values(
        CommandCase{"delete_refreshes",
                    [](LayersController &c) { return c.deleteLayer(QStringLiteral("custom_1")); },
                    {{"deleteLayer", accepted}, {"listLayers", twoLayers}},
                    {"deleteLayer", "listLayers"},
                    std::nullopt},
        CommandCase{"delete_refused",
                    [](LayersController &c) { return c.deleteLayer(QStringLiteral("custom_1")); },
                    {{"deleteLayer", locked}, {"listLayers", twoLayers}},
                    {"deleteLayer"},
                    QStringLiteral("locked")},
        CommandCase{"hide_refreshes",
                    [](LayersController &c) { return c.setHidden(QStringLiteral("custom_1"), true); },
                    {{"setLayerHidden", accepted}, {"listLayers", twoLayers}},
                    {"setLayerHidden", "listLayers"},
                    std::nullopt},
        CommandCase{"hide_refused_without_code",
                    [](LayersController &c) { return c.setHidden(QStringLiteral("custom_1"), false); },
                    {{"setLayerHidden", R"({"ok":false})"}, {"listLayers", twoLayers}},
                    {"setLayerHidden"},
                    QStringLiteral("unknown")},
        CommandCase{"activate_does_not_refresh",
                    [](LayersController &c) -> QCoro::Task<> {
                        // The command's task is awaited inside a coroutine of the case's own, so
                        // run has the QCoro::Task<> type that the other cases return directly.
                        auto command = c.setActive(QStringLiteral("preset_media"));
                        co_await std::move(command);
                    },
                    {{"setActiveLayer", accepted}, {"listLayers", twoLayers}},
                    {"setActiveLayer"},
                    std::nullopt},
        CommandCase{"duplicate_of_unknown_layer_sends_nothing_more",
                    [](LayersController &c) -> QCoro::Task<> {
                        // duplicateAsCustom's task yields the new id; awaiting it here and
                        // dropping the result gives run its QCoro::Task<> type.
                        auto duplicate = c.duplicateAsCustom(QStringLiteral("gone"));
                        co_await std::move(duplicate);
                    },
                    {{"getLayer", R"({"ok":false,"error":"not_found"})"}, {"putLayer", accepted}},
                    {"getLayer"},
                    QStringLiteral("not_found")},
        CommandCase{"duplicate_whose_push_times_out",
                    [](LayersController &c) -> QCoro::Task<> {
                        auto duplicate = c.duplicateAsCustom(QStringLiteral("mixer"));
                        co_await std::move(duplicate);
                    },
                    {{"getLayer", R"({"ok":true,"definition":)" + mixerDocument + "}"}, {"listLayers", twoLayers}},
                    {"getLayer", "putLayer"},
                    LinkException::timeout}),
    [](const ::testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.name); });

TEST_F(ControllersTest, LinkLabelFollowsTheLinkUntilDisposed)
{
    // The state is the linked phone's label, or none while no phone is linked.
    auto controller = std::make_shared<LinkController>(server);
    EXPECT_EQ(controller->state(), std::nullopt);
    std::vector<std::optional<QString>> labels;
    Subscription subscription = controller->addListener(
        [&](const auto &, const std::optional<QString> &next) { labels.push_back(next); });

    link(QStringLiteral("Pixel 8"));
    ASSERT_TRUE(test::runUntil([&] { return controller->state().has_value(); }));
    EXPECT_EQ(controller->state(), QStringLiteral("Pixel 8"));

    // Closing the phone ends the link, and the label goes back to none.
    phone.close();
    ASSERT_TRUE(test::runUntil([&] { return !controller->state().has_value(); }));

    test::FakePhone anonymous;
    // A phone that names no device is labelled with its address on loopback, 127.0.0.1.
    ASSERT_TRUE(anonymous.link(server->serverPort(), secret(), std::nullopt));
    ASSERT_TRUE(test::runUntil([&] { return controller->state().has_value(); }));
    EXPECT_EQ(controller->state(), QStringLiteral("127.0.0.1"));
    EXPECT_THAT(labels, ElementsAre(QStringLiteral("Pixel 8"), std::nullopt, QStringLiteral("127.0.0.1")));

    // After dispose the controller stops following the link: the later unlink changes neither its
    // state nor the listener's log.
    controller->dispose();
    anonymous.close();
    ASSERT_TRUE(test::runUntil([&] { return !server->isLinked(); }));
    // Gives a late notification time to arrive before the checks.
    test::runFor(50ms);
    EXPECT_EQ(controller->state(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(labels.size(), 3u);
}

} // namespace
} // namespace vorlane
