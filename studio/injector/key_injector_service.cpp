#include "studio/injector/key_injector_service.h"

#include "studio/injector/datagram_reader.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QUdpSocket>
#include <QVariant>

#include <netinet/in.h>

#if defined(__APPLE__)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vorlane {

Q_LOGGING_CATEGORY(lcInjector, "vorlane.injector")

namespace {

// The typed messages of the datagrams, each one step of the chain.
struct KeyboardReport {
    std::uint8_t modifiers;
    std::array<std::uint8_t, 6> keys; // HID usages, 0 for an empty slot
};
struct ConsumerReport {
    std::uint16_t usage; // 0 releases
};
struct PointerMotion {
    std::int16_t dx;
    std::int16_t dy;
};
struct ButtonReport {
    std::uint8_t button;
    bool down;
};
struct ReleaseEverything {};

using Step = std::variant<KeyboardReport, ConsumerReport, PointerMotion, ButtonReport, ReleaseEverything>;

// A held key: the usage in the low 16 bits, the modifier byte it came with above them. The same
// usage held with another modifier byte is another key.
using HeldKey = std::uint32_t;

HeldKey heldKey(std::uint8_t modifiers, std::uint8_t usage)
{
    return (HeldKey{modifiers} << 16) | usage;
}

ChannelValue keyArguments(HeldKey key)
{
    return ChannelValue::Map{{QStringLiteral("usage"), std::int64_t{key & 0xFFFF}},
                             {QStringLiteral("modifiers"), std::int64_t{(key >> 16) & 0xFF}}};
}

ChannelValue consumerArguments(std::uint16_t usage)
{
    return ChannelValue::Map{{QStringLiteral("usage"), std::int64_t{usage}}};
}

ChannelValue buttonArguments(std::uint8_t button, bool down)
{
    return ChannelValue::Map{{QStringLiteral("button"), std::int64_t{button}}, {QStringLiteral("down"), down}};
}

static_assert(DatagramReader::datagramBytes >= 9, "a keyboard report, the longest message, must be read whole");

quint16 senderPortOf(const sockaddr *sender)
{
    if (sender->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(sender)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in *>(sender)->sin_port);
}

// The reply to a ping, without a terminator.
constexpr char pong[] = {'V', 'O', 'R', 'L', 'A', 'N', 'E', '_', 'O', 'K'};

} // namespace

// One call to the host that a step makes.
struct HostCall {
    QString method;
    ChannelValue arguments;
};

// The call chain and the state that only its steps touch. The service and the coroutine draining
// the chain share it, so steps already queued still run if the service goes away meanwhile.
//
// A step first works out its calls and what they leave held, then the drain makes the calls one
// after another, each after the host's answer to the one before it.
struct KeyInjectorService::Chain {
    explicit Chain(MethodChannel channel)
        : channel(std::move(channel))
    {
    }

    MethodChannel channel;
    std::deque<Step> steps;
    bool draining = false;
    std::vector<HeldKey> pressed; // in press order; never more than one report's six keys
    std::optional<std::uint16_t> heldConsumer;
    std::vector<std::uint8_t> heldButtons; // button numbers, in press order
    std::vector<HostCall> calls;           // the calls of the step being run

    static void append(const std::shared_ptr<Chain> &chain, Step step);
    static QCoro::Task<> drain(std::shared_ptr<Chain> chain);

    void apply(const Step &step);
    void applyReport(const KeyboardReport &report);
    void applyConsumer(std::uint16_t usage);
    void applyButton(const ButtonReport &button);
    void releaseAll();
    void call(QString method, ChannelValue arguments) { calls.push_back({std::move(method), std::move(arguments)}); }
};

void KeyInjectorService::Chain::append(const std::shared_ptr<Chain> &chain, Step step)
{
    chain->steps.push_back(step);
    if (chain->draining)
        return;
    chain->draining = true;
    // Nobody awaits the drain: it catches everything itself and frees its frame when it ends.
    drain(chain);
}

QCoro::Task<> KeyInjectorService::Chain::drain(std::shared_ptr<Chain> chain)
{
    while (!chain->steps.empty()) {
        try {
            chain->apply(chain->steps.front());
        } catch (const std::exception &error) {
            qCWarning(lcInjector) << "an input step failed:" << error.what();
        } catch (...) {
            qCWarning(lcInjector) << "an input step failed";
        }
        chain->steps.pop_front();
        for (HostCall &call : chain->calls) {
            // The host's errors (an unmappable usage, a missing handler) change nothing here, and
            // the calls behind this one go on.
            try {
                auto answer = chain->channel.invokeMethod(std::move(call.method), std::move(call.arguments));
                co_await answer;
            } catch (...) {
            }
        }
        chain->calls.clear();
    }
    chain->draining = false;
}

