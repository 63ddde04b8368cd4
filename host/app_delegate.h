#pragma once

#include <QObject>
#include <QPointer>

class QMenuBar;

namespace vorlane {

// The application's delegate: names the first menu after the studio once launching is done, and
// ends the application when its last window closes.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static inline const QString applicationTitle = QStringLiteral("Vorlane Studio");

    explicit AppDelegate(QMenuBar *mainMenu, QObject *parent = nullptr);

    // Called when launching is about to finish: the title changes on the loop's next turn.
    void applicationWillFinishLaunching();

    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }

private:
    QPointer<QMenuBar> mainMenu_;
};

} // namespace vorlane
