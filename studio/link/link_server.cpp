#include "studio/link/link_server.h"

#include "domain/errors.h"
#include "domain/json_reader.h"
#include "domain/json_text.h"
#include "studio/link/lan_address.h"
#include "studio/link/link_connection.h"
#include "studio/link/link_exception.h"
#include "studio/link/link_listener.h"
#include "studio/link/link_logging.h"
#include "studio/link/link_socket_error.h"
#include "studio/link/pairing_secret.h"
#include "studio/link/turned_away_log.h"
#include "studio/platform/same_host.h"

#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace vorlane {

namespace {

using Status = LinkConnection::Read::Status;
using Clock = std::chrono::steady_clock;
using Reason = TurnedAwayLog::Reason;

// Lets the next request of the chain go once this one is over, however it ends.
struct TurnRelease {
    explicit TurnRelease(std::shared_ptr<OneShot<std::monostate>> turn) : turn(std::move(turn)) {}
    TurnRelease(const TurnRelease &) = delete;
    TurnRelease &operator=(const TurnRelease &) = delete;
    ~TurnRelease() { turn->succeed({}); }
    std::shared_ptr<OneShot<std::monostate>> turn;
};

// Compares the secret a phone sent with ours in time that does not depend on where they differ. The length is
// no secret: it is the same for every pairing code.
bool sameSecret(const std::string &sent, const QByteArray &expected)
{
    if (sent.size() != static_cast<std::size_t>(expected.size()))
        return false;
    unsigned char difference = 0;
    for (std::size_t index = 0; index < sent.size(); ++index)
        difference |= static_cast<unsigned char>(sent[index] ^ expected[static_cast<qsizetype>(index)]);
    return difference == 0;
}

// Closes a connection that the studio turns away before making anything for it, with a reset rather than an
// orderly close: neither end keeps anything of it afterwards.
void refuse(int descriptor)
{
    const linger now{1, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(descriptor);
}

Json command(const char *name)
{
    Json request = Json::object();
    request["cmd"] = name;
    return request;
}

Json commandWithId(const char *name, const QString &id)
{
    Json request = command(name);
    request["id"] = id.toStdString();
    return request;
}

std::vector<LayerSummary> readLayerList(const Json &reply)
{
    const Json &layers = JsonReader(reply).requiredArray("layers");
    std::vector<LayerSummary> summaries;
    summaries.reserve(layers.size());
    for (std::size_t index = 0; index < layers.size(); ++index) {
        const std::string path = "layers[" + std::to_string(index) + "]";
        const Json &element = layers[index];
        if (!element.is_object())
            throw JsonReader::mismatch(path, "an object", &element);
        summaries.push_back(readWithin(path, [&] { return LayerSummary::fromJson(element); }));
    }
    return summaries;
}

} // namespace

LinkServer::LinkServer(QObject *parent)
    : LinkServer(QHostAddress(QHostAddress::AnyIPv4), linkPort, LinkTimings{}, parent)
{
}

LinkServer::LinkServer(const QHostAddress &listenAddress, quint16 port, LinkTimings timings, QObject *parent)
    : QObject(parent)
    , listenAddress_(listenAddress)
    , port_(port)
    , timings_(timings)
    , helloDeadline_(new QTimer(this))
    , penalties_(PeerPenalties::Rules{.firstPenalty = timings.firstPenalty, .longestPenalty = timings.longestPenalty})
    , turnedAway_(new TurnedAwayLog(timings.reportInterval, this))
{
    helloDeadline_->setSingleShot(true);
    helloDeadline_->setTimerType(Qt::PreciseTimer);
    connect(helloDeadline_, &QTimer::timeout, this, &LinkServer::expireHellos);
}

// Coroutines still waiting on this server's timers, connections or replies are never resumed once it is gone:
// each of their waits is tied to an object that goes with it.
LinkServer::~LinkServer() = default;

std::optional<QString> LinkServer::lanHost() const
{
    return secret_ ? lanHost_ : std::nullopt;
}

QString LinkServer::qrPayload() const
{
    if (!secret_)
        throw std::logic_error("the pairing secret is not known before the link server has started");
    return QStringLiteral("vorlane://link?host=") + lanHost_.value_or(QStringLiteral("0.0.0.0"))
        + QStringLiteral("&port=") + QString::number(server_ ? server_->port() : port_)
        + QStringLiteral("&secret=") + *secret_;
}

quint16 LinkServer::serverPort() const
{
    return server_ ? server_->port() : 0;
}

bool LinkServer::isTrustedSender(const QHostAddress &sender) const
{
    return trustedPhone_ && sameHost(*trustedPhone_, sender);
}

void LinkServer::setTrustedPhone(std::optional<QHostAddress> phone)
{
    const bool same = phone ? isTrustedSender(*phone) : !trustedPhone_;
    trustedPhone_ = std::move(phone);
    if (!same)
        emit trustedPhoneChanged();
}

QCoro::Task<> LinkServer::start()
{
    if (server_)
        co_return;
    lanHost_ = findLanAddress();
    secret_ = loadOrCreatePairingSecret();
    auto *server = new LinkListener(
        timings_.acceptRetry, [this](int descriptor, const sockaddr *peer) { onAccepted(descriptor, peer); }, this);
    if (!server->listen(listenAddress_, port_)) {
        const QString problem =
            QStringLiteral("cannot listen for the phone on port %1: %2").arg(port_).arg(server->errorString());
        delete server;
        qCWarning(lcLink).noquote() << problem;
        throw LinkSocketError(problem);
    }
    server_ = server;
    connect(server_, &LinkListener::outOfDescriptors, this, [this](const QString &reason) {
        turnedAway_->note(Reason::outOfDescriptors, nullptr, [&] {
            qCWarning(lcLink).noquote() << reason << "- the link tries again in a moment";
        });
    });
    qCInfo(lcLink) << "listening for the phone on port" << server_->port();
    announce(isLinked());
}

QCoro::Task<> LinkServer::stop()
{
    dropCurrentLink();
    // A hello still in progress must not link a phone to a server that has stopped.
    for (const Greeting &waiting : std::exchange(greeting_, {}))
        discard(waiting.connection);
    helloDeadline_->stop();
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    co_return;
}

QCoro::Task<> LinkServer::dropLink()
{
    if (client_) {
        bool told = false;
        try {
            client_->writeLine(command("unlink").dump());
            told = true;
        } catch (const std::exception &error) {
            qCInfo(lcLink) << "the unlink line did not go out:" << error.what();
        }
        if (told) {
            const std::shared_ptr<Turn> paused = pause(timings_.unlinkPause);
            co_await paused->wait();
        }
    }
    dropCurrentLink();
    setTrustedPhone(std::nullopt);
    announce(false);
}

QCoro::Task<> LinkServer::regenerateSecret()
{
    secret_ = generatePairingSecret();
    // The old code is meant to stop working for good, so the new one is also the one the next start finds.
    try {
        storePairingSecret(*secret_);
    } catch (const std::exception &error) {
        qCWarning(lcLink).noquote() << "the new pairing code holds for this run only, as it cannot be stored:"
                                    << error.what();
    }
    setTrustedPhone(std::nullopt);
    dropCurrentLink();
    announce(isLinked());
    co_return;
}

QCoro::Task<std::vector<LayerSummary>> LinkServer::listLayers()
{
    auto task = call(command("listLayers"));
    const Json reply = co_await task;
    co_return readLayerList(reply);
}

QCoro::Task<LayerDefinition> LinkServer::getLayer(QString id)
{
    auto task = call(commandWithId("getLayer", id));
    const Json reply = co_await task;
    co_return LayerDefinition::fromJson(JsonReader(reply).requiredObject("definition"));
}

QCoro::Task<Json> LinkServer::putLayer(const LayerDefinition &definition)
{
    Json request = command("putLayer");
    request["definition"] = definition.toJson();
    return call(std::move(request));
}

QCoro::Task<Json> LinkServer::deleteLayer(const QString &id)
{
    return call(commandWithId("deleteLayer", id));
}

QCoro::Task<Json> LinkServer::setActiveLayer(const QString &id)
{
    return call(commandWithId("setActiveLayer", id));
}

QCoro::Task<Json> LinkServer::setLayerHidden(const QString &id, bool hidden)
{
    Json request = commandWithId("setLayerHidden", id);
    request["hidden"] = hidden;
    return call(std::move(request));
}

QCoro::Task<Json> LinkServer::rawCall(Json request)
{
    // The line is fixed now, and the request takes its place in the chain now: requests leave in the order in
    // which they were made.
    const std::string line = request.dump();
    auto turn = std::make_shared<Turn>(this);
    const std::shared_ptr<Turn> previous = std::exchange(callChain_, turn);
    const TurnRelease release(turn);
    if (previous)
        co_await previous->wait();

    if (!client_)
        throw LinkException(LinkException::notLinked);
    auto entry = std::make_shared<Reply>(this);
    pending_.push_back(entry);
    try {
        client_->writeLine(line);
    } catch (...) {
        // A request that never reached the phone must not take the reply meant for the next one.
        forget(entry);
        throw;
    }
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, this, [this, entry] { expire(entry); });
    deadline.start(timings_.replyTimeout);
    Json reply = co_await entry->wait();
    co_return reply;
}