void KeyInjectorService::Chain::apply(const Step &step)
{
    if (const auto *report = std::get_if<KeyboardReport>(&step)) {
        applyReport(*report);
    } else if (const auto *consumer = std::get_if<ConsumerReport>(&step)) {
        applyConsumer(consumer->usage);
    } else if (const auto *motion = std::get_if<PointerMotion>(&step)) {
        call(QStringLiteral("mouseMove"), ChannelValue::Map{{QStringLiteral("dx"), std::int64_t{motion->dx}},
                                                             {QStringLiteral("dy"), std::int64_t{motion->dy}}});
    } else if (const auto *button = std::get_if<ButtonReport>(&step)) {
        applyButton(*button);
    } else {
        releaseAll();
    }
}

void KeyInjectorService::Chain::applyReport(const KeyboardReport &report)
{
    // The keys now held, in slot order, each once.
    std::array<HeldKey, 6> next{};
    std::size_t nextCount = 0;
    for (const std::uint8_t usage : report.keys) {
        if (usage == 0)
            continue;
        const HeldKey key = heldKey(report.modifiers, usage);
        if (std::find(next.begin(), next.begin() + nextCount, key) == next.begin() + nextCount)
            next[nextCount++] = key;
    }
    const auto isNext = [&](HeldKey key) {
        return std::find(next.begin(), next.begin() + nextCount, key) != next.begin() + nextCount;
    };

    // Every release before any press, so that a key pressed again with another modifier byte
    // goes up with its old byte first.
    for (auto held = pressed.begin(); held != pressed.end();) {
        if (isNext(*held)) {
            ++held;
            continue;
        }
        call(QStringLiteral("keyUp"), keyArguments(*held));
        held = pressed.erase(held);
    }
    for (std::size_t i = 0; i < nextCount; ++i) {
        if (std::find(pressed.begin(), pressed.end(), next[i]) != pressed.end())
            continue;
        pressed.push_back(next[i]);
        call(QStringLiteral("keyDown"), keyArguments(next[i]));
    }
}

void KeyInjectorService::Chain::applyConsumer(std::uint16_t usage)
{
    // A media key pressed again goes up first, even when it is the same one.
    if (heldConsumer)
        call(QStringLiteral("consumerUp"), consumerArguments(*std::exchange(heldConsumer, std::nullopt)));
    if (usage == 0)
        return;
    heldConsumer = usage;
    call(QStringLiteral("consumerDown"), consumerArguments(usage));
}

void KeyInjectorService::Chain::applyButton(const ButtonReport &button)
{
    const auto held = std::find(heldButtons.begin(), heldButtons.end(), button.button);
    if (button.down && held == heldButtons.end())
        heldButtons.push_back(button.button);
    else if (!button.down && held != heldButtons.end())
        heldButtons.erase(held);
    call(QStringLiteral("mouseButton"), buttonArguments(button.button, button.down));
}

void KeyInjectorService::Chain::releaseAll()
{
    for (const HeldKey key : pressed)
        call(QStringLiteral("keyUp"), keyArguments(key));
    pressed.clear();
    if (heldConsumer)
        call(QStringLiteral("consumerUp"), consumerArguments(*std::exchange(heldConsumer, std::nullopt)));
    for (const std::uint8_t button : heldButtons)
        call(QStringLiteral("mouseButton"), buttonArguments(button, false));
    heldButtons.clear();
}

KeyInjectorService::KeyInjectorService(const MethodChannel &channel, const QHostAddress &address, std::uint16_t port,
                                       SenderCheck trustedSender, QObject *parent)
    : QObject(parent)
    , chain_(std::make_shared<Chain>(channel))
    , address_(address)
    , port_(port)
    , trustedSender_(std::move(trustedSender))
    , reader_(std::make_unique<DatagramReader>())
{
}

KeyInjectorService::~KeyInjectorService() = default;

void KeyInjectorService::setTrustedSender(SenderCheck trustedSender)
{
    trustedSender_ = std::move(trustedSender);
}

