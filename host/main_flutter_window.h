#pragma once

#include <QMainWindow>
#include <QSettings>
#include <QString>

#include <memory>

class QWidget;

namespace vorlane {

class InjectorPlugin;

// The studio's one window. Its set-up makes the view in which the application runs, sizes and
// centres the window, registers the platform services that the application calls, remembers its
// frame under a name, and a moment later centres it at its standard size whatever was remembered.
class MainFlutterWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 900;
    static constexpr int minimumHeight = 560;
    static constexpr int contentWidth = 1100;
    static constexpr int contentHeight = 700;
    static constexpr int recentreDelayMs = 300;
    static inline const QString frameAutosaveName = QStringLiteral("VorlaneStudioMain");

    explicit MainFlutterWindow(QWidget *parent = nullptr);

    // Called once, when the interface has been put together (the menu bar exists by then).
    void awakeFromNib();

    // The view in which the application's entry point runs.
    QWidget *appView() const { return appView_; }

    // The injector plug-in registered at set-up; none before.
    const std::shared_ptr<InjectorPlugin> &injectorPlugin() const { return injectorPlugin_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setFrameAutosaveName(const QString &name);
    void saveFrame();
    void recentre();

    QWidget *appView_ = nullptr;
    std::shared_ptr<InjectorPlugin> injectorPlugin_;
    QString autosaveName_;
    // Writes reach the disk in batches while the loop runs, and at once when the window closes.
    QSettings settings_;
};

} // namespace vorlane
