#include "studio/link/link_listener.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorlane {

namespace {

QString systemError(const char *what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

// Descriptors of the link do not block and are not passed on to programs that the studio starts.
[[maybe_unused]] int nonBlocking(int descriptor)
{
    if (descriptor >= 0) {
        ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    }
    return descriptor;
}

int streamSocket(int family)
{
#if defined(__linux__)
    return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
#else
    return nonBlocking(::socket(family, SOCK_STREAM, 0));
#endif
}

int acceptOne(int listening, sockaddr_storage *peer)
{
    socklen_t length = sizeof *peer;
#if defined(__linux__)
    return ::accept4(listening, reinterpret_cast<sockaddr *>(peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
#else
    return nonBlocking(::accept(listening, reinterpret_cast<sockaddr *>(peer), &length));
#endif
}

// Errors after which asking again at once would fail the same way.
bool isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

} // namespace

LinkListener::LinkListener(std::chrono::milliseconds retryPause, Accepted accepted, QObject *parent)
    : QObject(parent)
    , retryPause_(retryPause)
    , accepted_(std::move(accepted))
    , retry_(new QTimer(this))
{
    retry_->setSingleShot(true);
    retry_->setTimerType(Qt::PreciseTimer);
    connect(retry_, &QTimer::timeout, this, &LinkListener::resume);
}

LinkListener::~LinkListener()
{
    close();
}

bool LinkListener::listen(const QHostAddress &address, quint16 port)
{
    close();
    sockaddr_storage local{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&local);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ipv6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *ipv6;
    } else {
        auto *ipv4 = reinterpret_cast<sockaddr_in *>(&local);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *ipv4;
    }
    const int descriptor = streamSocket(local.ss_family);
    if (descriptor < 0) {
        error_ = systemError("no socket", errno);
        return false;
    }
    // A port whose last connections still linger may be bound again; another listener on it is still refused.
    const int on = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&local), length) != 0
        || ::listen(descriptor, SOMAXCONN) != 0) {
        error_ = systemError("cannot listen", errno);
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    error_.clear();
    notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinkListener::acceptWaiting);
    return true;
}

void LinkListener::close()
{
    retry_->stop();
    delete notifier_;
    notifier_ = nullptr;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

quint16 LinkListener::port() const
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (descriptor_ < 0 || ::getsockname(descriptor_, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return 0;
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&local)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in *>(&local)->sin_port);
}

bool LinkListener::isPaused() const
{
    return retry_->isActive();
}

void LinkListener::descriptorFreed()
{
    // On the loop's next turn, not inside whatever let the descriptor go.
    if (isPaused())
        retry_->start(0);
}

void LinkListener::acceptWaiting()
{
    // The rest, if more wait, on the loop's next turn: the socket stays ready.
    for (std::size_t taken = 0; taken < acceptsPerTurn && descriptor_ >= 0; ++taken) {
        sockaddr_storage peer{};
        const int descriptor = acceptOne(descriptor_, &peer);
        if (descriptor >= 0) {
            accepted_(descriptor, reinterpret_cast<const sockaddr *>(&peer));
            continue;
        }
        const int error = errno;
        if (isOutOfDescriptors(error)) {
            notifier_->setEnabled(false);
            retry_->start(retryPause_);
            emit outOfDescriptors(systemError("cannot accept a connection", error));
        }
        // Nothing waiting, or a connection that failed before it could be taken (reset, say): nothing to do.
        return;
    }
}

void LinkListener::resume()
{
    if (!notifier_)
        return;
    notifier_->setEnabled(true);
    acceptWaiting();
}

} // namespace vorlane
