#pragma once

#include "studio/ui/look/theme.h"

#include <QCoroTask>
#include <QDialog>
#include <QPixmap>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorlane {

// The studio's modal dialog: a rounded card with a title, a content widget and a row of action buttons,
// centred over a dimmed copy of the window it belongs to. A press on the dimmed area or Escape closes it with
// no answer (rejected). Subclasses and callers finish it with done(), accept() or reject(); ask() opens it and
// awaits how it finished.
class ModalDialog : public QDialog {
    Q_OBJECT

public:
    explicit ModalDialog(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // Puts content under the title; the dialog takes ownership.
    void setContent(QWidget *content);
    // Appends a button to the action row (right-aligned, in the order added). Enter in a text field of the
    // content never presses it.
    QPushButton *addAction(ButtonKind kind, const QString &text);

    // Opens the dialog over its window (window-modal) and waits, without a nested event loop, until it finishes.
    // Answers the code it finished with (Accepted, Rejected, or what done() was given), or none when it was destroyed
    // first (with its parent, say). The waiter resumes on a later turn of the event loop; the dialog, made with new,
    // is deleted on a turn after that, so that code right after the await may still read it through a QPointer. An
    // asker that may be gone by the answer takes it with QCoro::connect(task, asker, ...) or checks its own QPointer
    // after the await.
    QCoro::Task<std::optional<int>> ask();

    // The card, in the dialog's coordinates; a press outside it dismisses the dialog.
    QRect cardGeometry() const;

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void coverHostWindow();

    QWidget *card;
    // The host window as it looked when the dialog opened, drawn under the scrim so that the dialog does not
    // depend on the window system blending translucent windows.
    QPixmap backdrop;
    QPoint backdropOffset;
    QLabel *titleLabel;
    QVBoxLayout *contentLayout;
    QHBoxLayout *actionLayout;
};

} // namespace vorlane
