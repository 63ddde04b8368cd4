#include "host/quit_signals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorlane {

namespace {

Q_LOGGING_CATEGORY(lcHost, "vorlane.host")

// The two ends of the socket pair: the handler writes to the first, the loop reads the second. Neither blocks.
int signalSocket[2] = {-1, -1};

} // namespace

QuitSignals::QuitSignals(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0) {
        qCWarning(lcHost) << "no socket for quit signals: a signal ends the program without its quit path";
        return;
    }
    // Set one by one rather than as flags of socketpair(), which macOS does not take.
    for (const int end : signalSocket) {
        ::fcntl(end, F_SETFD, ::fcntl(end, F_GETFD) | FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    notifier_ = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::quit);

    struct sigaction action = {};
    action.sa_handler = &QuitSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : signalNumbers)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (signalSocket[0] >= 0) {
        ::close(signalSocket[0]);
        ::close(signalSocket[1]);
        signalSocket[0] = signalSocket[1] = -1;
    }
}

void QuitSignals::onSignal(int)
{
    // The code that the signal interrupted may be about to read errno.
    const int interruptedErrno = errno;
    const char byte = 1;
    // The socket does not block: when it is full, the bytes already in it quit the loop all the same.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[0], &byte, 1);
    errno = interruptedErrno;
}

void QuitSignals::quit()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(signalSocket[1], &byte, 1);
    QCoreApplication::quit();
}

} // namespace vorlane
