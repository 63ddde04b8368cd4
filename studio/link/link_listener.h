#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>

class QSocketNotifier;
class QTimer;

struct sockaddr;

namespace vorlane {

// The listening TCP socket of the phone link. It takes new connections off the socket itself, a bounded number
// each time the socket is ready, so that a flood of connections leaves every turn of the event loop to the rest of
// the studio as well, and hands each one over as a bare descriptor with its peer's address: what becomes of it is
// the owner's choice, and turning it away costs nothing but closing it.
//
// When the system has no descriptor to give (this process or the whole machine is out of them), it stops watching
// the socket for a while instead of asking again at once, and tries again after the pause or as soon as the owner
// says that it has let a descriptor go.
class LinkListener : public QObject {
    Q_OBJECT
public:
    // Gets a connected, non-blocking descriptor that it must close or hand on.
    using Accepted = std::function<void(int descriptor, const sockaddr *peer)>;

    // Connections taken per turn of the event loop.
    static constexpr std::size_t acceptsPerTurn = 64;

    LinkListener(std::chrono::milliseconds retryPause, Accepted accepted, QObject *parent = nullptr);
    ~LinkListener() override;

    // Binds the address and port (0 for any free one), not shared with another listener, and listens with the
    // system's default backlog. False on failure, with errorString() saying why.
    bool listen(const QHostAddress &address, quint16 port);
    void close();

    bool isListening() const { return descriptor_ >= 0; }
    // The port it listens on; 0 while it does not listen.
    quint16 port() const;
    QString errorString() const { return error_; }

    // Whether it has stopped taking connections for want of descriptors.
    bool isPaused() const;
    // A descriptor has been let go: if it is paused, it tries again at once.
    void descriptorFreed();

signals:
    // It could not take a connection for want of descriptors and pauses; the text says why.
    void outOfDescriptors(const QString &reason);

private:
    void acceptWaiting();
    void resume();

    std::chrono::milliseconds retryPause_;
    Accepted accepted_;
    int descriptor_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QTimer *retry_;
    QString error_;
};

} // namespace vorlane
