/*
 * Wires a widget to a provider container and batches its rebuilds. Watch callbacks reach the
 * Holder, which is parented to the owner, and the Holder runs the rebuild function once on a later
 * turn.
 */
#include "studio/state/widget_ref.h"

#include "studio/state/microtask.h"
#include "studio/state/provider_scope.h"

#include <QWidget>

namespace vorlane {

WidgetRef::WidgetRef(QWidget *owner, std::function<void()> rebuild)
    : WidgetRef(ProviderScope::containerOf(owner), owner, std::move(rebuild))
{
}

WidgetRef::WidgetRef(ProviderContainer &container, QObject *owner, std::function<void()> rebuild)
    : container_(&container)
    , holder_(new Holder(owner, std::move(rebuild)))
{
}

void WidgetRef::Holder::scheduleRebuild()
{
    if (rebuildPending || !rebuild)
        return;
    // Set before scheduling, so further changes in the same turn return early and add no second
    // rebuild.
    rebuildPending = true;
    scheduleMicrotask(this, [this] {
        // Cleared before rebuilding, so a change made during the rebuild schedules another one.
        rebuildPending = false;
        rebuild();
    });
}

} // namespace vorlane