QCoro::Task<Json> LinkServer::call(Json request)
{
    auto task = rawCall(std::move(request));
    Json reply = co_await task;
    const auto ok = reply.find("ok");
    if (ok != reply.end() && ok->is_boolean() && ok->get<bool>())
        co_return reply;
    const auto error = reply.find("error");
    if (error == reply.end() || error->is_null())
        throw LinkException(LinkException::unknown);
    if (!error->is_string())
        throw FormatError("The phone refused the request with an \"error\" that is not text.");
    throw LinkException(QString::fromStdString(error->get<std::string>()));
}

void LinkServer::onAccepted(int descriptor, const sockaddr *peerAddress)
{
    const PeerAddress peer = PeerAddress::fromSocketAddress(peerAddress);
    // A held-back address gets nothing but the close: no object, no timer, no line in the log of its own.
    if (penalties_.refuses(peer, Clock::now())) {
        refuse(descriptor);
        turnedAway_->note(Reason::refusedAtOnce, &peer, [&] {
            qCInfo(lcLink).noquote() << "refused a connection from" << peer.toString()
                                     << "at once: its connections keep ending without a hello";
        });
        return;
    }
    makeRoomFor(peer);
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    auto *connection = new LinkConnection(socket, longestHello, this);
    greeting_.push_back({connection, peer, Clock::now() + timings_.helloTimeout});
    armHelloDeadline();
    connect(connection, &LinkConnection::readable, this, [this, connection] { readHello(connection); });
    // Bytes or the end may have come with the connection already.
    readHello(connection);
}

