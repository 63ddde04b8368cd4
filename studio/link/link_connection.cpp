#include "studio/link/link_connection.h"

#include "studio/link/link_socket_error.h"

#include <QTcpSocket>

#include <sys/socket.h>

#include <cerrno>

namespace vorlane {

namespace {

// Bytes taken off the socket per read, so that a flood is checked against the line bound as it comes in.
constexpr qint64 readChunk = 64 * 1024;

} // namespace

LinkConnection::LinkConnection(QTcpSocket *socket, qsizetype lineLimit, QObject *parent)
    : QObject(parent)
    , socket_(socket)
{
    framer_.setLineLimit(lineLimit);
    socket_->setParent(this);
    connect(socket_, &QTcpSocket::readyRead, this, [this] {
        pull();
        emit readable();
    });
    connect(socket_, &QTcpSocket::disconnected, this, &LinkConnection::onDisconnected);
    // Every socket error ends the connection; the disconnected signal may not follow when the socket was
    // never fully connected, so the error counts as the end by itself.
    connect(socket_, &QTcpSocket::errorOccurred, this, &LinkConnection::onDisconnected);
    pull();
    if (socket_->state() == QAbstractSocket::UnconnectedState)
        ended_ = true;
}

void LinkConnection::pull()
{
    while (failure_.isEmpty() && !closed_ && socket_->isOpen() && socket_->bytesAvailable() > 0)
        take(socket_->read(readChunk));
}

void LinkConnection::take(QByteArrayView bytes)
{
    if (!bytes.isEmpty())
        received_ = true;
    try {
        framer_.append(bytes);
    } catch (const LineFramer::StreamError &error) {
        failure_ = QString::fromUtf8(error.what());
    }
}

void LinkConnection::readArrived()
{
    // What the socket itself has read comes first, so that the bytes stay in order (it keeps nothing past its
    // readyRead).
    pull();
    const int socket = descriptor();
    char bytes[4096];
    while (failure_.isEmpty() && !closed_ && !ended_ && socket >= 0) {
        const ssize_t count = ::recv(socket, bytes, sizeof bytes, MSG_DONTWAIT);
        if (count > 0) {
            take(QByteArrayView(bytes, count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // The end, or a failure such as a reset, ends the stream here as it would through the socket; the socket's
        // own notice of it changes nothing after that.
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            ended_ = true;
        return;
    }
}

int LinkConnection::descriptor() const
{
    return closed_ ? -1 : int(socket_->socketDescriptor());
}

void LinkConnection::onDisconnected()
{
    pull();
    if (ended_)
        return;
    ended_ = true;
    emit readable();
}

LinkConnection::Read LinkConnection::next()
{
    if (closed_)
        return {Read::Status::ended, {}};
    if (failure_.isEmpty()) {
        try {
            if (auto line = ended_ ? framer_.takeFinalLine() : framer_.takeLine())
                return {Read::Status::line, std::move(*line)};
            if (!ended_)
                return {Read::Status::waiting, {}};
            return {Read::Status::ended, {}};
        } catch (const LineFramer::StreamError &error) {
            failure_ = QString::fromUtf8(error.what());
        }
    }
    return {Read::Status::failed, failure_.toStdString()};
}

void LinkConnection::discardCompleteLines()
{
    framer_.discardCompleteLines();
}

void LinkConnection::setLineLimit(qsizetype bytes)
{
    framer_.setLineLimit(bytes);
}

void LinkConnection::writeLine(const std::string &text)
{
    if (closed_ || socket_->state() != QAbstractSocket::ConnectedState)
        throw LinkSocketError(QStringLiteral("the connection to the phone is closed"));
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    bytes.append('\n');
    if (socket_->write(bytes) != bytes.size())
        throw LinkSocketError(socket_->errorString());
    socket_->flush();
    // A failed send shows at once as a socket that is no longer connected.
    if (socket_->state() != QAbstractSocket::ConnectedState)
        throw LinkSocketError(socket_->errorString());
}

void LinkConnection::close()
{
    if (closed_)
        return;
    closed_ = true;
    socket_->close();
    emit readable();
}

} // namespace vorlane
