// Reading the link's JSON lines: a hello, a full layer document, and single objects of many members. Prints the
// time per MiB of text and, for the wide objects, per member; a reader that stays linear keeps the time per member
// flat from 10,000 members to 100,000.
#include "domain/actions/keystroke_action.h"
#include "domain/actions/macro_action.h"
#include "domain/json_text.h"
#include "domain/layers/layer_definition.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace vorlane {
namespace {

constexpr double mebibyte = 1024.0 * 1024.0;

// Figures per MiB of text, and per member when the text is one object of that many members.
void reportPerSize(benchmark::State &state, std::size_t bytes, std::size_t members = 0)
{
    const auto perItem = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["per_MiB"] = benchmark::Counter(double(bytes) / mebibyte, perItem);
    if (members > 0)
        state.counters["per_member"] = benchmark::Counter(double(members), perItem);
}

std::string helloLine()
{
    return R"({"cmd":"hello","secret":"0123456789abcdef","device":"Pixel 8 of Ana"})";
}

// A getLayer reply for a full 8 by 8 layer: keystrokes, macros of eight steps, and widgets with parameters.
std::string layerReply()
{
    LayerDefinition layer;
    layer.id = "custom_1700000000000";
    layer.displayName = "Editing";
    layer.columns = 8;
    layer.rows = 8;
    for (int cell = 0; cell < 64; ++cell) {
        SmartKey key;
        key.label = "Key " + std::to_string(cell);
        key.col = cell % 8;
        key.row = cell / 8;
        key.backgroundColorValue = 0xFF242830;
        key.icon = 0xE4CB;
        if (cell % 4 == 0) {
            std::vector<MacroStep> steps;
            for (int step = 0; step < 8; ++step)
                steps.push_back(MacroStep{HidReport{2, {4 + step}}, 40});
            key.action = std::make_shared<MacroAction>(std::move(steps));
        } else {
            key.action = std::make_shared<KeystrokeAction>(4 + cell % 26, 1);
        }
        if (cell % 8 == 7) {
            key.type = LayerWidgetType::slider;
            key.params = Json::object({{"up", 82}, {"down", 81}, {"modifiers", 0}, {"stepPx", 24}});
        }
        layer.keys.push_back(std::move(key));
    }
    Json reply = Json::object();
    reply["ok"] = true;
    reply["definition"] = layer.toJson();
    return reply.dump();
}

std::string wideObject(std::size_t members)
{
    std::string text = "{";
    for (std::size_t member = 0; member < members; ++member)
        text += (member ? ",\"m" : "\"m") + std::to_string(member) + "\":" + std::to_string(member);
    return text + "}";
}

void ReadHello(benchmark::State &state)
{
    const std::string line = helloLine();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(line, "The hello"));
    reportPerSize(state, line.size());
}
BENCHMARK(ReadHello);

void ReadLayerDocument(benchmark::State &state)
{
    const std::string line = layerReply();
    for (auto _ : state) {
        const Json reply = parseJson(line, "The phone's reply");
        benchmark::DoNotOptimize(LayerDefinition::fromJson(reply.at("definition")));
    }
    state.SetLabel(std::to_string(line.size()) + " bytes");
    reportPerSize(state, line.size());
}
BENCHMARK(ReadLayerDocument);

void ReadWideObject(benchmark::State &state)
{
    const auto members = static_cast<std::size_t>(state.range(0));
    const std::string line = wideObject(members);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseJson(line, "The phone's reply"));
    reportPerSize(state, line.size(), members);
}
BENCHMARK(ReadWideObject)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The JSON library's own reader on the same objects, for comparison: its time per member grows with the count.
void LibraryReadWideObject(benchmark::State &state)
{
    const auto members = static_cast<std::size_t>(state.range(0));
    const std::string line = wideObject(members);
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(line));
    reportPerSize(state, line.size(), members);
}
BENCHMARK(LibraryReadWideObject)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorlane

BENCHMARK_MAIN();