void LinkServer::makeRoomFor(const PeerAddress &newcomer)
{
    const auto fromNewcomer = [&newcomer](const Greeting &waiting) { return waiting.peer == newcomer; };
    const auto ownPlacesTaken = [&] {
        return std::size_t(std::count_if(greeting_.begin(), greeting_.end(), fromNewcomer)) >= waitingHellosPerAddress;
    };
    if (!ownPlacesTaken() && greeting_.size() < waitingHellos)
        return;
    // A hello that has come may not have been read yet: the listener's turn can come before the socket's notice.
    // Those are settled first, and each frees a place.
    settleArrivedHellos();
    const bool ownOnly = ownPlacesTaken();
    if (!ownOnly && greeting_.size() < waitingHellos)
        return;

    // The oldest from the newcomer's own address when it holds all the places it may, or else from the address
    // that holds the most places (a phone that holds one is the last to go); and of those, one that has sent
    // nothing, as long as there is one.
    std::unordered_map<PeerAddress, std::size_t> places;
    if (!ownOnly) {
        for (const Greeting &waiting : greeting_)
            ++places[waiting.peer];
    }
    // The first to go ranks highest: silent, then with the most places; of equals, the oldest.
    auto closing = greeting_.end();
    std::pair<bool, std::size_t> closingRank{};
    for (auto waiting = greeting_.begin(); waiting != greeting_.end(); ++waiting) {
        if (ownOnly && !fromNewcomer(*waiting))
            continue;
        const std::pair<bool, std::size_t> rank{!waiting->connection->hasReceived(),
                                                ownOnly ? 0 : places[waiting->peer]};
        if (closing == greeting_.end() || rank > closingRank) {
            closing = waiting;
            closingRank = rank;
        }
    }
    const PeerAddress closed = closing->peer;
    turnedAway_->note(Reason::closedForRoom, &closed, [&] {
        qCInfo(lcLink).noquote() << "closed the connection from" << closed.toString()
                                 << "that still waited for its hello, to make room for one from"
                                 << newcomer.toString();
    });
    closeWaitingConnection(closing);
}

