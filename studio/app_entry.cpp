/*
 * Fills a view with the root provider scope and the root widget, letting the set-up function reach
 * the container first.
 */
#include "studio/app_entry.h"

#include "studio/state/provider_scope.h"
#include "studio/vorlane_studio_app.h"

#include <QLayout>
#include <QVBoxLayout>

namespace vorlane {

ProviderScope *runApp(QWidget *view, const std::function<void(ProviderContainer &)> &setUp)
{
    auto *layout = view->layout();
    // An existing layout is reused; a new one gets no margins or spacing.
    if (!layout) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto *scope = new ProviderScope(view);
    layout->addWidget(scope);
    if (setUp)
        setUp(scope->container());
    scope->setChild(new VorlaneStudioApp(scope));
    return scope;
}

} // namespace vorlane
