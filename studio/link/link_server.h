#pragma once

#include "domain/json.h"
#include "domain/layers/layer_definition.h"
#include "studio/link/layer_summary.h"
#include "studio/link/link_timings.h"
#include "studio/link/peer_address.h"
#include "studio/link/peer_penalties.h"
#include "studio/platform/one_shot.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QTimer;

struct sockaddr;

namespace vorlane {

class LinkConnection;
class LinkListener;
class TurnedAwayLog;

// The studio's end of the phone link. The phone connects over TCP and proves with its first line (the hello) that
// it holds the pairing secret; from then on the studio asks and the phone answers, one JSON line each, strictly in
// order. At most one phone is linked; a phone that passes its hello takes the place of the one linked before.
//
// Requests go out one at a time, each after the one before it has been answered, has timed out or has failed, and
// fail with LinkException for the link's own reasons (no phone, no answer, the phone's refusal), with FormatError for
// a reply that is not a JSON object and with LinkSocketError when the socket refuses the request.
class LinkServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 linkPort = 47822;
    // The longest line a connection may send before its hello has passed: a hello is a few dozen bytes, and a
    // stranger's line must not cost the studio more than that to read.
    static constexpr qsizetype longestHello = 4 * 1024;
    // The connections still waiting for their hello: a few from one address (a phone that connects again before
    // its last attempt has ended) and some tens in all. Each costs the studio a file descriptor, so strangers must
    // not be able to hold more than these. When a newcomer is over a bound, every waiting connection whose hello
    // has come is settled first, read or not, and gives up its place; if that is not enough, the newcomer closes
    // the oldest waiting connection from its own address, or else the oldest from the address that holds the most
    // places, passing over those that have sent part of a line while any that have sent nothing remain. So a phone
    // that says its hello at once gets through. An address whose connections keep being closed that way, or
    // running out of time, is refused at once for a while (see PeerPenalties), so that strangers cannot renew
    // every place faster than a phone can say its hello.
    static constexpr std::size_t waitingHellosPerAddress = 4;
    static constexpr std::size_t waitingHellos = 64;

    // The studio's server: every IPv4 interface, linkPort, the studio's timings.
    explicit LinkServer(QObject *parent = nullptr);
    // A server on another address and port (0 for any free one) with other timings, for tests.
    LinkServer(const QHostAddress &listenAddress, quint16 port, LinkTimings timings, QObject *parent = nullptr);
    ~LinkServer() override;

    bool isLinked() const { return client_ != nullptr; }
    // The device name from the linked phone's hello; none when it sent none or no phone is linked.
    std::optional<QString> deviceName() const { return deviceName_; }
    // The linked phone's IP address as numeric text; none while no phone is linked.
    std::optional<QString> peerAddress() const { return peerAddress_; }
    // The LAN address that the pairing code advertises. None until the pairing secret is known, so whoever sees a
    // host can also build the code; none as well when the machine has no usable IPv4 address.
    std::optional<QString> lanHost() const;
    // Whether the pairing secret is known, so that the pairing URL can be built.
    bool hasPairingSecret() const { return secret_.has_value(); }
    // The pairing URL. Throws std::logic_error before start() has set the secret.
    QString qrPayload() const;
    // The port the server listens on; 0 while it does not listen.
    quint16 serverPort() const;

    // The phone trusted to send input: the one that most recently passed its hello. It stays trusted after its link
    // drops, so that its last key releases still count, until the user unlinks or makes a new pairing code.
    std::optional<QHostAddress> trustedPhoneAddress() const { return trustedPhone_; }
    // Whether sender is the trusted phone; an IPv4 address and its IPv4-mapped IPv6 form are the same sender.
    bool isTrustedSender(const QHostAddress &sender) const;

    // The requests whose line has gone out and whose reply has not come yet: at most one, as requests go out one at
    // a time. A request that failed or timed out leaves none behind.
    std::size_t waitingReplies() const { return pending_.size(); }

