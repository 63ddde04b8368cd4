/*
 * Lets a task run with nobody awaiting it by wrapping it in a coroutine that awaits it and logs
 * any exception that escapes as a warning naming what failed.
 */
#include "studio/state/detached_task.h"

#include "studio/state/state_logging.h"

#include <exception>

namespace vorlane {

namespace {

QCoro::Task<> awaitAndReport(QCoro::Task<> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(lcState).nospace() << "uncaught asynchronous error in " << what << ": " << error.what();
    } catch (...) {
        qCWarning(lcState).nospace() << "uncaught asynchronous error in " << what;
    }
}

} // namespace

void runDetached(QCoro::Task<> task, const char *what)
{
    // The wrapper catches everything, so its own unawaited task never fails.
    awaitAndReport(std::move(task), what);
}

} // namespace vorlane
