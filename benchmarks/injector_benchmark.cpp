// The input bridge under load: datagrams on the loopback address through the receiver, the call
// chain and the plug-in, into the recording back end; and, under an X server, end to end into X
// events beside a plain XTEST loop posting the same events.
#include "host/injector/injector_plugin.h"
#include "studio/injector/injector_channel.h"
#include "studio/injector/key_injector_service.h"
#include "tests/support/datagrams.h"
#include "tests/support/recording_event_poster.h"

#include <QCoreApplication>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#if defined(VORLANE_HAVE_X11)
#include "host/injector/x11_event_poster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <tuple>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <linux/input-event-codes.h>
#endif

namespace vorlane {
namespace {

using Clock = std::chrono::steady_clock;
using test::bytes;

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The value below which the given fraction of the sorted samples lies.
double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::size_t(fraction * double(samples.size() - 1))];
}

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
        micros.push_back(microseconds(bridge.lastPostedAt - sentAt));
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ReportToEventLatency)->Iterations(20000)->Unit(benchmark::kMicrosecond)->UseRealTime();

#if defined(VORLANE_HAVE_X11)

// The letters A to Z: their HID usages are 4 to 29, and their keys by place.
constexpr int letterKeys[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
                              KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
constexpr int letterCount = int(std::size(letterKeys));

// Event i of a run: the presses and releases of the letters in turn, one key down at a time.
struct KeyStep {
    int usage;
    int keycode;
    bool down;
};
KeyStep stepAt(std::size_t i)
{
    const int letter = int((i / 2) % letterCount);
    return {4 + letter, letterKeys[letter] + 8, i % 2 == 0};
}

// The keyboard report that makes step i: the letter held, or nothing held.
std::array<char, 9> reportFor(const KeyStep &step)
{
    return {1, 0, 0, char(step.down ? step.usage : 0), 0, 0, 0, 0, 0};
}

// Every raw key event that the X server reports, read on a thread of its own and stamped with the
// time it arrived.
class RawKeyWatcher {
public:
    explicit RawKeyWatcher(std::size_t capacity)
        : display_(XOpenDisplay(nullptr))
        , events_(capacity)
    {
        if (!display_)
            return;
        int event = 0;
        int error = 0;
        if (!XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error))
            return;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XSync(display_, False);
        thread_ = std::thread([this] { watch(); });
    }
    ~RawKeyWatcher()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (display_)
            XCloseDisplay(display_);
    }

    bool isWatching() const { return thread_.joinable(); }

    struct Seen {
        int keycode;
        bool down;
        Clock::time_point at;
    };

    std::size_t count() const { return count_.load(std::memory_order_acquire); }
    const Seen &at(std::size_t i) const { return events_[i]; }
    void clear() { count_.store(0, std::memory_order_release); }

    // Waits until the count reaches the target, or until nothing has come for the quiet time.
    void waitFor(std::size_t target, std::chrono::milliseconds quiet = std::chrono::milliseconds(1000)) const
    {
        std::size_t last = count();
        Clock::time_point lastChange = Clock::now();
        while (count() < target && Clock::now() - lastChange < quiet) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (count() != last) {
                last = count();
                lastChange = Clock::now();
            }
        }
    }

private:
    void watch()
    {
        pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            if (XPending(display_) == 0 && ::poll(&descriptor, 1, 50) <= 0)
                continue;
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                const Clock::time_point now = Clock::now();
                XGenericEventCookie &cookie = event.xcookie;
                if (cookie.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(display_, &cookie))
                    continue;
                const auto *raw = static_cast<const XIRawEvent *>(cookie.data);
                const std::size_t n = count_.load(std::memory_order_relaxed);
                if (n < events_.size()) {
                    events_[n] = {raw->detail, cookie.evtype == XI_RawKeyPress, now};
                    count_.store(n + 1, std::memory_order_release);
                }
                XFreeEventData(display_, &cookie);
            }
        }
    }

    Display *display_;
    int opcode_ = 0;
    std::vector<Seen> events_;
    std::atomic<std::size_t> count_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The receiver, the plug-in and the X11 back end of the studio, fed by a phone socket of its own.
