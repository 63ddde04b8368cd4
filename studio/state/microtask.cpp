#include "studio/state/microtask.h"

namespace vorlane {

void scheduleMicrotask(QObject *context, std::function<void()> task)
{
    // Queued calls are posted events, which the loop delivers in the order they were posted.
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

} // namespace vorlane
