// The program's requests to end by signal: the handler only hands a byte to the event loop, and it
// must neither block nor disturb the code that the signal interrupted, however many signals come
// while the loop is busy.
#include "host/quit_signals.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace vorlane {
namespace {

using namespace std::chrono_literals;

TEST(QuitSignalsTest, SignalsWhileTheLoopIsBusyNeitherBlockNorChangeErrno)
{
    struct sigaction before = {};
    ::sigaction(SIGUSR1, nullptr, &before);
    std::atomic<bool> done = false;
    std::atomic<int> errnoChanges = 0;
    {
        const QuitSignals quitSignals({SIGUSR1});
        // Far more signals than the loop's socket holds bytes, and nothing reads them meanwhile. The
        // signals go to the thread that raises them.
        std::thread raiser([&] {
            for (int i = 0; i < 5000; ++i) {
                errno = EDOM;
                std::raise(SIGUSR1);
                if (errno != EDOM)
                    ++errnoChanges;
            }
            done = true;
        });
        const QDeadlineTimer deadline(10s);
        while (!done && !deadline.hasExpired())
            std::this_thread::sleep_for(10ms);
        if (!done) {
            // Stuck in the handler for good: the test has failed, and the thread can only be left behind.
            raiser.detach();
            FAIL() << "the signal handler blocked";
        }
        raiser.join();
    }
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(errnoChanges, 0) << "the signal handler changed errno";
}

} // namespace
} // namespace vorlane
