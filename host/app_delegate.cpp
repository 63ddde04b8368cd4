/*
 * Sets QApplication to quit on the last window's close as the delegate is built. It also renames
 * the first menu-bar entry to the studio title.
 */
#include "host/app_delegate.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

namespace vorlane {

AppDelegate::AppDelegate(QMenuBar *mainMenu, QObject *parent)
    : QObject(parent)
    , mainMenu_(mainMenu)
{
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

void AppDelegate::applicationWillFinishLaunching()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The QPointer is null once the menu bar is gone.
            if (!mainMenu_)
                return;
            const QList<QAction *> menus = mainMenu_->actions();
            if (!menus.isEmpty())
                menus.first()->setText(applicationTitle);
        },
        Qt::QueuedConnection);
}

} // namespace vorlane
