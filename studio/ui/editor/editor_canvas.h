#pragma once

#include "studio/ui/cells/cell_geometry.h"
#include "studio/ui/cells/cell_visual.h"
#include "studio/ui/cells/grid_geometry.h"
#include "studio/ui/models/editor_state.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class QDropEvent;

namespace vorlane {

// The editor's canvas area: the layer's grid centred in it, with a slot frame per cell, the keys where packing
// puts them, and the drop highlight over them. A tap on a cell selects its key, a tap anywhere else clears the
// selection. Placed cells are drag sources, and the grid is a drop target for them and for palette entries: the
// dragged item's top-left corner (the pointer less where the item was grabbed) snaps to the nearest grid point.
//
// The canvas works on the editor's state, which the screen owns; it changes it through the state's operations and
// draws the keys where the state's placements put them. A drag moving over the grid only repaints the canvas; every
// other change is announced with edited(), after which the screen rebuilds (and calls rebuild()).
class EditorCanvas : public QWidget {
    Q_OBJECT

public:
    // Drawn cells are kept for reuse; past this many the store starts again.
    static constexpr int maxCachedCells = 256;

    explicit EditorCanvas(EditorState &state, QWidget *parent = nullptr);

    // Draws the state again.
    void rebuild();

    // Where the grid lies in a canvas area of the given size: at most the grid box's width less the padding wide,
    // the area's height less the padding high, centred across (editor_metrics.h has both).
    static QRectF gridRect(QSizeF areaSize);
    QRectF gridRect() const;
    GridGeometry grid() const;

    // The keys as packing shows them now, in packing order.
    const std::vector<KeyPlacement> &placed() const { return state_.placements(); }
    // The box of a placed key in this widget (its cells' whole area; the cell is drawn inset in it).
    QRectF cellArea(const KeyPlacement &placed) const;
    // The entry of placed() drawn under point, or none.
    std::optional<std::size_t> placedAt(QPointF point) const;

    // What follows the pointer while a placed key is dragged: the cell as feedback, the size of its area.
    QPixmap dragFeedback(const KeyPlacement &placed) const;

signals:
    // The user changed the state here (a selection, a cleared selection, a drop).
    void edited();
    // A drop found the grid full: the dropped key stays in the list without a place.
    void gridFull();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A drawn cell in the store: what the painter says its picture depends on, and the box it was drawn for.
    struct StoredCell {
        CellLook look;
        qreal width = 0;
        qreal height = 0;
        qreal ratio = 1;

        friend bool operator==(const StoredCell &, const StoredCell &) = default;
        friend std::size_t qHash(const StoredCell &cell, std::size_t seed = 0)
        {
            return qHashMulti(seed, cell.look, cell.width, cell.height, cell.ratio);
        }
    };

    // Keys are named by their index in the state's list.
    struct Press {
        std::optional<int> key; // the key whose cell was pressed, none for empty space
        QPointF position;
    };

    // The cell the dragged item's corner is nearest to, none while the pointer is off the grid.
    std::optional<GridCell> dropCell(const QDropEvent &event, const QPointF &grabOffset) const;
    // Follows a drag over the canvas; answers whether the pointer is over the grid, where a drop may land.
    bool moveDrag(QDropEvent *event);
    void startDrag(const KeyPlacement &source, QPointF pressPosition);
    void setHovered(std::optional<int> key);
    // A cell as CellVisual draws it, from the store when a cell of the same look was drawn before at that size.
    const QPixmap &cellPixmap(const SmartKey &key, QSizeF size, CellState state) const;
    // Every slot frame of the grid, drawn once per grid size.
    const QPixmap &slotFramesPixmap() const;

    EditorState &state_;
    std::optional<Press> press_;
    std::optional<int> hovered_;     // the key whose cell is under the pointer
    std::optional<int> draggedKey_; // the key whose cell is being dragged
    mutable QHash<StoredCell, QPixmap> cellPixmaps_;
    mutable QPixmap slotFrames_;
    mutable QString slotFramesFor_; // the grid the slot frames were drawn for
};

} // namespace vorlane