class X11Bridge {
public:
    X11Bridge()
    {
        auto poster = X11EventPoster::open();
        if (!poster)
            return;
        InjectorPlugin::registerWith(messenger_, std::move(poster));
        auto starting = receiver_.start();
        while (!receiver_.isListening())
            QCoreApplication::processEvents();
        phone_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        to_.sin_family = AF_INET;
        to_.sin_port = htons(receiver_.boundPort());
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ready_ = true;
    }
    ~X11Bridge()
    {
        if (phone_ >= 0)
            ::close(phone_);
    }

    bool isReady() const { return ready_; }
    bool isBusy() const { return receiver_.isBusy(); }

    void send(const KeyStep &step) const
    {
        const std::array<char, 9> report = reportFor(step);
        ::sendto(phone_, report.data(), report.size(), 0, reinterpret_cast<const sockaddr *>(&to_), sizeof to_);
    }

private:
    ChannelMessenger messenger_;
    MethodChannel channel_{QString::fromLatin1(injectorChannelName), &messenger_};
    KeyInjectorService receiver_{channel_, QHostAddress(QHostAddress::LocalHost), 0, [](const QHostAddress &) { return true; }};
    int phone_ = -1;
    sockaddr_in to_{};
    bool ready_ = false;
};

// What one burst of N events showed.
struct RunFigures {
    double eventsPerSecond = 0;
    std::size_t lost = 0;
    std::size_t outOfOrder = 0;
};

RunFigures figuresOf(const RawKeyWatcher &watcher, std::size_t count, Clock::time_point start)
{
    RunFigures figures;
    const std::size_t seen = std::min(watcher.count(), count);
    figures.lost = count - seen;
    for (std::size_t i = 0; i < seen; ++i) {
        const KeyStep step = stepAt(i);
        if (watcher.at(i).keycode != step.keycode || watcher.at(i).down != step.down)
            ++figures.outOfOrder;
    }
    if (seen > 0)
        figures.eventsPerSecond = double(seen) / std::chrono::duration<double>(watcher.at(seen - 1).at - start).count();
    return figures;
}

// The floor: the same key events posted by a plain XTEST loop, each flushed at once.
RunFigures xtestBurst(Display *display, RawKeyWatcher &watcher, std::size_t count)
{
    watcher.clear();
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        const KeyStep step = stepAt(i);
        XTestFakeKeyEvent(display, unsigned(step.keycode), step.down ? True : False, CurrentTime);
        XFlush(display);
    }
    watcher.waitFor(count);
    return figuresOf(watcher, count, start);
}

