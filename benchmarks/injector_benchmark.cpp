// The input bridge under load: datagrams on the loopback address through the receiver, the call
// chain and the plug-in, into the recording back end. Prints datagrams per second and the time
// from sending a datagram to its event being posted.
#include "host/injector/injector_plugin.h"
#include "host/injector/recording_event_poster.h"
#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"

#include <QCoreApplication>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace vorlane {
namespace {

using Clock = std::chrono::steady_clock;

// Receiver, plug-in and recording back end on one messenger, and a phone socket to feed them.
class Bridge {
public:
    Bridge()
    {
        auto recording = std::make_unique<RecordingEventPoster>();
        poster_ = recording.get();
        poster_->onPosted = [this](const PostedEvent &) {
            ++posted;
            lastPostedAt = Clock::now();
            // Only the count matters here; keep the record from growing without end.
            poster_->events.clear();
        };
        InjectorPlugin::registerWith(messenger_, std::move(recording));
        auto starting = receiver_.start();
        while (!receiver_.isListening())
            QCoreApplication::processEvents();
        phone_.bind(QHostAddress::LocalHost, 0);
    }

    void send(const QByteArray &datagram)
    {
        phone_.writeDatagram(datagram, QHostAddress::LocalHost, receiver_.boundPort());
    }

    void runUntilPosted(std::uint64_t count)
    {
        while (posted < count)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    std::uint64_t posted = 0;
    Clock::time_point lastPostedAt;

private:
    ChannelMessenger messenger_;
    MethodChannel channel_{QString::fromLatin1(injectorChannelName), &messenger_};
    KeyInjectorService receiver_{channel_, QHostAddress(QHostAddress::LocalHost), 0, [](const QHostAddress &) { return true; }};
    RecordingEventPoster *poster_ = nullptr;
    QUdpSocket phone_;
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray datagram;
    for (const int value : values)
        datagram.append(char(value));
    return datagram;
}

// Pointer motion, one call and one event per datagram, sent as fast as the bridge takes them
// (at most a window in flight, so that the socket's buffer never drops any).
void BM_MotionDatagramsPerSecond(benchmark::State &state)
{
    Bridge bridge;
    const QByteArray move = bytes({4, 1, 0, 0xFF, 0xFF});
    constexpr std::uint64_t batch = 1000;
    constexpr std::uint64_t window = 128;
    for (auto _ : state) {
        const std::uint64_t target = bridge.posted + batch;
        std::uint64_t sent = bridge.posted;
        while (bridge.posted < target) {
            while (sent < target && sent - bridge.posted < window) {
                bridge.send(move);
                ++sent;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * batch));
}
BENCHMARK(BM_MotionDatagramsPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keyboard reports alternating press and release of one key: each datagram is one call and one
// event. The time runs from sending the datagram to the back end receiving the event.
void BM_ReportToEventLatency(benchmark::State &state)
{
    Bridge bridge;
    const QByteArray press = bytes({1, 0, 0, 0x04, 0, 0, 0, 0, 0});
    const QByteArray release = bytes({1, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<double> micros;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        const auto sentAt = Clock::now();
        bridge.send(down ? press : release);
        bridge.runUntilPosted(bridge.posted + 1);
        micros.push_back(std::chrono::duration<double, std::micro>(bridge.lastPostedAt - sentAt).count());
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double fraction) { return micros[std::size_t(fraction * double(micros.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ReportToEventLatency)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace vorlane

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
