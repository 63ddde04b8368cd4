#pragma once

#include <QWidget>

class QPushButton;

namespace vorlane {

// The strip above the main area while the system blocks the studio's input events, with a button that asks
// the host to prompt the user for the permission.
class AccessibilityBanner : public QWidget {
    Q_OBJECT

public:
    // Must be created inside a provider scope.
    explicit AccessibilityBanner(QWidget *parent);

    QPushButton *grantButton() const { return grant_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *grant_;
};

} // namespace vorlane
