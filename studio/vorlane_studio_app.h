#pragma once

#include "studio/state/widget_ref.h"

#include <QString>
#include <QWidget>

namespace vorlane {

class PageNavigator;

// The root widget of the application: the studio's title and dark theme around the home screen.
// As soon as the first widget tree exists it starts the two long-lived services, the phone link
// (through the link-state controller) and the key receiver. It must be created inside a provider
// scope.
class VorlaneStudioApp : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Vorlane Studio");

    explicit VorlaneStudioApp(QWidget *parent);

    QWidget *home() const { return home_; }
    // The window's pages: the home screen, and the pages opened over it.
    PageNavigator *navigator() const { return navigator_; }

private:
    void initState();
    void build();
    void startServices();

    WidgetRef ref_;
    QWidget *home_ = nullptr;
    PageNavigator *navigator_ = nullptr;
};

} // namespace vorlane
