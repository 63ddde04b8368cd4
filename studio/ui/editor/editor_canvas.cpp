/*
 * Draws the editor's grid and turns mouse and drag events into EditorState operations. Geometry is
 * recomputed from the widget size and the state's column and row counts on each call, so gridRect,
 * grid and cellArea agree with the current size. A press records the key under the pointer; moving
 * past the drag distance starts a QDrag, and releasing before that selects the key or clears the
 * selection. Drag enter, move and leave update the state's hover, and a drop goes to handleDrop.
 * Drawn cells and slot frames are cached in mutable members.
 */
#include "studio/ui/editor/editor_canvas.h"

#include "studio/ui/cells/cell_visual.h"
#include "studio/ui/editor/editor_metrics.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/models/editor_drag_data.h"

#include <QApplication>
#include <QtMath>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace vorlane {

using namespace editormetrics;

namespace {

QPainterPath roundedBox(const QRectF &box)
{
    QPainterPath path;
    // Uses the slot frames' corner radius, so overlays and highlights match their rounded corners.
    path.addRoundedRect(box, GridGeometry::slotCornerRadius, GridGeometry::slotCornerRadius);
    return path;
}

// A transparent pixmap covering size logical pixels on a screen of that pixel ratio.
QPixmap transparentPixmap(QSizeF size, qreal ratio)
{
    const QSizeF pixels = size * ratio;
    // The physical size is rounded up so the logical area is fully covered, with at least 1 by 1:
    // 50.3 by 40 logical at ratio 2 gives 101 by 80 pixels.
    QPixmap pixmap(QSize(qCeil(pixels.width()), qCeil(pixels.height())).expandedTo(QSize(1, 1)));
    // With the ratio set, painters on the pixmap work in logical units, matching widget
    // coordinates.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A press that moved this far became a drag (of a cell) or is no tap any more (on empty space).
bool movedFar(QPointF from, QPointF to)
{
    // Manhattan length, as Qt measures its drag start distance: a move of 3 right and 4 down
    // counts as 7.
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}

} // namespace

EditorCanvas::EditorCanvas(EditorState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
{
    setObjectName(QStringLiteral("editorCanvas"));
    setAcceptDrops(true);
    setMouseTracking(true);
    rebuild();
}

void EditorCanvas::rebuild()
{
    update();
}

QRectF EditorCanvas::gridRect(QSizeF areaSize)
{
    // Width is capped at canvasMaxBoxWidth and centred across, while height uses the whole area;
    // the padding comes off each side and is clamped, so a tiny canvas gives an empty rect, which
    // paintEvent skips.
    const qreal boxWidth = std::min(areaSize.width(), canvasMaxBoxWidth);
    return QRectF((areaSize.width() - boxWidth) / 2 + canvasPadding, canvasPadding,
                  std::max<qreal>(0, boxWidth - 2 * canvasPadding),
                  std::max<qreal>(0, areaSize.height() - 2 * canvasPadding));
}

QRectF EditorCanvas::gridRect() const
{
    return gridRect(QSizeF(size()));
}

GridGeometry EditorCanvas::grid() const
{
    // Built afresh on each call, so a resize or a changed column or row count takes effect at
    // once.
    return GridGeometry(gridRect().size(), state_.cols(), state_.rows());
}

QRectF EditorCanvas::cellArea(const KeyPlacement &placed) const
{
    // GridGeometry works in grid-local coordinates; translating by the grid's corner gives widget
    // coordinates.
    return grid().area(placed.col, placed.row, placed.colSpan, placed.rowSpan).translated(gridRect().topLeft());
}

std::optional<std::size_t> EditorCanvas::placedAt(QPointF point) const
{
    const GridGeometry geometry = grid();
    // Hits are tested against the inset area, so a point in the margin between cells hits no key;
    // the first matching placement wins.
    const QPointF local = point - gridRect().topLeft();
    const std::vector<KeyPlacement> &placed = state_.placements();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const KeyPlacement &p = placed[i];
        if (geometry.insetArea(p.col, p.row, p.colSpan, p.rowSpan).contains(local))
            return i;
    }
    return std::nullopt;
}

QPixmap EditorCanvas::dragFeedback(const KeyPlacement &placed) const
{
    const QSizeF size = cellArea(placed).size();
    QPixmap pixmap = transparentPixmap(size, devicePixelRatioF());
    QPainter painter(&pixmap);
    painter.setOpacity(dragFeedbackOpacity);
    // Drawn uncached, at the cell's full area size rather than its inset size, in the dragging
    // state.
    CellVisual().paint(painter, QRectF(QPointF(), size), state_.keys()[placed.index],
                       CellState{.selected = false, .dragging = true, .editing = true});
    return pixmap;
}

const QPixmap &EditorCanvas::cellPixmap(const SmartKey &key, QSizeF size, CellState state) const
{
    // The store key holds the look, the box size and the device pixel ratio, so a screen of
    // another ratio gets freshly drawn cells.
    const StoredCell id{CellVisual::lookOf(key, state), size.width(), size.height(), devicePixelRatioF()};
    if (const auto found = cellPixmaps_.constFind(id); found != cellPixmaps_.constEnd())
        return *found;
    // When full, the whole store is dropped rather than one entry, and the next cell starts an
    // empty store.
    if (cellPixmaps_.size() >= maxCachedCells)
        cellPixmaps_.clear();
    QPixmap pixmap = transparentPixmap(size, devicePixelRatioF());
    QPainter painter(&pixmap);
    CellVisual().paint(painter, QRectF(QPointF(), size), key, state);
    // Ending the painter finishes the drawing before the pixmap is copied into the store.
    painter.end();
    return *cellPixmaps_.insert(id, pixmap);
}

const QPixmap &EditorCanvas::slotFramesPixmap() const
{
    const GridGeometry geometry = grid();
    // The id joins every input of the drawing; a change in size, counts or pixel ratio redraws the
    // frames, otherwise the stored pixmap is reused.
    const QString id = QStringList{QString::number(geometry.size().width()), QString::number(geometry.size().height()),
                                   QString::number(geometry.columns()), QString::number(geometry.rows()),
                                   QString::number(devicePixelRatioF())}
                           .join(QLatin1Char('|'));
    if (id != slotFramesFor_) {
        slotFrames_ = transparentPixmap(geometry.size(), devicePixelRatioF());
        QPainter painter(&slotFrames_);
        geometry.paintSlotFrames(painter);
        slotFramesFor_ = id;
    }
    return slotFrames_;
}

void EditorCanvas::resizeEvent(QResizeEvent *event)
{
    // Cells of the old size will not be drawn again.
    cellPixmaps_.clear();
    QWidget::resizeEvent(event);
}

void EditorCanvas::paintEvent(QPaintEvent *)
{
    const QRectF box = gridRect();
    // A canvas too small for any grid draws nothing.
    if (box.isEmpty())
        return;
    const GridGeometry geometry = grid();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Frames go first so the cells are drawn over them.
    painter.drawPixmap(QPointF(), slotFramesPixmap());

    // Keys by index; -1 names none.
    const int selected = state_.selectedIndex().value_or(-1);
    // Only a press on a cell shows the pressed overlay; a press on empty space has no key.
    const int pressed = press_ && press_->key ? *press_->key : -1;
    const int hovered = hovered_.value_or(-1);
    const int dragged = draggedKey_.value_or(-1);
    for (const KeyPlacement &p : state_.placements()) {
        const int key = p.index;
        const SmartKey &smartKey = state_.keys()[key];
        const QRectF cell = geometry.insetArea(p.col, p.row, p.colSpan, p.rowSpan);
        if (key == dragged) {
            // Left in its place while it follows the pointer: faint and never selected.
            painter.setOpacity(draggedSourceOpacity);
            painter.drawPixmap(cell.topLeft(), cellPixmap(smartKey, cell.size(), CellState{.editing = true}));
            painter.setOpacity(1);
            continue;
        }
        // Every cell here is drawn in the editing state; the selected flag is part of the look, so
        // a selected key has its own stored pixmap.
        const CellState shown{.selected = key == selected, .editing = true};
        painter.drawPixmap(cell.topLeft(), cellPixmap(smartKey, cell.size(), shown));
        // Pressed wins over hover on the same key; the white overlay is painted over the stored
        // pixmap, so hover changes need no new stored cells.
        if (key == pressed || key == hovered) {
            const double overlay = key == pressed ? pressedStateOpacity : hoverStateOpacity;
            painter.fillPath(roundedBox(cell), argbColor(withOpacity(colors::white, overlay)));
        }
    }

    if (const std::optional<DropHover> &hover = state_.hover()) {
        // Clamps the span to the room between the hover cell and the grid's edge: a 3-wide span at
        // column 2 of 4 shows 2 wide, and spans under 1 show as 1.
        const auto shownSpan = [](std::int64_t span, int room) {
            return static_cast<int>(std::clamp<std::int64_t>(span, 1, room));
        };
        const int colSpan = shownSpan(hover->span.colSpan, state_.cols() - hover->col);
        const int rowSpan = shownSpan(hover->span.rowSpan, state_.rows() - hover->row);
        const QRectF highlight = geometry.insetArea(hover->col, hover->row, colSpan, rowSpan);
        // Half the border width keeps the stroke within the highlight, as with the slot frames.
        const qreal half = dropHighlightBorderWidth / 2;
        painter.fillPath(roundedBox(highlight), argbColor(withOpacity(colors::accent, dropHighlightFillOpacity)));
        painter.setPen(QPen(argbColor(colors::accent), dropHighlightBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(highlight.adjusted(half, half, -half, -half), GridGeometry::slotCornerRadius - half,
                                GridGeometry::slotCornerRadius - half);
    }
}

void EditorCanvas::mousePressEvent(QMouseEvent *event)
{
    // Other buttons go to QWidget and leave any earlier press untouched.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<std::size_t> at = placedAt(event->position());
    // Remembers the key by its index in the state's list, or none, and where the press began; the
    // repaint shows the pressed overlay.
    press_ = Press{at ? std::optional<int>(placed()[*at].index) : std::nullopt, event->position()};
    update();
}

void EditorCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<std::size_t> at = placedAt(event->position());
    // Hover is followed on every move, with or without a button, since mouse tracking is on.
    setHovered(at ? std::optional<int>(placed()[*at].index) : std::nullopt);
    // A drag starts only from a press on a cell, with the left button still held and the pointer
    // past the drag distance.
    if (!press_ || !press_->key || !(event->buttons() & Qt::LeftButton)
        || !movedFar(press_->position, event->position()))
        return;
    const int key = *press_->key;
    // The key is looked up among the current placements; without one, no drag starts and the press
    // stays.
    const auto source = std::ranges::find_if(placed(), [&](const KeyPlacement &p) { return p.index == key; });
    if (source != placed().end())
        startDrag(*source, press_->position);
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !press_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied before press_ is cleared, and the repaint removes the pressed overlay.
    const Press press = *press_;
    press_.reset();
    update();
    if (press.key) {
        // A cell takes the tap when the release is still on it.
        const std::optional<std::size_t> at = placedAt(event->position());
        // A release on another cell or on empty space selects nothing.
        if (at && placed()[*at].index == press.key) {
            state_.select(*press.key);
            emit edited();
        }
    } else if (!movedFar(press.position, event->position())) {
        state_.clearSelection();
        emit edited();
    }
}

void EditorCanvas::leaveEvent(QEvent *event)
{
    // Leaving the widget drops the hover overlay, since no move event arrives once the pointer is
    // outside.
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void EditorCanvas::setHovered(std::optional<int> key)
{
    // Repaints only on a real change, since mouse moves arrive often.
    if (hovered_ == key)
        return;
    hovered_ = key;
    update();
}

void EditorCanvas::startDrag(const KeyPlacement &source, QPointF pressPosition)
{
    const int key = source.index;
    // The feedback is held where the cell was grabbed, so its corner keeps its offset from the pointer.
    const EditorDragData data{key, pressPosition - cellArea(source).topLeft()};
    auto *drag = new QDrag(this);
    drag->setMimeData(data.toMimeData());
    drag->setPixmap(dragFeedback(source));
    drag->setHotSpot(data.grabOffset.toPoint());
    // Clearing the press keeps the release that ends the drag from counting as a tap, and
    // draggedKey_ makes paintEvent draw the source faint.
    press_.reset();
    draggedKey_ = key;
    // The drag's first move is reported as it begins, where the key was grabbed (its corner on the cell's own), so
    // the grab point is fixed there and not wherever the pointer has got to by the first move the window system
    // reports.
    state_.updateHover(data.payload, grid().cellNearestCorner(cellArea(source).topLeft() - gridRect().topLeft()));
    update();

    // exec runs a nested event loop until the drop or cancel, and the canvas may be deleted
    // meanwhile, so the QPointer is checked before any member is touched.
    const QPointer<EditorCanvas> alive(this);
    drag->exec(Qt::MoveAction);
    if (!alive)
        return;
    // However the drag ended, the source cell is drawn normally again.
    draggedKey_.reset();
    state_.endDrag(); // a drag that ended without reaching the canvas leaves no highlight
    update();
}

std::optional<GridCell> EditorCanvas::dropCell(const QDropEvent &event, const QPointF &grabOffset) const
{
    const QRectF box = gridRect();
    // The pointer must lie on the grid; the corner, the pointer less the grab offset, is then
    // snapped and is none when it falls outside, such as a cell grabbed near its right edge and
    // dropped at the grid's left.
    if (!box.contains(event.position()))
        return std::nullopt;
    return grid().cellNearestCorner(event.position() - grabOffset - box.topLeft());
}

bool EditorCanvas::moveDrag(QDropEvent *event)
{
    if (!gridRect().contains(event->position())) {
        // Leaving the grid while still on the canvas clears the highlight, repainting only when
        // there was one.
        if (state_.clearHover())
            update();
        return false;
    }
    const EditorDragData data = EditorDragData::fromMimeData(event->mimeData());
    // updateHover answers whether the hover changed, so the canvas repaints only then.
    if (state_.updateHover(data.payload, dropCell(*event, data.grabOffset)))
        update();
    return true;
}

void EditorCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag may come in; whether it may drop depends on where it moves.
    moveDrag(event);
    // Entering is always accepted, so move events follow even when the pointer enters off the
    // grid.
    event->acceptProposedAction();
}

void EditorCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (moveDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorCanvas::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (state_.clearHover())
        update();
    // The leave is accepted once the highlight is cleared.
    event->accept();
}

void EditorCanvas::dropEvent(QDropEvent *event)
{
    const EditorDragData data = EditorDragData::fromMimeData(event->mimeData());
    // handleDrop receives none when the corner is off the grid; its outcome decides acceptance and
    // the signals.
    const Placement placement = state_.handleDrop(data.payload, dropCell(*event, data.grabOffset));
    // A drop that changed nothing is refused, so that its source (another program's, say) keeps what it dragged.
    if (placement == Placement::ignored)
        event->ignore();
    else
        event->acceptProposedAction();
    // A full grid also raises gridFull, ahead of edited.
    if (placement == Placement::noRoom)
        emit gridFull();
    // edited is emitted for every drop, refused ones included.
    emit edited();
}

} // namespace vorlane
