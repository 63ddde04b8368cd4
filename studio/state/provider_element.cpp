/*
 * Disposes an element: its watches end, then each disposal hook runs with any failure logged, then
 * the subclass releases its instance.
 */
#include "studio/state/provider_element.h"

#include "studio/state/state_logging.h"

#include <exception>

namespace vorlane {

void ProviderElementBase::dispose()
{
    dependencies_.clear();
    // The hooks are moved out, so a hook that registers a new hook does not alter the list being
    // walked.
    auto hooks = std::move(disposeHooks_);
    disposeHooks_.clear();
    for (auto &hook : hooks) {
        // Every hook runs, even when one before it fails.
        try {
            hook();
        } catch (const std::exception &error) {
            qCWarning(lcState) << "a disposal hook failed:" << error.what();
        } catch (...) {
            qCWarning(lcState) << "a disposal hook failed";
        }
    }
    disposeInstance();
}

} // namespace vorlane
