#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace vorlane {

// Turns the system's requests to end the program (SIGTERM, and SIGINT from a terminal) into an
// ordinary quit of the event loop, so that the program's quit path runs as when its window closes.
// A signal handler may do almost nothing, so it only writes a byte to a socket that the event
// loop watches.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers for the signals; one object per process.
    explicit QuitSignals(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

private:
    static void onSignal(int signal);
    void quit();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace vorlane
