/*
 * Implements the swatch row. layoutFor places item 0 (the theme default, a bare circle) and one
 * inset circle per colour with WrapLayout. Painting, hit-testing, tooltips and size hints all
 * recompute that layout from a width instead of keeping it. The hovered, pressed and focused
 * fields are indices into the layout. A pick needs a left press and release on the same item, or
 * Space or Enter on the focused one, and only emits picked: in this code the mark moves only
 * through setSelected. Changes of choice and focus are passed on through announceChosenItem and
 * announceFocusedItem.
 */
#include "studio/ui/widgets/color_swatch_row.h"

#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/widgets/wrap_layout.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace vorlane {

namespace {

// Item 0 is a circle of diameter 2 * 11 = 22. A colour item adds colourInset on each side, so its
// box is 26 square while its circle stays 22.
constexpr int swatchRadius = 11;
constexpr int colourInset = 2;        // around each colour's circle
constexpr int itemSpacing = 4;        // between items and between lines
constexpr qreal glyphSize = 12;
constexpr double defaultFillOpacity = 0.08;
constexpr QRgb unselectedDefaultGlyph = 0x8AFFFFFF; // white at 54 %
// Compared with qGray, a weighted gray: pure yellow gives (255 * 11 + 255 * 16 + 0 * 5) / 32 =
// 215, which is above 150, so it gets a black check.
constexpr int lightColourGray = 150; // above this a check is drawn dark, else light
// The pen is centred half a width inside the box, so on a colour item the ring fills exactly the
// 2-pixel inset; item 0 has no inset, so its ring lies over the circle's edge.
constexpr qreal focusRingWidth = 2;   // just inside the item's box: around a colour's circle, in its inset

// Every index other than 0 gets the colour size. There is no range check here.
QSize itemSize(int index)
{
    const int diameter = 2 * swatchRadius;
    return index == 0 ? QSize(diameter, diameter) : QSize(diameter + 2 * colourInset, diameter + 2 * colourInset);
}

} // namespace

ColorSwatchRow::ColorSwatchRow(std::vector<QRgb> swatchColours, QWidget *parent)
    : QWidget(parent)
    , colours(std::move(swatchColours))
{
    // Without tracking, mouseMoveEvent would arrive only with a button down, and hover would not
    // show.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Only the keyboard gives the row the focus: a click picks without taking it, so the ring shows for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    setFocusMark(this, FocusMark::own); // the ring on the swatch
    // With height-for-width set, the row is as tall as its wrapped lines need at the width it is
    // given.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ColorSwatchRow::setSelected(std::optional<std::int64_t> colour)
{
    // An equal value returns early, so setting the same choice again neither announces nor
    // repaints.
    if (colour == current)
        return;
    current = colour;
    // A value that matches no colour gives -1 and is not announced. The row still repaints to
    // clear the old mark.
    if (const int marked = markedItem(); marked >= 0)
        announceChosenItem(this, marked);
    update();
}

QString ColorSwatchRow::itemName(int index) const
{
    if (index == 0)
        return QStringLiteral("Theme default");
    if (index < 0 || index >= itemCount())
        return {};
    // A colour is named by its upper-case RGB hex with alpha dropped: 0xFF3b2f4f reads "#3B2F4F".
    return QColor(colours[static_cast<std::size_t>(index - 1)]).name(QColor::HexRgb).toUpper();
}

int ColorSwatchRow::markedItem() const
{
    // An empty choice means the theme default, so item 0 is marked.
    if (!current)
        return 0;
    // With duplicate colours the first match wins. The stored 32-bit QRgb is widened unchanged, so
    // only a value equal to it matches.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        if (*current == static_cast<std::int64_t>(colours[i]))
            return static_cast<int>(i) + 1;
    }
    return -1;
}

void ColorSwatchRow::pick(int index)
{
    if (index < 0 || index >= itemCount())
        return;
    // This only emits. The receiver must call setSelected for the mark and check to move.
    if (index == 0)
        emit picked(std::nullopt);
    else
        emit picked(static_cast<std::int64_t>(colours[static_cast<std::size_t>(index - 1)]));
}

std::vector<QRect> ColorSwatchRow::layoutFor(int width) const
{
    std::vector<QSize> sizes;
    for (int i = 0; i < itemCount(); ++i)
        sizes.push_back(itemSize(i));
    return WrapLayout::arrange(sizes, width, itemSpacing, itemSpacing, Qt::AlignLeft);
}

QRect ColorSwatchRow::itemRect(int index) const
{
    // The layout is rebuilt on every call, so it always matches the current width.
    const std::vector<QRect> rects = layoutFor(width());
    return index >= 0 && index < itemCount() ? rects[static_cast<std::size_t>(index)] : QRect();
}

int ColorSwatchRow::itemAt(QPoint point) const
{
    const std::vector<QRect> rects = layoutFor(width());
    // Points in the spacing between items hit nothing and give -1.
    for (int i = 0; i < itemCount(); ++i) {
        if (rects[static_cast<std::size_t>(i)].contains(point))
            return i;
    }
    return -1;
}

bool ColorSwatchRow::hasHeightForWidth() const
{
    return true;
}

int ColorSwatchRow::heightForWidth(int width) const
{
    return WrapLayout::heightOf(layoutFor(width));
}