    // Finds the LAN address, loads or makes the pairing secret, listens, and then announces the link state. Does
    // nothing while listening already. Fails when the server cannot listen.
    QCoro::Task<> start();
    // Drops the link without telling the phone, stops any hello still in progress and stops listening. Announces
    // nothing.
    QCoro::Task<> stop();
    // The user's unlink: tells a linked phone, gives the line a moment to arrive, drops the link and announces
    // false, linked or not. The trusted phone is forgotten.
    QCoro::Task<> dropLink();
    // A new pairing secret, stored in place of the old one (when it cannot be stored it still holds for this run),
    // the end of any link, and an announcement of the link state. The trusted phone is forgotten.
    QCoro::Task<> regenerateSecret();

    // The layer commands. Each request is fixed when the operation is called and then waits its turn on the link.
    QCoro::Task<std::vector<LayerSummary>> listLayers();
    QCoro::Task<LayerDefinition> getLayer(QString id);
    QCoro::Task<Json> putLayer(const LayerDefinition &definition);
    QCoro::Task<Json> deleteLayer(const QString &id);
    QCoro::Task<Json> setActiveLayer(const QString &id);
    QCoro::Task<Json> setLayerHidden(const QString &id, bool hidden);

signals:
    // True when a phone has just been linked, false when a link has ended (and on the other occasions that the
    // operations above name). Always delivered on a later turn of the event loop, so listeners see the state of the
    // moment they are called.
    void linkChanges(bool linked);
    // The trusted phone was forgotten or another phone took its place. Emitted at once, before any datagram of a new
    // trusted phone can count, so that whatever the previous phone held can be released first.
    void trustedPhoneChanged();

private:
    using Turn = OneShot<std::monostate>;
    using Reply = OneShot<Json>;

    // Sends one request when its turn comes and answers the phone's reply, whatever its "ok".
    QCoro::Task<Json> rawCall(Json request);
    // rawCall() that accepts only a reply whose "ok" is true.
    QCoro::Task<Json> call(Json request);

    // A connection that waits for its hello, in arrival order, and so in the order of its deadline.
    struct Greeting {
        LinkConnection *connection;
        PeerAddress peer;
        std::chrono::steady_clock::time_point deadline;
    };

    void onAccepted(int descriptor, const sockaddr *peer);
    void makeRoomFor(const PeerAddress &newcomer);
    void settleArrivedHellos();
    void readHello(LinkConnection *connection);
    void settleHello(LinkConnection *connection, const PeerAddress &peer, const std::string &line);
    bool helloPasses(const Json &hello) const;
    void adopt(LinkConnection *connection, const PeerAddress &peer, std::optional<QString> deviceName);
    void closeWaitingConnection(std::deque<Greeting>::iterator waiting);
    void expireHellos();
    void armHelloDeadline();
    void strike(const PeerAddress &peer);
    void discard(LinkConnection *connection);
    void readReplies(LinkConnection *connection);
    void deliverReply(const std::string &line);
    void onLinkDropped(LinkConnection *connection);
    void dropCurrentLink();
    void clearLink();
    void startHeartbeat();
    void onHeartbeat();
    QCoro::Task<> ping(quint64 link);
    void expire(const std::shared_ptr<Reply> &entry);
    void forget(const std::shared_ptr<Reply> &entry);
    std::shared_ptr<Turn> pause(std::chrono::milliseconds duration);
    void announce(bool linked);
    void setTrustedPhone(std::optional<QHostAddress> phone);

    QHostAddress listenAddress_;
    quint16 port_;
    LinkTimings timings_;

    LinkListener *server_ = nullptr;
    LinkConnection *client_ = nullptr;
    QMetaObject::Connection lineReader_;
    std::optional<QString> peerAddress_;
    std::optional<QString> deviceName_;
    std::deque<std::shared_ptr<Reply>> pending_;
    std::shared_ptr<Turn> callChain_;
    std::optional<QString> secret_;
    std::optional<QString> lanHost_;
    QTimer *heartbeat_ = nullptr;

    // The connections waiting for their hello, oldest first, and the one timer for all their deadlines.
    std::deque<Greeting> greeting_;
    QTimer *helloDeadline_;
    PeerPenalties penalties_;
    TurnedAwayLog *turnedAway_;
    std::optional<QHostAddress> trustedPhone_;
    quint64 linkSerial_ = 0;
};

} // namespace vorlane
