// The studio's process: puts the window, its menu bar and the application delegate together,
// then runs the event loop until the last window closes.

#include "host/app_delegate.h"
#include "host/main_flutter_window.h"

#include <QApplication>
#include <QMenuBar>

#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vorlane"));
    QApplication::setApplicationName(QStringLiteral("VorlaneStudio"));

    // Owned by nobody on purpose: the process ends without tearing the application down (the
    // phone gets no unlink line and held keys get no release, as when the system ends a program).
    auto *window = new vorlane::MainFlutterWindow;
    QMenu *applicationMenu = window->menuBar()->addMenu(QStringLiteral("Application"));
    applicationMenu->addAction(QStringLiteral("Quit"), QKeySequence::Quit, window, &QWidget::close);
    window->awakeFromNib();

    vorlane::AppDelegate delegate(window->menuBar());
    delegate.applicationWillFinishLaunching();
    window->show();

    std::exit(QApplication::exec());
}
