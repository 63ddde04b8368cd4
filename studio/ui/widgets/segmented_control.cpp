/*
 * Draws a row of equal-width segments inside one rounded outline and lets the mouse and the arrow
 * keys choose one. Every change of choice goes through select, which repaints, announces the
 * chosen item and emits currentValueChanged. The pressed and hovered indices serve only the state
 * layers when painting. A click selects only when its press and release land in the same segment.
 */
#include "studio/ui/widgets/segmented_control.h"

#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vorlane {

namespace {

// These are the check mark's side, its gap to the label, and the padding on each side of a label.
// widestSegment counts all three for every segment, so the width does not depend on which segment
// is selected.
constexpr qreal checkSize = 18;
constexpr qreal checkGap = 8;
constexpr qreal segmentPadding = 12;

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFocusMark(this, FocusMark::around, roundEnds);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFont(studioFont(TextRole::labelLarge));
}

void SegmentedControl::addSegment(const QString &value, const QString &label)
{
    segments.push_back(Segment{value, label});
    updateGeometry();
    // While nothing is selected, the segment just added (index 0) is selected and emits
    // currentValueChanged; later additions only repaint.
    if (current < 0)
        select(0);
    else
        update();
}

QString SegmentedControl::currentValue() const
{
    return current < 0 ? QString() : segments[static_cast<std::size_t>(current)].value;
}

// An unknown value leaves the selection as it is; with duplicate values the first match wins.
void SegmentedControl::setCurrentValue(const QString &value)
{
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].value == value) {
            select(static_cast<int>(i));
            return;
        }
    }
}

void SegmentedControl::select(int index)
{
    // Reselecting the current index, or stepping past either end, is ignored. This stops the arrow
    // keys at the first and last segment, and with no segments both keys do nothing.
    if (index == current || index < 0 || index >= count())
        return;
    current = index;
    update();
    announceChosenItem(this, index);
    if (hasFocus())
        announceFocusedItem(this, index);
    emit currentValueChanged(segments[static_cast<std::size_t>(index)].value);
}

QString SegmentedControl::accessibleItemName(int index) const
{
    return index >= 0 && index < count() ? segments[static_cast<std::size_t>(index)].label : QString();
}

QRectF SegmentedControl::segmentRect(int index) const
{
    if (segments.empty())
        return {};
    // The width is split evenly without rounding, e.g. 301 px over 3 segments gives about 100.33
    // px each, so segments can start at fractional x.
    const qreal segmentWidth = qreal(width()) / count();
    return QRectF(index * segmentWidth, 0, segmentWidth, height());
}

int SegmentedControl::segmentAt(const QPointF &point) const
{
    for (int i = 0; i < count(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    return -1;
}

int SegmentedControl::widestSegment() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const Segment &segment : segments)
        widest = std::max(widest, metrics.horizontalAdvance(segment.label));
    // For example, a widest label of 40.3 px gives ceil(40.3 + 18 + 8 + 24) = 91.
    return static_cast<int>(std::ceil(widest + checkSize + checkGap + 2 * segmentPadding));
}

QSize SegmentedControl::sizeHint() const
{
    return QSize(widestSegment() * std::max(1, count()), controlHeight);
}

QSize SegmentedControl::minimumSizeHint() const
{
    // In a narrow column the segments give up their padding before a label is cut.
    const int segmentPaddings = static_cast<int>(2 * segmentPadding);
    // For example, with a widest segment of 91 and three segments, sizeHint is 273 wide and the
    // minimum is (91 - 24) * 3 = 201.
    return QSize((widestSegment() - segmentPaddings) * std::max(1, count()), controlHeight);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = outline.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(outline, radius, radius);
    const bool enabled = isEnabled();

    painter.save();
    // Fills are clipped to the rounded shape so that the end segments follow the round ends.
    painter.setClipPath(shape);
    for (int i = 0; i < count(); ++i) {
        const QRectF area = segmentRect(i);
        if (i == current)
            painter.fillRect(area, argbColor(darkScheme.secondaryContainer));
        // The state layer is laid over the selected fill, so a hovered selected segment shows
        // both.
        if (enabled && (i == pressed || i == hovered))
            painter.fillRect(area, argbColor(withOpacity(darkScheme.onSurface,
                                                         i == pressed ? pressedStateOpacity : hoverStateOpacity)));
    }
    painter.restore();

    const QColor line = argbColor(enabled ? darkScheme.outline : withOpacity(darkScheme.onSurface, 0.12));
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    for (int i = 1; i < count(); ++i) {
        const qreal x = segmentRect(i).left();
        painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
    }

    const QFontMetricsF metrics(font());
    painter.setFont(font());
    for (int i = 0; i < count(); ++i) {
        const QRectF area = segmentRect(i);
        const bool selected = i == current;
        QRgb content = selected ? darkScheme.onSecondaryContainer : darkScheme.onSurface;
        if (!enabled)
            content = withOpacity(darkScheme.onSurface, disabledContentOpacity);
        const QString &label = segments[static_cast<std::size_t>(i)].label;
        // The label is capped at the segment less both paddings and elided to that width. The
        // content, with the check before it when selected, is then centred in the segment.
        const qreal labelWidth = std::min(metrics.horizontalAdvance(label), area.width() - 2 * segmentPadding);
        const qreal contentWidth = labelWidth + (selected ? checkSize + checkGap : 0);
        qreal x = area.center().x() - contentWidth / 2;
        if (selected) {
            paintIcon(painter, QRectF(x, area.center().y() - checkSize / 2, checkSize, checkSize),
                      materialIcon(glyphs::check), checkSize, argbColor(content));
            x += checkSize + checkGap;
        }
        painter.setPen(argbColor(content));
        const QRectF textBox(x, area.top(), labelWidth, area.height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(label, Qt::ElideRight, textBox.width()));
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Remembered so that the release can require the same segment; a press outside every segment
    // stores -1.
    pressed = segmentAt(event->position());
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int released = segmentAt(event->position());
    // Cleared on every left release, so dragging off a segment before releasing cancels without
    // selecting.
    const int wasPressed = std::exchange(pressed, -1);
    update();
    if (released >= 0 && released == wasPressed)
        select(released);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    const int over = segmentAt(event->position());
    if (over != hovered) {
        hovered = over;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void SegmentedControl::leaveEvent(QEvent *event)
{
    hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        select(current - 1);
        break;
    case Qt::Key_Right:
        select(current + 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SegmentedControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Gaining focus announces the selected item; select announces it as well when the selection
    // moves while focused.
    if (current >= 0)
        announceFocusedItem(this, current);
}

} // namespace vorlane
