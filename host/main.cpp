// The studio's process: puts the window, its menu bar and the application delegate together,
// then runs the event loop until the last window closes, Quit is chosen or the system asks the
// program to end.

#include "host/app_delegate.h"
#include "host/injector/injector_plugin.h"
#include "host/main_flutter_window.h"
#include "host/quit_signals.h"

#include <QApplication>
#include <QMenuBar>

#include <csignal>
#include <cstdlib>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vorlane"));
    QApplication::setApplicationName(QStringLiteral("VorlaneStudio"));
    const vorlane::QuitSignals quitSignals({SIGTERM, SIGINT});

    // Owned by nobody on purpose: the process ends without tearing the application down (the
    // phone gets no unlink line, as when the system ends a program).
    auto *window = new vorlane::MainFlutterWindow;
    QMenu *applicationMenu = window->menuBar()->addMenu(QStringLiteral("Application"));
    applicationMenu->addAction(QStringLiteral("Quit"), QKeySequence::Quit, window, &QWidget::close);
    window->awakeFromNib();

    vorlane::AppDelegate delegate(window->menuBar());
    delegate.applicationWillFinishLaunching();
    window->show();

    const int status = QApplication::exec();
    // The one thing done at quit: a key or button that the phone holds must not stay down (and
    // repeat) in the applications after the studio has gone.
    window->injectorPlugin()->releaseHeldInput();
    std::exit(status);
}
