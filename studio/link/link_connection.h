#pragma once

#include "studio/link/line_framer.h"

#include <QObject>
#include <QString>

#include <string>

class QTcpSocket;

namespace vorlane {

// One phone's TCP connection, read as lines. It pulls every byte off the socket as soon as it arrives, so a line
// is never lost to the socket closing, and tells its reader through readable() that there may be something new:
// a line, the end of the stream or a failure. The reader then takes what there is with next().
class LinkConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the socket. Lines longer than lineLimit bytes break the stream.
    LinkConnection(QTcpSocket *socket, qsizetype lineLimit, QObject *parent);

    struct Read {
        enum class Status {
            line,    // text holds the next line
            waiting, // nothing complete yet
            ended,   // the phone closed, the socket failed, or close() was called: no more lines will come
            failed,  // the bytes broke the framing (not UTF-8, or a line over the bound); text says how
        };
        Status status;
        std::string text;
    };
    Read next();

    // Reads at once what the system holds for the connection, without waiting for the socket's notice of it,
    // which comes on a later turn of the event loop. The reader then takes what there is with next().
    void readArrived();
    // Whether any byte has come from the other end.
    bool hasReceived() const { return received_; }
    // The socket's descriptor, for a look at many connections at once; -1 once it is closed.
    int descriptor() const;

    // Drops the complete lines received so far and not taken.
    void discardCompleteLines();

    // Changes the line limit for the line being received and those after it.
    void setLineLimit(qsizetype bytes);

    // Writes one line (the text and one LF) and flushes it to the system. Throws LinkSocketError when the socket
    // is no longer connected or refuses the bytes.
    void writeLine(const std::string &text);

    // Closes the socket; bytes already written still go out. Later reads see the end of the stream.
    void close();

signals:
    void readable();

private:
    void pull();
    void take(QByteArrayView bytes);
    void onDisconnected();

    QTcpSocket *socket_;
    LineFramer framer_;
    QString failure_;
    bool received_ = false;
    bool ended_ = false;
    bool closed_ = false;
};

} // namespace vorlane
