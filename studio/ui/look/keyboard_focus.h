#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <limits>
#include <optional>

class QApplication;
class QFocusEvent;
class QFocusFrame;
class QKeyEvent;
class QWidget;

namespace vorlane {

// How the studio's controls answer the keyboard, in every window of the application (applyStudioTheme installs
// it once):
// - A control that the keyboard brought the focus to (Tab, Backtab, an arrow that moves the focus, a shortcut)
//   shows the focus mark: a ring in the theme's primary colour that follows the control's outline (focusOutline).
//   A control focused by a press of the pointer shows none, and a press anywhere in a window takes its mark away.
// - Enter and keypad Enter press a focused button (push and tool buttons, tiles, the pill, chips), as Space does,
//   once the user has put the focus on it, with the keyboard or the pointer. A button that only its window or code
//   focused, such as the first button of a question that has just opened, is not pressed by Enter until the user
//   moves the focus onto it, so Enter never answers a question by surprise.
// - A control that takes the focus is scrolled into sight in every scrolling area it lies in, with some room around
//   it (for its mark and a field's caption), unless the pointer focused it (the press would miss a control that
//   moves away under it) or the focus only comes back to it (its window active again, a popup closed). A control
//   taller or wider than the area shows its start.
// - The mark follows its control when a scrolling area moves it, and shows again when the area brings back into
//   sight a control that was out of sight when the mark came.
// A control that lost the focus to another window, a popup or code keeps how it had been focused for when the
// focus comes back to it; one the user left for another control forgets it.
class KeyboardFocus : public QObject {
    Q_OBJECT

public:
    // Installs the rules on the application; installing them again does nothing.
    static void install(QApplication &app);

    // Whether the control has the focus and shows the mark (the keyboard brought the focus there, and the mark is
    // in sight).
    static bool showsMark(const QWidget *control);

    // Puts the focus on control after an action of the user's took it from where it was (a panel closed, a step
    // added): like a control Tab reached, it shows the mark and takes Enter when the user acted with the
    // keyboard; after the pointer it shows none and takes no Enter until the user moves onto it.
    static void giveFocus(QWidget *control);
    // Puts the focus on control as it was on the control whose place it takes: with the mark, as Tab gives it, when
    // byKeyboard, else as a press of the pointer gives it, without. Enter presses it either way.
    static void giveFocusAsBefore(QWidget *control, bool byKeyboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Origin { none, keyboard, pointer };

    explicit KeyboardFocus(QObject *parent);

    static Origin originOf(const QWidget *control);
    static void setOrigin(QWidget *control, Origin origin);
    void focusIn(QWidget *control, const QFocusEvent &event);
    void focusOut(QWidget *control, const QFocusEvent &event);
    void pointerPressed(QWidget *target);
    bool pressWithEnter(QWidget *control, const QKeyEvent &event);
    void showMark(QWidget *control);
    void hideMark();

    QPointer<QFocusFrame> mark_;
};

// Where the focus mark lies around a control: the rectangle of its outline, in its own coordinates, the radius of
// the outline's corners (round ends when it is half the outline's height or more), and whether the mark lies inside
// the outline instead of around it.
struct FocusOutline {
    QRectF rect;
    qreal radius = 0;
    bool inside = false;
};

// How the focus mark shows on a control: around its outline (the default), inside it (an entry of a list, whose
// neighbours touch it), or not at all, the control showing its focus itself.
enum class FocusMark { around, inside, own };

// A radius that gives an outline round ends.
inline constexpr qreal roundEnds = std::numeric_limits<qreal>::max();

// Names the outline that the mark follows on a control of its own drawing: its rectangle less inset, with corners
// of radius.
void setFocusMark(QWidget *control, FocusMark mark, qreal radius = 0, QMargins inset = {});

// The outline of a control as setFocusMark names it, or by its kind: a push button's and a tool button's corners
// (the sheet's for every one of them), a slider's round ends, the whole rectangle of any other control. None for a
// control that shows its focus itself: a text field or a drop-down (its underline), a list (its current row), and
// one that setFocusMark says does.
std::optional<FocusOutline> focusOutline(const QWidget *control);

} // namespace vorlane