void LinkServer::settleArrivedHellos()
{
    // One look at every waiting connection at once; only those with something to read are read.
    std::vector<pollfd> sockets;
    std::vector<LinkConnection *> connections;
    sockets.reserve(greeting_.size());
    connections.reserve(greeting_.size());
    for (const Greeting &waiting : greeting_) {
        sockets.push_back({waiting.connection->descriptor(), POLLIN, 0});
        connections.push_back(waiting.connection);
    }
    if (::poll(sockets.data(), nfds_t(sockets.size()), 0) <= 0)
        return;
    for (std::size_t index = 0; index < sockets.size(); ++index) {
        if (sockets[index].revents == 0)
            continue;
        connections[index]->readArrived();
        readHello(connections[index]);
    }
}

void LinkServer::closeWaitingConnection(std::deque<Greeting>::iterator waiting)
{
    // Closed as a failed hello is, without a word.
    const Greeting closing = *waiting;
    greeting_.erase(waiting);
    armHelloDeadline();
    discard(closing.connection);
    strike(closing.peer);
}

void LinkServer::expireHellos()
{
    const Clock::time_point now = Clock::now();
    while (!greeting_.empty() && greeting_.front().deadline <= now) {
        const PeerAddress late = greeting_.front().peer;
        turnedAway_->note(Reason::outOfTime, &late,
                          [&] { qCInfo(lcLink).noquote() << "no hello from" << late.toString() << "in time"; });
        closeWaitingConnection(greeting_.begin());
    }
    armHelloDeadline();
}

void LinkServer::armHelloDeadline()
{
    if (greeting_.empty()) {
        helloDeadline_->stop();
        return;
    }
    // Never early: a connection has its whole hello time, to the millisecond.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(greeting_.front().deadline - Clock::now());
    helloDeadline_->start(std::max(remaining, std::chrono::milliseconds::zero()));
}

void LinkServer::strike(const PeerAddress &peer)
{
    const std::chrono::milliseconds penalty = penalties_.strike(peer, Clock::now());
    if (penalty == std::chrono::milliseconds::zero())
        return;
    turnedAway_->note(Reason::addressHeldBack, nullptr, [&] {
        qCInfo(lcLink).noquote() << "holding back" << peer.toString() << "for" << penalty.count()
                                 << "ms: its connections keep ending without a hello";
    });
}

