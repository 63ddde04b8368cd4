#pragma once

#include "studio/injector/injector_channel.h"
#include "studio/platform/method_channel.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QSocketNotifier;
class QUdpSocket;
struct sockaddr;

namespace vorlane {

class DatagramReader;

// The receiver could not bind its UDP port (for example, another program holds it).
class ReceiverBindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input bridge: listens for the phone's UDP datagrams (keyboard reports, media keys, pointer
// motion, mouse buttons, pings) and turns each change into calls on the injector channel.
//
// The calls form one chain: every call waits for the host's answer to the call before it, across
// datagrams too, so the host sees them strictly in arrival order. Nothing is merged or dropped.
//
// Only datagrams from the trusted sender are acted on; anybody else on the network could
// otherwise type into this machine. A ping is answered to every sender.
class KeyInjectorService : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint16_t receiverPort = 47820;

    // Decides whether a datagram's sender may drive the input (the address of the linked phone).
    using SenderCheck = std::function<bool(const QHostAddress &sender)>;

    // Touches no socket. Without a sender check nobody is trusted. The studio listens on every
    // IPv4 interface; tests pass the loopback address and port 0.
    explicit KeyInjectorService(const MethodChannel &channel = injectorChannel(),
                                const QHostAddress &address = QHostAddress(QHostAddress::AnyIPv4),
                                std::uint16_t port = receiverPort, SenderCheck trustedSender = {},
                                QObject *parent = nullptr);
    ~KeyInjectorService() override;

    void setTrustedSender(SenderCheck trustedSender);

    // Stops first (which queues the release of everything held), then binds the UDP port. Fails with ReceiverBindError when the port cannot be bound; the receiver
    // then stays without a socket.
    QCoro::Task<> start();

    // Closes the socket and queues the release of every key, media key and mouse button still
    // held, after the steps already queued. Does not wait for the release.
    QCoro::Task<> stop();

    // Runs stop(); the hook of the owner's disposal.
    void dispose();

    // Queues the release of every key, media key and mouse button still held, after the steps
    // already queued. For when the phone that held them may no longer be heard (it is no longer
    // the trusted sender), so that nothing it pressed stays down.
    void releaseAll();

    bool isListening() const;
    // The bound port (the requested one, or the one the system picked for port 0); 0 when stopped.
    std::uint16_t boundPort() const;
    // Whether steps are still queued or waiting for the host.
    bool isBusy() const;

    // What the receiver asks of the system for datagrams it has not read yet: room for a burst
    // of tens of thousands. The system grants what its limit allows, and the grant is logged.
    static constexpr int receiveBufferBytes = 16 << 20;
    // The most datagrams read at one turn of the event loop.
    static constexpr std::size_t datagramsPerRead = 256;

private:
    struct Chain;

    void readDatagrams();
    void handle(const std::uint8_t *bytes, std::size_t length, const sockaddr *sender);
    bool fromTrustedSender() const;
    void answerPing();

    std::shared_ptr<Chain> chain_;
    QHostAddress address_;
    std::uint16_t port_;
    SenderCheck trustedSender_;
    QPointer<QUdpSocket> socket_;
    // Watches the socket for datagrams, which the reader takes off it in batches.
    QPointer<QSocketNotifier> readable_;
    std::unique_ptr<DatagramReader> reader_;
    // The sender of the datagram being handled.
    QHostAddress sender_;
    quint16 senderPort_ = 0;
};

} // namespace vorlane