namespace {

// Binds the receiver's socket so that no other socket can bind its port beside it and take the phone's datagrams:
// a second studio fails to start its receiver instead. A UDP port keeps no state once closed, so a restarted studio
// binds again at once. Answers why the bind failed, or nothing.
std::optional<QString> bindReceiverSocket(QUdpSocket &socket, const QHostAddress &address, quint16 port)
{
#if defined(__APPLE__)
    // Qt's reuse hint sets port reuse on a UDP socket here, which lets a second socket share the port. Address reuse
    // alone is set by hand.
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (!isIPv4)
        return QStringLiteral("the receiver listens on IPv4 addresses only");
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (descriptor < 0)
        return qt_error_string(errno);
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(ipv4);
    if (::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(descriptor, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const QString reason = qt_error_string(errno);
        ::close(descriptor);
        return reason;
    }
    if (!socket.setSocketDescriptor(descriptor, QAbstractSocket::BoundState)) {
        ::close(descriptor);
        return socket.errorString();
    }
    return std::nullopt;
#else
    // Without any reuse option: on Linux, address reuse on both sockets lets two UDP sockets share a port.
    if (!socket.bind(address, port, QAbstractSocket::DontShareAddress))
        return socket.errorString();
    return std::nullopt;
#endif
}

} // namespace

QCoro::Task<> KeyInjectorService::start()
{
    auto stopping = stop();
    co_await stopping;

    auto *socket = new QUdpSocket(this);
    if (const std::optional<QString> failure = bindReceiverSocket(*socket, address_, port_)) {
        const QString reason = QStringLiteral("cannot listen on UDP port %1: %2").arg(port_).arg(*failure);
        delete socket;
        // Logged here as well: the application starts the receiver without waiting for it.
        qCWarning(lcInjector).noquote() << reason;
        throw ReceiverBindError(reason.toStdString());
    }
    socket_ = socket;
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(receiveBufferBytes));
    qCInfo(lcInjector) << "receive buffer of" << socket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt()
                       << "bytes";
    // Datagrams are read straight off the socket, many at a time; the socket's own reading, one
    // datagram per call, is left unused.
    readable_ = new QSocketNotifier(socket->socketDescriptor(), QSocketNotifier::Read, socket);
    connect(readable_, &QSocketNotifier::activated, this, &KeyInjectorService::readDatagrams);
    qInfo().noquote() << QStringLiteral("[Vorlane Studio] receiver listening on UDP %1").arg(socket->localPort());
}

QCoro::Task<> KeyInjectorService::stop()
{
    if (socket_) {
        socket_->disconnect(this);
        // Before the socket closes its descriptor.
        delete readable_;
        socket_->close();
        socket_->deleteLater();
        socket_.clear();
    }
    releaseAll();
    co_return;
}

void KeyInjectorService::dispose()
{
    // stop() finishes before it returns; the release it queues runs on the chain.
    stop();
}

void KeyInjectorService::releaseAll()
{
    Chain::append(chain_, ReleaseEverything{});
}

bool KeyInjectorService::isListening() const
{
    return !socket_.isNull();
}

std::uint16_t KeyInjectorService::boundPort() const
{
    return socket_ ? socket_->localPort() : 0;
}

bool KeyInjectorService::isBusy() const
{
    return chain_->draining || !chain_->steps.empty();
}

bool KeyInjectorService::fromTrustedSender() const
{
    return trustedSender_ && trustedSender_(sender_);
}

void KeyInjectorService::readDatagrams()
{
    if (!socket_)
        return;
    // A bounded share each time: the socket stays readable, so the rest is read on the loop's next
    // turn, and a sender that floods the port (pings are answered to anybody) cannot keep the loop
    // from everything else.
    reader_->drain(int(socket_->socketDescriptor()), datagramsPerRead,
                   [this](const DatagramReader::Datagram &datagram) {
                       handle(datagram.bytes, datagram.length, datagram.sender);
                   });
}

void KeyInjectorService::handle(const std::uint8_t *bytes, std::size_t length, const sockaddr *sender)
{
    // An empty datagram means nothing; a longer one was cut, and its extra bytes mean nothing either.
    if (length == 0)
        return;
    sender_.setAddress(sender);
    senderPort_ = senderPortOf(sender);

    switch (bytes[0]) {
    case 1:
        if (length >= 9 && fromTrustedSender())
            Chain::append(chain_, KeyboardReport{bytes[1], {bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8]}});
        break;
    case 2:
        answerPing();
        break;
    case 3:
        if (length >= 3 && fromTrustedSender())
            Chain::append(chain_, ConsumerReport{std::uint16_t(bytes[1] | (bytes[2] << 8))});
        break;
    case 4:
        if (length >= 5 && fromTrustedSender()) {
            // Two's complement, low byte first.
            const auto dx = std::int16_t(std::uint16_t(bytes[1] | (bytes[2] << 8)));
            const auto dy = std::int16_t(std::uint16_t(bytes[3] | (bytes[4] << 8)));
            Chain::append(chain_, PointerMotion{dx, dy});
        }
        break;
    case 5:
        if (length >= 3 && fromTrustedSender())
            Chain::append(chain_, ButtonReport{bytes[1], bytes[2] == 1});
        break;
    default:
        break;
    }
}

void KeyInjectorService::answerPing()
{
    // At once, not through the chain: a ping is answered even while the host is busy.
    qInfo().noquote() << QStringLiteral("[Vorlane Studio] ping from %1:%2 \u2192 pong")
                             .arg(sender_.toString(), QString::number(senderPort_));
    if (socket_)
        socket_->writeDatagram(pong, sizeof pong, sender_, senderPort_);
}

} // namespace vorlane