void LinkServer::readHello(LinkConnection *connection)
{
    LinkConnection::Read read = connection->next();
    if (read.status == Status::waiting)
        return;
    const auto waiting = std::find_if(greeting_.begin(), greeting_.end(),
                                      [connection](const Greeting &entry) { return entry.connection == connection; });
    if (waiting == greeting_.end())
        return;
    const PeerAddress peer = waiting->peer;
    greeting_.erase(waiting);
    armHelloDeadline();
    if (read.status == Status::line) {
        settleHello(connection, peer, read.text);
        return;
    }
    turnedAway_->note(Reason::failedHello, &peer, [&] {
        if (read.status == Status::failed)
            qCInfo(lcLink).noquote() << "the connection from" << peer.toString()
                                     << "broke before its hello:" << QString::fromStdString(read.text);
        else
            qCInfo(lcLink).noquote() << "the connection from" << peer.toString() << "ended before its hello";
    });
    discard(connection);
}

void LinkServer::settleHello(LinkConnection *connection, const PeerAddress &peer, const std::string &line)
{
    // The line is not quoted in any message: it may hold a secret.
    const auto fail = [&](const auto &logLine) {
        turnedAway_->note(Reason::failedHello, &peer, logLine);
        discard(connection);
    };
    try {
        const Json message = parseJson(line, "The hello");
        if (!message.is_object()) {
            fail([&] {
                qCInfo(lcLink).noquote() << "the first line from" << peer.toString() << "is not a JSON object";
            });
            return;
        }
        if (!helloPasses(message)) {
            Json refusal = Json::object();
            refusal["ok"] = false;
            refusal["error"] = "bad_secret";
            connection->writeLine(refusal.dump());
            fail([&] { qCInfo(lcLink).noquote() << "refused the hello from" << peer.toString(); });
            return;
        }
        // Whoever holds the secret is no stranger, whatever comes next.
        penalties_.forgive(peer);
        Json welcome = Json::object();
        welcome["ok"] = true;
        welcome["name"] = QHostInfo::localHostName().toStdString();
        connection->writeLine(welcome.dump());
        const std::optional<std::string> device = JsonReader(message).optionalText("device");
        // Whatever the phone sent before it heard the answer is not a reply to anything.
        connection->discardCompleteLines();
        adopt(connection, peer, device ? std::optional(QString::fromStdString(*device)) : std::nullopt);
    } catch (const std::exception &error) {
        fail([&] {
            qCInfo(lcLink).noquote() << "closed the connection from" << peer.toString()
                                     << "during its hello:" << error.what();
        });
    }
}

bool LinkServer::helloPasses(const Json &hello) const
{
    const auto cmd = hello.find("cmd");
    if (cmd == hello.end() || !cmd->is_string() || cmd->get_ref<const std::string &>() != "hello")
        return false;
    const auto secret = hello.find("secret");
    if (secret == hello.end() || !secret->is_string() || !secret_)
        return false;
    return sameSecret(secret->get_ref<const std::string &>(), secret_->toUtf8());
}

void LinkServer::adopt(LinkConnection *connection, const PeerAddress &peer, std::optional<QString> deviceName)
{
    QObject::disconnect(connection, nullptr, this, nullptr);
    // Only a phone that has proved it holds the secret may take the place of the linked one.
    dropCurrentLink();
    client_ = connection;
    peerAddress_ = peer.toString();
    deviceName_ = std::move(deviceName);
    setTrustedPhone(peer.toHostAddress());
    ++linkSerial_;
    connection->setLineLimit(LineFramer::maxLineBytes);
    lineReader_ = connect(connection, &LinkConnection::readable, this, [this, connection] {
        readReplies(connection);
    });
    qCInfo(lcLink).noquote() << "linked the phone at" << *peerAddress_;
    announce(true);
    startHeartbeat();
    // The phone may have closed already; its end must not wait for another signal.
    readReplies(connection);
}

void LinkServer::discard(LinkConnection *connection)
{
    QObject::disconnect(connection, nullptr, this, nullptr);
    connection->close();
    connection->deleteLater();
    if (server_)
        server_->descriptorFreed();
}

