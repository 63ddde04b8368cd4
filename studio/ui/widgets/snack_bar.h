#pragma once

#include <QWidget>

#include <chrono>

class QLabel;

namespace vorlane {

// A short message along the bottom of a page that goes away by itself. A new message on the same page replaces
// the one showing.
class SnackBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // Shows message at the bottom of page for duration; the bar belongs to page and deletes itself.
    static SnackBar *showMessage(QWidget *page, const QString &message,
                                 std::chrono::milliseconds duration = defaultDuration);

    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *page, const QString &message);
    void placeOnPage();

    QLabel *label;
};

} // namespace vorlane
