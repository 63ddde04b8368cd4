#pragma once

#include <QCoroTask>

namespace vorlane {

// Lets a task run to its end with nobody awaiting it. A failure is written to the log as an
// uncaught asynchronous error, naming what failed; nothing else happens.
void runDetached(QCoro::Task<> task, const char *what);

} // namespace vorlane
