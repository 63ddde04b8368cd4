#pragma once

#include "studio/ui/cells/cell_geometry.h"

#include "domain/layers/smart_key.h"

#include <QWidget>

class QPainter;

namespace vorlane {

// One widget of a layer drawn the way the cell looks on the phone's grid. It fills the box its parent gives it
// and handles no input. The drawing itself is the static paint(), which the preview, the editor canvas and
// anything else that draws cells call directly.
class CellVisual : public QWidget {
    Q_OBJECT

public:
    explicit CellVisual(QWidget *parent = nullptr);
    CellVisual(SmartKey smartKey, bool selected, bool dragging, bool editing, QWidget *parent = nullptr);

    const SmartKey &smartKey() const { return key; }
    void setSmartKey(SmartKey smartKey);
    bool isSelected() const { return cellState.selected; }
    void setSelected(bool selected);
    bool isDragging() const { return cellState.dragging; }
    void setDragging(bool dragging);
    bool isEditing() const { return cellState.editing; }
    void setEditing(bool editing);

    CellState state() const { return cellState; }
    // The parts of the cell at the widget's present size.
    CellGeometry cellGeometry() const;

    // Draws key into bounds.
    static void paint(QPainter &painter, const QRectF &bounds, const SmartKey &key, CellState state);

    // The colours a key is drawn with: its own, or the defaults when it has none.
    static QRgb backgroundOf(const SmartKey &key);
    static QRgb inkOf(const SmartKey &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(CellState state);

    SmartKey key;
    CellState cellState;
};

} // namespace vorlane
