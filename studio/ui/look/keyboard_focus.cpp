#include "studio/ui/look/keyboard_focus.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace vorlane {

namespace {

// The dynamic properties that keep what the rules know of a control.
constexpr auto originProperty = "vorlaneFocusOrigin";
constexpr auto markProperty = "vorlaneFocusMark";
constexpr auto radiusProperty = "vorlaneFocusMarkRadius";
constexpr auto insetProperty = "vorlaneFocusMarkInset";

QPointer<KeyboardFocus> installed; // by the application, which owns it

// The room kept in sight around a control scrolled into sight: its mark, a field's caption above it, and some of
// what lies around it, as much as Qt's scrolling areas keep when Tab moves within them.
constexpr int sightMargin = 50;
static_assert(sightMargin > focusMarkOutset);

// The mark: a ring drawn over the control's window (or the scrolling area it lies in) by a focus frame that follows
// the control, focusMarkOutset around it (the style gives the frame that margin).
class FocusMarkFrame : public QFocusFrame {
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QWidget *control = widget();
        const std::optional<FocusOutline> outline = control ? focusOutline(control) : std::nullopt;
        if (!outline)
            return;
        const qreal half = focusMarkWidth / 2.0;
        QRectF rect = outline->rect.translated(focusMarkOutset, focusMarkOutset);
        qreal radius = std::min({outline->radius, rect.width() / 2, rect.height() / 2});
        // The ring's pen runs along its middle.
        const qreal shift = outline->inside ? -half : focusMarkGap + half;
        rect.adjust(-shift, -shift, shift, shift);
        radius = std::max<qreal>(0, radius + shift);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(argbColor(darkScheme.primary), focusMarkWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect, radius, radius);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The focus frame moves along with the control, and with the parents it watches up to the scrolling
        // area's viewport, but it only hides or shows as the mark is put on a control: one that a scrolling area
        // brings back into sight would stay without a mark.
        const bool filtered = QFocusFrame::eventFilter(watched, event);
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && widget() && widget()->isVisible()
            && parentWidget())
            setVisible(parentWidget()->rect().intersects(geometry()));
        return filtered;
    }
};

// Lays out now what waits to be laid out between the control and the area's content, so that the control's place
// in it is known: a control made just before it takes the focus (a new step, say) is placed only when the event
// loop gets round to it. Each layout from the control's up gives its new size to the one above it; the area then
// gives the content its new size, which places everything in it.
void layOutNow(QScrollArea *area, QWidget *control)
{
    for (QWidget *widget = control; widget && widget != area->viewport(); widget = widget->parentWidget()) {
        if (QLayout *layout = widget->layout())
            layout->activate();
    }
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(area, &request);
}

// Scrolls every scrolling area that the control lies in, the innermost first, as little as brings the control with
// the room around it into sight; a control larger than the area shows its top and leading edge.
void scrollIntoSight(QWidget *control)
{
    for (QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(parent);
        QWidget *content = area ? area->widget() : nullptr;
        if (!content || !content->isAncestorOf(control))
            continue;
        layOutNow(area, control);
        QRect sight = QRect(control->mapTo(content, QPoint(0, 0)), control->size())
                          .adjusted(-sightMargin, -sightMargin, sightMargin, sightMargin);
        sight.setSize(sight.size().boundedTo(area->viewport()->size()));
        area->ensureVisible(sight.center().x(), sight.center().y(), sight.width() / 2, sight.height() / 2);
    }
}

} // namespace

void setFocusMark(QWidget *control, FocusMark mark, qreal radius, QMargins inset)
{
    control->setProperty(markProperty, static_cast<int>(mark));
    control->setProperty(radiusProperty, radius);
    control->setProperty(insetProperty, QVariant::fromValue(inset));
}

std::optional<FocusOutline> focusOutline(const QWidget *control)
{
    const QVariant mark = control->property(markProperty);
    if (mark.isValid()) {
        if (mark.toInt() == static_cast<int>(FocusMark::own))
            return std::nullopt;
        const QMargins inset = control->property(insetProperty).value<QMargins>();
        return FocusOutline{QRectF(control->rect().marginsRemoved(inset)), control->property(radiusProperty).toReal(),
                            mark.toInt() == static_cast<int>(FocusMark::inside)};
    }
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control)
        || qobject_cast<const QTextEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control)
        || qobject_cast<const QComboBox *>(control) || qobject_cast<const QAbstractItemView *>(control))
        return std::nullopt;
    const QRectF rect(control->rect());
    if (qobject_cast<const QPushButton *>(control))
        return FocusOutline{rect, buttonRadius, false};
    if (qobject_cast<const QSlider *>(control))
        return FocusOutline{rect, roundEnds, false};
    if (qobject_cast<const QToolButton *>(control))
        return FocusOutline{rect, toolButtonRadius, false};
    return FocusOutline{rect, 0, false};
}