// The same events as keyboard datagrams, sent as fast as one sender can from a thread of its own
// while the bridge runs on this one.
RunFigures bridgeBurst(const X11Bridge &bridge, RawKeyWatcher &watcher, std::size_t count)
{
    watcher.clear();
    const Clock::time_point start = Clock::now();
    std::thread sender([&] {
        for (std::size_t i = 0; i < count; ++i)
            bridge.send(stepAt(i));
    });
    watcher.waitFor(count);
    sender.join();
    while (bridge.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return figuresOf(watcher, count, start);
}

// The time from posting one event to its raw event, one event at a time, for the XTEST loop and
// the bridge in turn (a press and its release each), so that both meet the same conditions of the
// machine.
template <typename PostByLoop, typename PostByBridge>
std::pair<std::vector<double>, std::vector<double>> latencies(RawKeyWatcher &watcher, std::size_t count,
                                                              PostByLoop postByLoop, PostByBridge postByBridge)
{
    std::pair<std::vector<double>, std::vector<double>> samples;
    samples.first.reserve(count);
    samples.second.reserve(count);
    watcher.clear();
    for (std::size_t i = 0; i < 2 * count; ++i) {
        const bool byLoop = (i / 2) % 2 == 0;
        const Clock::time_point sentAt = Clock::now();
        if (byLoop)
            postByLoop(stepAt(i));
        else
            postByBridge(stepAt(i));
        while (watcher.count() <= i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        (byLoop ? samples.first : samples.second).push_back(microseconds(watcher.at(i).at - sentAt));
    }
    return samples;
}

// End to end under an X server (run it through scripts/with-xvfb.sh): N key datagrams through the
// real receiver, chain, plug-in and X11 back end, counted as raw X events, beside a plain XTEST
// loop posting the same events.
void BM_EndToEndAgainstXTestLoop(benchmark::State &state)
{
    const std::size_t burst = std::size_t(state.range(0));
    constexpr std::size_t latencySamples = 4000;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run this under scripts/with-xvfb.sh");
        return;
    }
    RawKeyWatcher watcher(std::max(burst, 2 * latencySamples));
    X11Bridge bridge;
    if (!watcher.isWatching() || !bridge.isReady()) {
        XCloseDisplay(display);
        state.SkipWithError("the X server has no XInput 2 or XTEST");
        return;
    }

    // Bursts in turn, each of the bridge right after one of the loop, so that both meet the same
    // load of the machine; the medians of the rounds count.
    constexpr int rounds = 5;
    std::vector<double> loopRates;
    std::vector<double> bridgeRates;
    std::vector<double> rateRatios;
    std::size_t lost = 0;
    std::size_t outOfOrder = 0;
    std::vector<double> loopLatency;
    std::vector<double> studioLatency;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const RunFigures loop = xtestBurst(display, watcher, burst);
            const RunFigures studio = bridgeBurst(bridge, watcher, burst);
            loopRates.push_back(loop.eventsPerSecond);
            bridgeRates.push_back(studio.eventsPerSecond);
            rateRatios.push_back(loop.eventsPerSecond > 0 ? studio.eventsPerSecond / loop.eventsPerSecond : 0);
            lost = std::max(lost, studio.lost);
            outOfOrder = std::max(outOfOrder, studio.outOfOrder);
        }
        std::tie(loopLatency, studioLatency) = latencies(
            watcher, latencySamples,
            [&](const KeyStep &step) {
                XTestFakeKeyEvent(display, unsigned(step.keycode), step.down ? True : False, CurrentTime);
                XFlush(display);
            },
            [&](const KeyStep &step) { bridge.send(step); });
    }
    XCloseDisplay(display);

    const double loopRate = percentile(loopRates, 0.5);
    const double bridgeRate = percentile(bridgeRates, 0.5);
    const double rateRatio = percentile(rateRatios, 0.5);
    const double loopP50 = percentile(loopLatency, 0.5);
    const double bridgeP50 = percentile(studioLatency, 0.5);
    state.counters["loop_events_per_s"] = loopRate;
    state.counters["bridge_events_per_s"] = bridgeRate;
    state.counters["rate_ratio"] = rateRatio;
    state.counters["loop_p50_us"] = loopP50;
    state.counters["loop_p99_us"] = percentile(loopLatency, 0.99);
    state.counters["bridge_p50_us"] = bridgeP50;
    state.counters["bridge_p99_us"] = percentile(studioLatency, 0.99);
    state.counters["p50_ratio"] = bridgeP50 / std::max(loopP50, 1e-9);
    state.counters["bridge_lost"] = double(lost);
    state.counters["bridge_out_of_order"] = double(outOfOrder);
    std::printf("XTEST loop: %.0f events/s, p50 %.1f us, p99 %.1f us\n"
                "bridge:     %.0f events/s (%.2f of the loop), p50 %.1f us (%.2f of the loop), p99 %.1f us, "
                "at most %zu of %zu lost and %zu out of order in a round\n",
                loopRate, loopP50, percentile(loopLatency, 0.99), bridgeRate, rateRatio, bridgeP50,
                bridgeP50 / std::max(loopP50, 1e-9), percentile(studioLatency, 0.99), lost, burst, outOfOrder);
}
BENCHMARK(BM_EndToEndAgainstXTestLoop)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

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
