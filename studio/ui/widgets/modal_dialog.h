#pragma once

#include "studio/ui/look/theme.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vorlane {

// The studio's question: a rounded card with a title, a content widget and a row of action buttons, centred over
// a scrim that dims the window it is asked in. It is a layer inside that window, not a window of its own: what
// shows behind it is always the window as it is now, and it covers the window however the window is moved or
// resized. While it is open the window behind takes no input: the pointer meets the scrim, the keyboard focus stays
// in the card (Tab goes round its controls) and the window's shortcuts are held back. It opens with the focus on
// no button, so that Enter presses one only once the user has moved onto it. A press on the scrim or Escape closes
// it with no answer (Rejected); nothing else of that press's click (its release, the second click of a double-click)
// reaches what lies behind. Subclasses and callers finish it with done(), accept() or reject(); ask() opens it and
// awaits how it finished.
class ModalDialog : public QWidget {
    Q_OBJECT

public:
    enum DialogCode { Rejected, Accepted };

    // Shows over parent's window; it belongs to parent and goes when parent goes.
    explicit ModalDialog(QWidget *parent);

    void setTitle(const QString &title);
    QString title() const;
    // Puts content under the title; the dialog takes ownership.
    void setContent(QWidget *content);
    // Appends a button to the action row (right-aligned, in the order added). Enter in a text field of the
    // content never presses it.
    QPushButton *addAction(ButtonKind kind, const QString &text);

    // Shows the question over its window and returns at once; finished() tells how it ended.
    void open();
    // The code it last finished with; Rejected before that.
    int result() const { return result_; }

    // Opens the dialog and waits, without a nested event loop, until it finishes. Answers the code it finished with
    // (Accepted, Rejected, or what done() was given), or none when it was destroyed first (with its parent, say).
    // The waiter resumes on a later turn of the event loop; the dialog, made with new, is deleted on a turn after
    // that, so that code right after the await may still read it through a QPointer. An asker that may be gone by
    // the answer takes it with QCoro::connect(task, asker, ...) or checks its own QPointer after the await.
    QCoro::Task<std::optional<int>> ask();

    // The card, in the dialog's coordinates; a press outside it dismisses the dialog.
    QRect cardGeometry() const;

    void setVisible(bool visible) override;

public slots:
    // Closes the question, gives the focus back to where it was in the window, and emits accepted() or rejected()
    // for those two codes, then finished(code).
    virtual void done(int code);
    void accept() { done(Accepted); }
    void reject() { done(Rejected); }

signals:
    void finished(int result);
    void accepted();
    void rejected();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void coverWindow();
    // The controls in the card that Tab stops at, in the window's focus order.
    QList<QWidget *> tabStops() const;
    void keepFocusInside(QWidget *now);

    QWidget *card;
    QLabel *titleLabel;
    QVBoxLayout *contentLayout;
    QHBoxLayout *actionLayout;
    int result_ = Rejected;
    // Where the focus was in the window when the question opened; it goes back there when it closes.
    QPointer<QWidget> focusBefore;
};

} // namespace vorlane
