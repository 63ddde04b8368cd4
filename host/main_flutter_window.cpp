#include "host/main_flutter_window.h"

#include "host/injector/injector_plugin.h"
#include "studio/app_entry.h"
#include "studio/platform/application_support_directory.h"
#include "studio/platform/method_channel.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace vorlane {

namespace {
// Registered for the whole run; it must outlive every use.
const StandardApplicationSupportDirectory applicationSupportDirectory;
} // namespace

MainFlutterWindow::MainFlutterWindow(QWidget *parent)
    : QMainWindow(parent)
{
}

void MainFlutterWindow::awakeFromNib()
{
    // The view starts the application on the loop's next turn, once the window is set up and the
    // services it calls are registered.
    appView_ = new QWidget;
    appView_->setObjectName(QStringLiteral("AppView"));
    QWidget *view = appView_;
    QMetaObject::invokeMethod(view, [view] { runApp(view); }, Qt::QueuedConnection);

    const QRect frame = geometry();
    setCentralWidget(appView_);
    setGeometry(frame);
    setMinimumSize(minimumWidth, minimumHeight);
    resize(contentWidth, contentHeight);
    if (QScreen *screen = this->screen()) {
        QRect centred = frameGeometry();
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }

    ApplicationSupportDirectory::registerService(&applicationSupportDirectory);
    injectorPlugin_ = InjectorPlugin::registerWith(ChannelMessenger::instance());

    setFrameAutosaveName(frameAutosaveName);

    // A remembered frame does not outlive the launch.
    QTimer::singleShot(recentreDelayMs, this, &MainFlutterWindow::recentre);
}

void MainFlutterWindow::setFrameAutosaveName(const QString &name)
{
    autosaveName_ = name;
    const QByteArray saved = settings_.value(name).toByteArray();
    if (!saved.isEmpty())
        restoreGeometry(saved);
    saveFrame();
}

void MainFlutterWindow::saveFrame()
{
    if (!autosaveName_.isEmpty())
        settings_.setValue(autosaveName_, saveGeometry());
}

void MainFlutterWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    saveFrame();
    // The process ends right after the last window closes, without tearing anything down.
    settings_.sync();
}

void MainFlutterWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void MainFlutterWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Without a window manager nothing holds the window to its minimum size, so hold it here.
    const QSize bounded = event->size().expandedTo(minimumSize());
    if (bounded != event->size())
        QMetaObject::invokeMethod(this, [this] { resize(size().expandedTo(minimumSize())); }, Qt::QueuedConnection);
    saveFrame();
}

void MainFlutterWindow::recentre()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    const QRectF visible = screens.first()->availableGeometry();
    const int x = qRound(visible.center().x() - contentWidth / 2.0);
    const int y = qRound(visible.center().y() - contentHeight / 2.0);

    // The whole frame, title bar and borders included, becomes the standard size: the client area
    // is smaller by the frame's margins.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const int left = inner.left() - outer.left();
    const int top = inner.top() - outer.top();
    const int right = outer.right() - inner.right();
    const int bottom = outer.bottom() - inner.bottom();
    setGeometry(x + left, y + top, contentWidth - left - right, contentHeight - top - bottom);
}

} // namespace vorlane
