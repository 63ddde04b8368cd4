#pragma once

#include <QObject>

#include <functional>

namespace vorlane {

// Runs the task on a later turn of the event loop, after the tasks scheduled before it, unless
// the context object is destroyed first. Start-up work is ordered by this queue.
void scheduleMicrotask(QObject *context, std::function<void()> task);

} // namespace vorlane