void LinkServer::readReplies(LinkConnection *connection)
{
    while (connection == client_) {
        const LinkConnection::Read read = connection->next();
        switch (read.status) {
        case Status::line:
            deliverReply(read.text);
            break;
        case Status::waiting:
            return;
        case Status::failed:
            qCInfo(lcLink).noquote() << "dropping the link:" << QString::fromStdString(read.text);
            onLinkDropped(connection);
            return;
        case Status::ended:
            onLinkDropped(connection);
            return;
        }
    }
}

void LinkServer::deliverReply(const std::string &line)
{
    if (pending_.empty())
        return;
    const std::shared_ptr<Reply> entry = std::move(pending_.front());
    pending_.pop_front();
    try {
        Json reply = parseJson(line, "The phone's reply");
        if (!reply.is_object())
            throw FormatError("The phone's reply is not a JSON object.");
        entry->succeed(std::move(reply));
    } catch (const FormatError &) {
        entry->fail(std::current_exception());
    }
}

void LinkServer::onLinkDropped(LinkConnection *connection)
{
    if (connection != client_)
        return;
    qCInfo(lcLink).noquote() << "the link with" << peerAddress_.value_or(QString()) << "has ended";
    dropCurrentLink();
    announce(false);
}

void LinkServer::dropCurrentLink()
{
    LinkConnection *connection = client_;
    QObject::disconnect(lineReader_);
    clearLink();
    if (connection)
        discard(connection);
}

void LinkServer::clearLink()
{
    if (heartbeat_)
        heartbeat_->stop();
    client_ = nullptr;
    peerAddress_.reset();
    deviceName_.reset();
    std::deque<std::shared_ptr<Reply>> waiting;
    waiting.swap(pending_);
    for (const std::shared_ptr<Reply> &entry : waiting)
        entry->fail(std::make_exception_ptr(LinkException(LinkException::notLinked)));
}

void LinkServer::startHeartbeat()
{
    if (!heartbeat_) {
        heartbeat_ = new QTimer(this);
        heartbeat_->setTimerType(Qt::PreciseTimer);
        connect(heartbeat_, &QTimer::timeout, this, &LinkServer::onHeartbeat);
    }
    heartbeat_->start(timings_.pingInterval);
}

void LinkServer::onHeartbeat()
{
    // Ticks do not wait for one another: a ping still queued or unanswered does not hold back the next.
    if (client_)
        ping(linkSerial_);
}

QCoro::Task<> LinkServer::ping(quint64 link)
{
    // Nothing awaits this task. Any object as the answer keeps the link; any failure ends it.
    bool failed = false;
    try {
        auto task = rawCall(command("ping"));
        const Json answer = co_await task;
    } catch (const std::exception &error) {
        qCInfo(lcLink) << "the phone failed a ping:" << error.what();
        failed = true;
    } catch (...) {
        qCWarning(lcLink) << "a ping failed unexpectedly";
        failed = true;
    }
    if (!failed)
        co_return;
    // A phone linked since this ping was sent has nothing to do with its failure.
    if (client_ && linkSerial_ != link)
        co_return;
    dropCurrentLink();
    announce(false);
}

void LinkServer::expire(const std::shared_ptr<Reply> &entry)
{
    if (entry->isSettled())
        return;
    forget(entry);
    entry->fail(std::make_exception_ptr(LinkException(LinkException::timeout)));
}

void LinkServer::forget(const std::shared_ptr<Reply> &entry)
{
    const auto found = std::find(pending_.begin(), pending_.end(), entry);
    if (found != pending_.end())
        pending_.erase(found);
}

std::shared_ptr<LinkServer::Turn> LinkServer::pause(std::chrono::milliseconds duration)
{
    auto done = std::make_shared<Turn>(this);
    QTimer::singleShot(duration, Qt::PreciseTimer, this, [done] { done->succeed({}); });
    return done;
}

void LinkServer::announce(bool linked)
{
    QMetaObject::invokeMethod(
        this, [this, linked] { emit linkChanges(linked); }, Qt::QueuedConnection);
}

} // namespace vorlane