KeyboardFocus::KeyboardFocus(QObject *parent)
    : QObject(parent)
{
}

void KeyboardFocus::install(QApplication &app)
{
    if (installed)
        return;
    installed = new KeyboardFocus(&app);
    app.installEventFilter(installed);
}

KeyboardFocus::Origin KeyboardFocus::originOf(const QWidget *control)
{
    return static_cast<Origin>(control->property(originProperty).toInt());
}

void KeyboardFocus::setOrigin(QWidget *control, Origin origin)
{
    control->setProperty(originProperty, static_cast<int>(origin));
}

bool KeyboardFocus::showsMark(const QWidget *control)
{
    return control && installed && installed->mark_ && installed->mark_->widget() == control
           && installed->mark_->isVisible() && control->hasFocus();
}

void KeyboardFocus::giveFocus(QWidget *control)
{
    // As Qt moves the focus on from a control hidden or disabled: whether the keyboard made the last move in the
    // window decides (focusIn).
    control->setFocus(Qt::TabFocusReason);
}

void KeyboardFocus::giveFocusAsBefore(QWidget *control, bool byKeyboard)
{
    if (byKeyboard) {
        control->window()->setAttribute(Qt::WA_KeyboardFocusChange); // as Tab marks the window (focusIn)
        control->setFocus(Qt::TabFocusReason);
    } else {
        control->setFocus(Qt::MouseFocusReason);
    }
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        focusIn(widget, static_cast<const QFocusEvent &>(*event));
        break;
    case QEvent::FocusOut:
        focusOut(widget, static_cast<const QFocusEvent &>(*event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pointerPressed(widget);
        break;
    case QEvent::KeyPress:
        return pressWithEnter(widget, static_cast<const QKeyEvent &>(*event));
    default:
        break;
    }
    return false;
}

void KeyboardFocus::focusIn(QWidget *control, const QFocusEvent &event)
{
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        // Qt marks the window when the keyboard moves the focus; a move for another cause (the focused control
        // hidden, say) comes with the same reason but no mark.
        setOrigin(control, control->window()->testAttribute(Qt::WA_KeyboardFocusChange) ? Origin::keyboard
                                                                                           : Origin::none);
        break;
    case Qt::MouseFocusReason:
        setOrigin(control, Origin::pointer);
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::OtherFocusReason:
        break; // back to a control that had it, as it had it; a control that never had it has no origin
    default:
        setOrigin(control, Origin::none);
        break;
    }
    switch (event.reason()) {
    case Qt::MouseFocusReason: // the press would miss a control moved away under it
    case Qt::ActiveWindowFocusReason: // back where it was: the user may have scrolled away from it since
    case Qt::PopupFocusReason:
        break;
    default:
        scrollIntoSight(control);
        break;
    }
    if (originOf(control) == Origin::keyboard)
        showMark(control);
    else
        hideMark();
}

void KeyboardFocus::focusOut(QWidget *control, const QFocusEvent &event)
{
    switch (event.reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MouseFocusReason:
        setOrigin(control, Origin::none); // the user went elsewhere
        break;
    default:
        break;
    }
    hideMark();
}

void KeyboardFocus::pointerPressed(QWidget *target)
{
    QWidget *window = target->window();
    // From now on the window's focus moves by the pointer until the keyboard moves it again.
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QWidget *focused = window->focusWidget();
    if (focused && originOf(focused) == Origin::keyboard) {
        setOrigin(focused, Origin::pointer);
        hideMark();
    }
}

bool KeyboardFocus::pressWithEnter(QWidget *control, const QKeyEvent &event)
{
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button || !button->hasFocus() || (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || originOf(button) == Origin::none)
        return false;
    if (!event.isAutoRepeat() && button->isEnabled())
        button->animateClick();
    return true;
}

void KeyboardFocus::showMark(QWidget *control)
{
    if (!focusOutline(control)) {
        hideMark();
        return;
    }
    if (!mark_)
        mark_ = new FocusMarkFrame(control->window());
    mark_->setWidget(control);
    mark_->update();
}

void KeyboardFocus::hideMark()
{
    if (mark_)
        mark_->setWidget(nullptr);
}

} // namespace vorlane