QSize ColorSwatchRow::sizeHint() const
{
    // At QWIDGETSIZE_MAX nothing wraps, so the hint is a single line. rects is never empty because
    // itemCount is at least 1.
    const std::vector<QRect> rects = layoutFor(QWIDGETSIZE_MAX);
    return QSize(rects.back().right() + 1, WrapLayout::heightOf(rects));
}

QSize ColorSwatchRow::minimumSizeHint() const
{
    // One swatch; the height for a given width comes from heightForWidth.
    return itemSize(1);
}

bool ColorSwatchRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Only the default swatch has a tooltip, and any other shown tip is hidden. Passing
        // itemRect(0) makes the tip go once the pointer leaves that box.
        if (itemAt(help->pos()) == 0)
            QToolTip::showText(help->globalPos(), itemName(0), this, itemRect(0));
        else
            QToolTip::hideText();
        // The event is consumed either way, so the base class never shows a widget-wide tooltip.
        return true;
    }
    return QWidget::event(event);
}

void ColorSwatchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const std::vector<QRect> rects = layoutFor(width());
    for (int i = 0; i < itemCount(); ++i) {
        const QRectF item = rects[static_cast<std::size_t>(i)];
        const QRectF circle = i == 0 ? item : item.adjusted(colourInset, colourInset, -colourInset, -colourInset);
        if (i == 0) {
            painter.setBrush(argbColor(withOpacity(colors::white, defaultFillOpacity)));
            painter.drawEllipse(circle);
            // A set colour dims the default's glyph. An empty choice means the default is chosen,
            // so its glyph takes the primary colour.
            const QRgb glyph = current ? unselectedDefaultGlyph : darkScheme.primary;
            paintIcon(painter, circle, materialIcon(glyphs::formatColorReset), glyphSize, argbColor(glyph));
        } else {
            const QRgb colour = colours[static_cast<std::size_t>(i - 1)];
            painter.setBrush(argbColor(colour));
            painter.drawEllipse(circle);
            if (current && *current == static_cast<std::int64_t>(colour)) {
                const QRgb check = qGray(colour) > lightColourGray ? colors::black : colors::white;
                paintIcon(painter, circle, materialIcon(glyphs::check), glyphSize, argbColor(check));
            }
        }
        // The overlay covers the whole item box, inset included. The pressed opacity wins when an
        // item is both pressed and hovered.
        if (i == pressed || i == hovered) {
            const double state = i == pressed ? pressedStateOpacity : hoverStateOpacity;
            painter.setBrush(argbColor(withOpacity(colors::white, state)));
            painter.drawEllipse(item);
        }
        if (i == focusedItem()) {
            painter.save();
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(argbColor(darkScheme.primary), focusRingWidth));
            const qreal middle = focusRingWidth / 2;
            painter.drawEllipse(item.adjusted(middle, middle, -middle, -middle));
            painter.restore();
        }
    }
}

void ColorSwatchRow::mouseMoveEvent(QMouseEvent *event)
{
    const int over = itemAt(event->position().toPoint());
    // It repaints only when the item under the pointer changes, not on every move.
    if (over != hovered) {
        hovered = over;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void ColorSwatchRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press in a gap stores -1, and that release can then pick nothing.
    pressed = itemAt(event->position().toPoint());
    update();
}

void ColorSwatchRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int released = itemAt(event->position().toPoint());
    // pressed is cleared on every left release, so the pressed overlay goes even when the release
    // lands elsewhere.
    const int wasPressed = std::exchange(pressed, -1);
    update();
    // Dragging off the pressed item before releasing cancels the pick.
    if (released < 0 || released != wasPressed)
        return;
    // A Tab or Backtab focus-in resets focused to the marked item, so this carries over only while
    // the row has the focus or when the focus comes back another way.
    focused = released; // the keyboard goes on from the swatch last clicked
    pick(released);
}

void ColorSwatchRow::leaveEvent(QEvent *event)
{
    hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void ColorSwatchRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // Movement clamps at both ends instead of wrapping. Left on item 0 asks for 0 again, and
        // moveFocusTo ignores that.
        moveFocusTo(std::max(focused - 1, 0));
        break;
    case Qt::Key_Right:
        moveFocusTo(std::min(focused + 1, itemCount() - 1));
        break;
    case Qt::Key_Home:
        moveFocusTo(0);
        break;
    case Qt::Key_End:
        moveFocusTo(itemCount() - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick(focused);
        break;
    default:
        // Other keys, Tab among them, go to the base class so the focus can leave the row.
        QWidget::keyPressEvent(event);
    }
}

void ColorSwatchRow::moveFocusTo(int index)
{
    // An unchanged index neither repaints nor announces.
    if (index == focused)
        return;
    focused = index;
    update();
    announceFocusedItem(this, focused);
}

void ColorSwatchRow::focusInEvent(QFocusEvent *event)
{
    // Tab lands on the choice (the first swatch when it is none of them); other returns of the focus, such as the
    // window's, find it where it was.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        focused = std::max(markedItem(), 0);
    QWidget::focusInEvent(event); // repaints
    // It announces on every focus-in, even when focused did not change.
    announceFocusedItem(this, focused);
}

} // namespace vorlane
