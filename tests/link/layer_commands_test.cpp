/*
 * Tests the link server's layer commands against a fake phone that SetUp has already linked. Each
 * test starts a command, reads the exact request line the phone receives, answers it with a chosen
 * reply, and then awaits the task for its result or its failure. The exchange helper keeps that
 * order (read, reply, hand the task back), so a task is awaited only once its reply is on its way.
 * The tests cover the JSON text of every request and the reading of list and definition replies.
 * They also cover which path a type error names and the schema and nesting limits, and they check
 * that the link stays up after these failures.
 */
#include "domain/errors.h"
#include "studio/link/link_exception.h"
#include "tests/link/link_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using test::await;
using test::FakePhone;
using test::failureOf;

class LayerCommandsTest : public test::LinkServerFixture {
protected:
    void SetUp() override
    {
        LinkServerFixture::SetUp();
        startServer();
        // Every test starts with a phone that has passed its hello, so each command goes straight
        // out as a request line.
        link(phone);
    }

    // Sends the command, answers its line with reply, and hands back the line the phone received.
    template <typename T>
    std::pair<QByteArray, QCoro::Task<T>> exchange(QCoro::Task<T> &&task, const QByteArray &reply)
    {
        // The reply is sent whether or not a line came; a missing line becomes "<nothing>", which
        // no expected request equals, so the comparison fails with readable text.
        const std::optional<QByteArray> line = phone.readLine();
        phone.sendLine(reply);
        // The task is handed back unawaited; the caller awaits it after its reply has already been
        // sent.
        return {line.value_or("<nothing>"), std::move(task)};
    }

    FakePhone phone;
};

LayerDefinition sampleLayer()
{
    // The display name holds characters outside ASCII, so the putLayer line shows whether such
    // text goes out unchanged.
    return LayerDefinition::fromJson(Json::parse(
        R"({"schemaVersion":2,"id":"custom_17","displayName":"Édition “α”","columns":2,"rows":1,"keys":[]})"));
}

// Drops a command's result so that commands of any return type fit one std::function returning
// QCoro::Task<>.
template <typename T>
QCoro::Task<> finished(QCoro::Task<T> task)
{
    const T result = co_await task;
    static_cast<void>(result);
}

TEST_F(LayerCommandsTest, RequestLinesAreExact)
{
    struct Case {
        std::function<QCoro::Task<>(LinkServer &)> send;
        QByteArray line;
    };
    const std::vector<Case> cases = {
        {[](LinkServer &s) { return finished(s.listLayers()); }, R"({"cmd":"listLayers"})"},
        {[](LinkServer &s) { return finished(s.getLayer(QStringLiteral("Über \"1\""))); },
         R"({"cmd":"getLayer","id":"Über \"1\""})"},
        {[](LinkServer &s) { return finished(s.putLayer(sampleLayer())); },
         R"({"cmd":"putLayer","definition":{"schemaVersion":2,"id":"custom_17","displayName":"Édition “α”",)"
         R"("columns":2,"rows":1,"keys":[]}})"},
        {[](LinkServer &s) { return finished(s.deleteLayer(QStringLiteral("custom_17"))); },
         R"({"cmd":"deleteLayer","id":"custom_17"})"},
        {[](LinkServer &s) { return finished(s.setActiveLayer(QStringLiteral("gaming"))); },
         R"({"cmd":"setActiveLayer","id":"gaming"})"},
        {[](LinkServer &s) { return finished(s.setLayerHidden(QStringLiteral("gaming"), true)); },
         R"({"cmd":"setLayerHidden","id":"gaming","hidden":true})"},
        {[](LinkServer &s) { return finished(s.setLayerHidden(QStringLiteral("gaming"), false)); },
         R"({"cmd":"setLayerHidden","id":"gaming","hidden":false})"},
    };
    // One reply carries both a layers list and a definition, so listLayers and getLayer can each
    // read their part, and the other commands take it as an ok reply.
    const QByteArray reply =
        R"({"ok":true,"layers":[],"definition":{"id":"x","displayName":"X","columns":1,"rows":1,"keys":[]}})";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Each command is awaited before the next one starts, so no reply can be taken by a later
        // request.
        auto [line, task] = exchange(c.send(*server), reply);
        EXPECT_EQ(line, c.line);
        await(std::move(task));
    }
}

