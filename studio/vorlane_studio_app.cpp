#include "studio/vorlane_studio_app.h"

#include "studio/state/detached_task.h"
#include "studio/state/microtask.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/home/app_shell.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/widgets/page_navigator.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vorlane {

VorlaneStudioApp::VorlaneStudioApp(QWidget *parent)
    : QWidget(parent)
    , ref_(this)
{
    initState();
    build();
}

void VorlaneStudioApp::initState()
{
    // After the whole first tree is built, before anything is drawn.
    scheduleMicrotask(this, [this] { startServices(); });
}

void VorlaneStudioApp::build()
{
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        applyStudioTheme(*application);
    window()->setWindowTitle(title);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    home_ = new AppShell(this);
    navigator_ = new PageNavigator(home_, this);
    layout->addWidget(navigator_);
}

void VorlaneStudioApp::startServices()
{
    // The home screen normally created the link controller already; if not, this does, and with
    // it the link server starts.
    ref_.read(connectionProvider);
    const std::shared_ptr<KeyInjectorService> &injector = ref_.read(injectorProvider);
    runDetached(injector->start(), "the key receiver's start");
}

} // namespace vorlane
