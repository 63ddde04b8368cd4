/*
 * A loopback phone speaking the studio's line-based JSON protocol. link opens the socket, sends
 * the hello and waits until a reply line carries "ok": true. After that, readLines, driven by
 * readyRead, answers pings itself and records every other request both as a parsed object and as
 * its raw text. It then hands the request to the answer function and writes the reply at once or
 * after that command's delay. Requests are recorded only after a hello has been accepted.
 */
#include "tests/support/fake_phone.h"

#include "tests/support/event_loop.h"

#include <QJsonDocument>
#include <QTimer>

namespace vorlane::test {

FakePhone::FakePhone(Answer answer)
    : answer_(std::move(answer))
{
    // The handler runs only while the event loop runs, so requests are read and answered only
    // inside runUntil, runFor or await.
    QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { readLines(); });
}

bool FakePhone::link(quint16 port, const QString &secret, const std::optional<QString> &device,
                     const std::optional<QHostAddress> &from)
{
    // abort drops any earlier connection and its unread data at once, so link can be called again;
    // greeted_ is reset so the next line is read as the hello's reply.
    socket_.abort();
    greeted_ = false;
    // A failed bind ends link with false before any connection is tried.
    if (from && !socket_.bind(*from))
        return false;
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!runUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; }))
        return false;
    QJsonObject hello{{QStringLiteral("cmd"), QStringLiteral("hello")}, {QStringLiteral("secret"), secret}};
    if (device)
        hello.insert(QStringLiteral("device"), *device);
    socket_.write(QJsonDocument(hello).toJson(QJsonDocument::Compact) + '\n');
    return runUntil([this] { return greeted_; });
}

void FakePhone::delayAnswers(const QString &command, std::chrono::milliseconds delay)
{
    // A zero or negative delay removes the entry, so that command's answers are written at once
    // again.
    if (delay > std::chrono::milliseconds::zero())
        delays_[command] = delay;
    else
        delays_.erase(command);
}

void FakePhone::close()
{
    socket_.disconnectFromHost();
}

std::vector<QString> FakePhone::commands() const
{
    std::vector<QString> result;
    for (const QJsonObject &request : requests_)
        result.push_back(request.value(QStringLiteral("cmd")).toString());
    return result;
}

void FakePhone::readLines()
{
    while (socket_.canReadLine()) {
        QByteArray text = socket_.readLine();
        // Drops the '\n' that canReadLine guaranteed; text is kept otherwise exactly as the studio
        // wrote it.
        text.chop(1);
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        if (!greeted_) {
            // A reply without "ok": true leaves greeted_ false, so the next line is taken as the
            // hello's reply too.
            greeted_ = line.value(QStringLiteral("ok")).toBool();
            continue;
        }
        if (line.value(QStringLiteral("cmd")) == QStringLiteral("ping")) {
            socket_.write("{\"ok\":true}\n");
            continue;
        }
        requests_.push_back(line);
        requestLines_.push_back(text);
        // With no answer function the request is still recorded, but nothing is written back.
        if (!answer_)
            continue;
        const std::optional<QByteArray> reply = answer_(line);
        if (!reply)
            continue;
        const auto delay = delays_.find(line.value(QStringLiteral("cmd")).toString());
        if (delay == delays_.end()) {
            socket_.write(*reply + '\n');
        } else {
            // The studio sends nothing else until this is answered, so the replies stay in order.
            QTimer::singleShot(delay->second, &socket_, [this, text = *reply + '\n'] { socket_.write(text); });
        }
    }
}

} // namespace vorlane::test