TEST_F(LayerCommandsTest, RequestIsFixedWhenTheCommandIsCalled)
{
    // The delete goes out first and waits for its reply, which holds the put's line back until
    // that reply arrives.
    auto ahead = server->deleteLayer(QStringLiteral("first"));
    auto layer = std::make_unique<LayerDefinition>(sampleLayer());
    auto put = server->putLayer(*layer);
    // Both changes happen after putLayer returned but before its line was sent, so the line shows
    // that the request was fixed at the call.
    layer->displayName = "changed after the call";
    layer.reset();

    EXPECT_TRUE(phone.readLine());
    phone.sendLine(R"({"ok":true})");
    await(std::move(ahead));
    const std::optional<QByteArray> line = phone.readLine();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->contains(R"("displayName":"Édition “α”")")) << line->toStdString();
    phone.sendLine(R"({"ok":true,"stored":true})");
    EXPECT_EQ(await(std::move(put))["stored"], true);
}

TEST_F(LayerCommandsTest, ListLayersReadsTheRowsInThePhonesOrder)
{
    // The rows come as b, a, c, and the result keeps that order; the unknown member "extra" is
    // ignored.
    auto [line, task] = exchange(server->listLayers(), R"({"ok":true,"layers":[)"
                                                      R"({"id":"b","displayName":"Bee","custom":true,"hidden":true},)"
                                                      R"({"id":"a","displayName":"Ay","custom":false,"extra":[1]},)"
                                                      R"({"id":"c","displayName":"Sea","custom":true,"hidden":null}]})");
    const std::vector<LayerSummary> layers = await(std::move(task));
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].id, "b");
    EXPECT_EQ(layers[0].displayName, "Bee");
    EXPECT_TRUE(layers[0].custom);
    EXPECT_TRUE(layers[0].hidden);
    EXPECT_EQ(layers[1].id, "a");
    EXPECT_FALSE(layers[1].custom);
    // A row without "hidden" reads as false, and so does a null "hidden" in the third row.
    EXPECT_FALSE(layers[1].hidden);
    EXPECT_EQ(layers[2].id, "c");
    EXPECT_FALSE(layers[2].hidden);

    // An empty list is a valid reply, not an error.
    auto [emptyLine, empty] = exchange(server->listLayers(), R"({"ok":true,"layers":[]})");
    EXPECT_TRUE(await(std::move(empty)).empty());
}

