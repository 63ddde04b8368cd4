#pragma once

#include "studio/state/widget_ref.h"

#include <QWidget>

class QLabel;

namespace vorlane {

// The home screen: for now the link state and the state of the layer list. At its creation it
// takes part in the start-up: its first build listens to the link state (which starts the phone
// link), watches the layer list and the accessibility permission, and it asks for the layer list
// right after the first build.
class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(QWidget *parent);

    QString linkText() const;
    QString layersText() const;

private:
    void initState();
    void build();
    void refresh();

    WidgetRef ref_;
    QLabel *linkLabel_ = nullptr;
    QLabel *layersLabel_ = nullptr;
};

} // namespace vorlane
