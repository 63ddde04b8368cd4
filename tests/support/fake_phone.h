#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vorlane::test {

// A phone on loopback: it connects to the studio's link, passes the hello, answers pings, and
// answers every other request with whatever the test's answer function gives (no line for none).
class FakePhone {
public:
    using Answer = std::function<std::optional<QByteArray>(const QJsonObject &request)>;

    explicit FakePhone(Answer answer = {});

    // Connects (again, after an earlier link) and sends the hello; true once the studio has accepted it. The phone
    // connects from 127.0.0.1 or from the loopback address given.
    bool link(quint16 port, const QString &secret, const std::optional<QString> &device,
              const std::optional<QHostAddress> &from = std::nullopt);
    void close();

    void setAnswer(Answer answer) { answer_ = std::move(answer); }
    // From now on the phone takes this long to answer each request of this command (zero: at once again).
    void delayAnswers(const QString &command, std::chrono::milliseconds delay);

    // The "cmd" of every request received so far, pings left out.
    std::vector<QString> commands() const;
    // The requests themselves, pings left out.
    const std::vector<QJsonObject> &requests() const { return requests_; }
    // The same requests as the lines the studio wrote, without the line end (member order and number forms as
    // sent).
    const std::vector<QByteArray> &requestLines() const { return requestLines_; }
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

private:
    void readLines();

    Answer answer_;
    QTcpSocket socket_;
    bool greeted_ = false;
    std::map<QString, std::chrono::milliseconds> delays_;
    std::vector<QJsonObject> requests_;
    std::vector<QByteArray> requestLines_;
};

} // namespace vorlane::test
