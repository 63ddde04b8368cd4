/*
 * Lays out catalogue entries as rows of IconGrid::columns square tiles whose side follows the
 * widget's width, and paints, hit-tests and reports clicks from that one geometry. tileRect and
 * tileAt share tileSide, so a tile is found exactly where it is painted. heightForWidth turns the
 * entry count into a height, and updateHeight pins it as the minimum height after each change of
 * entries or width. Mouse state lives in hovered and pressed, which are indices into shown and are
 * reset to -1 when the entries change. A click counts only when press and release land on the same
 * tile.
 */
#include "studio/ui/icons/icon_grid.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace vorlane {

namespace {

constexpr qreal currentBorderWidth = 2;
constexpr qreal borderWidth = 1;
constexpr double borderOpacity = 0.12;
constexpr int defaultWidth = 440;

// Tile side is the width less the five gaps, shared evenly. For example, 520 wide gives (520 - 40)
// / 6 = 80. Any width under 40 gives 0, never a negative side.
qreal tileSide(qreal width)
{
    return std::max<qreal>(0, (width - (IconGrid::columns - 1) * IconGrid::spacing) / IconGrid::columns);
}

// Rounds up: 13 entries need (13 + 5) / 6 = 3 rows, and 0 entries need 0 rows.
int rowsFor(std::size_t count)
{
    return static_cast<int>((count + IconGrid::columns - 1) / IconGrid::columns);
}

QPainterPath tileShape(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, IconGrid::cornerRadius, IconGrid::cornerRadius);
    return path;
}

} // namespace

IconGrid::IconGrid(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void IconGrid::setEntries(std::vector<IconCatalogEntry> entries)
{
    // A repeated call with equal entries changes nothing, so hover and press survive it.
    if (entries == shown)
        return;
    shown = std::move(entries);
    // Indices into the old list could point at other entries now, so both are cleared.
    hovered = -1;
    pressed = -1;
    updateHeight();
    update();
}

void IconGrid::setCurrentCodePoint(std::optional<std::int64_t> codePoint)
{
    if (codePoint == current)
        return;
    current = codePoint;
    update();
}

QRectF IconGrid::tileRect(int index, qreal width)
{
    const qreal side = tileSide(width);
    const int row = index / columns;
    const int column = index % columns;
    return QRectF(column * (side + spacing), row * (side + spacing), side, side);
}

QRectF IconGrid::tileRect(int index) const
{
    return tileRect(index, width());
}

int IconGrid::tileAt(const QPointF &point) const
{
    const qreal side = tileSide(width());
    if (side <= 0 || point.x() < 0 || point.y() < 0)
        return -1;
    // Integer division by the tile pitch finds the cell. A point in the 8-pixel gap still maps to
    // a cell, and the contains check below rejects it.
    const int column = static_cast<int>(point.x() / (side + spacing));
    const int row = static_cast<int>(point.y() / (side + spacing));
    // Points past the last column, such as a drag outside the widget, hit nothing.
    if (column >= columns)
        return -1;
    const int index = row * columns + column;
    if (index >= static_cast<int>(shown.size()) || !tileRect(index).contains(point))
        return -1;
    return index;
}

int IconGrid::currentIndex() const
{
    if (!current)
        return -1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].codePoint == *current)
            return static_cast<int>(i);
    }
    return -1;
}

bool IconGrid::hasHeightForWidth() const
{
    return true;
}

int IconGrid::heightForWidth(int width) const
{
    const int rows = rowsFor(shown.size());
    if (rows == 0)
        return 0;
    // Rows of tiles plus the gaps between them, rounded up. At width 520, 3 rows give ceil(3 * 80
    // + 2 * 8) = 256.
    return static_cast<int>(std::ceil(rows * tileSide(width) + (rows - 1) * spacing));
}

QSize IconGrid::sizeHint() const
{
    return QSize(defaultWidth, heightForWidth(defaultWidth));
}

void IconGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateHeight();
}

void IconGrid::updateHeight()
{
    // The scroll area sizes its widget from the minimum height, so keep it at the height the width asks for.
    const int wanted = heightForWidth(width() > 0 ? width() : defaultWidth);
    if (minimumHeight() != wanted)
        setMinimumHeight(wanted);
    // Asks the enclosing layout to query heightForWidth again, even when the minimum did not
    // change.
    updateGeometry();
}

bool IconGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = tileAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            // With no tile under the cursor, the tooltip is hidden, and returning true still marks
            // the event as handled here.
            event->ignore();
        } else {
            // Passing the tile's rect makes Qt hide the tooltip once the cursor leaves that tile.
            QToolTip::showText(help->globalPos(), shown[static_cast<std::size_t>(index)].displayName(), this,
                               tileRect(index).toAlignedRect());
        }
        return true;
    }
    return QWidget::event(event);
}

void IconGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = tileSide(width());
    if (side <= 0)
        return;
    // Only the rows that the exposed area touches.
    const QRect exposed = event->rect();
    // Only rows the exposed rect touches are painted. For example, an exposed y range of 0 to 100
    // with a pitch of 88 paints rows 0 and 1.
    const int firstRow = std::max(0, static_cast<int>(exposed.top() / (side + spacing)));
    const int lastRow = static_cast<int>(exposed.bottom() / (side + spacing));
    const int count = static_cast<int>(shown.size());

    // Clamped to the count, so a partly filled last row stops at the final entry.
    for (int index = firstRow * columns; index < std::min(count, (lastRow + 1) * columns); ++index) {
        const QRectF tile = tileRect(index);
        const IconCatalogEntry &entry = shown[static_cast<std::size_t>(index)];
        // When the pressed and hovered tile are the same, the pressed opacity wins.
        if (index == pressed || index == hovered) {
            const double opacity = index == pressed ? pressedStateOpacity : hoverStateOpacity;
            painter.fillPath(tileShape(tile), argbColor(withOpacity(darkScheme.onSurface, opacity)));
        }
        const bool isCurrent = current && entry.codePoint == *current;
        const qreal border = isCurrent ? currentBorderWidth : borderWidth;
        // The outer rounded rect plus an inner one inset by the border, filled odd-even, leaves a
        // ring. The inner radius shrinks by the same amount, so the ring keeps an even thickness
        // around the corners.
        QPainterPath ring = tileShape(tile);
        QPainterPath inside;
        inside.addRoundedRect(tile.adjusted(border, border, -border, -border), cornerRadius - border,
                              cornerRadius - border);
        ring.addPath(inside);
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, argbColor(isCurrent ? darkScheme.primary : withOpacity(colors::white, borderOpacity)));
        paintIcon(painter, tile, entry.icon(), glyphSize, argbColor(colors::icon), layoutDirection());
    }
}

void IconGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press between tiles sets pressed to -1, so the following release chooses nothing.
    pressed = tileAt(event->position());
    update();
}

void IconGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int released = tileAt(event->position());
    // pressed is cleared before the signal, so a handler that replaces the entries sees no stale
    // press.
    const int wasPressed = std::exchange(pressed, -1);
    update();
    if (released >= 0 && released == wasPressed)
        emit tileChosen(shown[static_cast<std::size_t>(released)].codePoint);
}

void IconGrid::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(tileAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void IconGrid::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void IconGrid::setHovered(int index)
{
    if (index == hovered)
        return;
    hovered = index;
    // The pointing cursor appears only over a tile and reverts to an arrow in gaps and outside the
    // grid.
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

} // namespace vorlane