TEST_F(LayerCommandsTest, ListLayersRefusesAMalformedListAsAWhole)
{
    struct Case {
        QByteArray reply;
        const char *named; // the place the type error must name
    };
    // A malformed row fails the whole list, and the path names the first place that breaks; for
    // example, the second row lacks "custom" while the first is fine, giving layers[1].custom.
    const std::vector<Case> cases = {
        {R"({"ok":true})", "layers"},
        {R"({"ok":true,"layers":null})", "layers"},
        {R"({"ok":true,"layers":{"id":"a"}})", "layers"},
        {R"({"ok":true,"layers":["a"]})", "layers[0]"},
        {R"({"ok":true,"layers":[{"id":"a","displayName":"A","custom":true},{"id":"b","displayName":"B"}]})",
         "layers[1].custom"},
        {R"({"ok":true,"layers":[{"id":"a","displayName":"A","custom":"yes"}]})", "layers[0].custom"},
        {R"({"ok":true,"layers":[{"id":"a","displayName":"A","custom":true,"hidden":0}]})", "layers[0].hidden"},
        {R"({"ok":true,"layers":[{"id":7,"displayName":"A","custom":true}]})", "layers[0].id"},
        {R"({"ok":true,"layers":[{"id":"a","custom":true}]})", "layers[0].displayName"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        auto [line, task] = exchange(server->listLayers(), c.reply);
        const TypeError error = failureOf<TypeError>(std::move(task));
        EXPECT_EQ(error.path(), c.named) << error.what();
    }
    // None of these refusals ends the link.
    EXPECT_TRUE(server->isLinked());
}

TEST_F(LayerCommandsTest, GetLayerReadsTheDefinition)
{
    auto [line, task] = exchange(
        server->getLayer(QStringLiteral("custom_9")),
        R"({"ok":true,"definition":{"schemaVersion":2,"id":"custom_9","displayName":"Nine","columns":3,"rows":2,)"
        R"("keys":[{"type":"key","label":"A","action":{"type":"keystroke","keyCode":4,"modifiers":0}}]}})");
    const LayerDefinition layer = await(std::move(task));
    EXPECT_EQ(layer.id, "custom_9");
    EXPECT_EQ(layer.displayName, "Nine");
    EXPECT_EQ(layer.columns, 3);
    EXPECT_EQ(layer.rows, 2);
    ASSERT_EQ(layer.keys.size(), 1u);
    EXPECT_EQ(layer.keys[0].label, "A");
}

TEST_F(LayerCommandsTest, GetLayerRefusesAMissingOrNewerDefinition)
{
    // A definition that is missing, null or an array each fails with the path "definition".
    for (const QByteArray &reply : {QByteArray(R"({"ok":true})"), QByteArray(R"({"ok":true,"definition":null})"),
                                   QByteArray(R"({"ok":true,"definition":[]})")}) {
        SCOPED_TRACE(reply.toStdString());
        auto [line, task] = exchange(server->getLayer(QStringLiteral("a")), reply);
        EXPECT_EQ(failureOf<TypeError>(std::move(task)).path(), "definition");
    }
    // A schemaVersion of 3 fails as a FormatError rather than a TypeError.
    auto [line, task] = exchange(
        server->getLayer(QStringLiteral("a")),
        R"({"ok":true,"definition":{"schemaVersion":3,"id":"a","displayName":"A","columns":1,"rows":1,"keys":[]}})");
    EXPECT_STREQ(failureOf<FormatError>(std::move(task)).what(), "Layer schema v3 not supported");
    EXPECT_TRUE(server->isLinked());
}

// A getLayer reply holding one widget whose "params" are the JSON text given.
QByteArray layerReplyWithParams(const QByteArray &params)
{
    // The params text is spliced in unparsed, so a test can hand over JSON far too wide or too
    // deep to build as a value.
    return R"({"ok":true,"definition":{"schemaVersion":2,"id":"w","displayName":"W","columns":1,"rows":1,)"
           R"("keys":[{"label":"A","action":{"type":"noop"},"params":)" + params + "}]}}";
}

TEST_F(LayerCommandsTest, GetLayerKeepsTheParamsOfAWideWidgetAndRefusesADeepOneWithoutLosingTheLink)
{
    // There are 60,000 members, from p60000 down to p1, with odd ones set to 2 and even ones to
    // 2.0; the byte-for-byte comparison requires both the member order and the 2.0 spelling to
    // survive.
    QByteArray wide = "{";
    for (int member = 60'000; member > 0; --member)
        wide += "\"p" + QByteArray::number(member) + "\":" + (member % 2 ? "2" : "2.0") + (member > 1 ? "," : "}");
    auto [wideLine, wideTask] = exchange(server->getLayer(QStringLiteral("w")), layerReplyWithParams(wide));
    const LayerDefinition layer = await(std::move(wideTask));
    ASSERT_EQ(layer.keys.size(), 1u);
    EXPECT_EQ(QByteArray::fromStdString(layer.keys[0].toJson()["params"].dump()), wide);

    // With 100,000 levels of nested arrays, the reply must be refused with the 128-level message
    // rather than read.
    const int levels = 100'000;
    auto [deepLine, deepTask] = exchange(server->getLayer(QStringLiteral("w")),
        layerReplyWithParams(R"({"deep":)" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}"));
    EXPECT_STREQ(failureOf<FormatError>(std::move(deepTask)).what(),
                 "The phone's reply nests arrays and objects more than 128 levels deep.");

    EXPECT_TRUE(server->isLinked());
    // A command after the refusal still goes out and is answered, so the link carried on.
    auto [line, task] = exchange(server->setActiveLayer(QStringLiteral("w")), R"({"ok":true})");
    EXPECT_EQ(await(std::move(task))["ok"], true);
}

} // namespace
} // namespace vorlane
