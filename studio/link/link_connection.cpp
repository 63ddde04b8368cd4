#include "studio/link/link_connection.h"

#include "studio/link/link_socket_error.h"

#include <QTcpSocket>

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
    if (!failure_.isEmpty() || closed_)
        return;
    try {
        while (socket_->isOpen() && socket_->bytesAvailable() > 0)
            framer_.append(socket_->read(readChunk));
    } catch (const LineFramer::StreamError &error) {
        failure_ = QString::fromUtf8(error.what());
    }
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
