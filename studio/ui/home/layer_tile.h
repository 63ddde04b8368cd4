#pragma once

#include "studio/link/layer_summary.h"

#include <QAbstractButton>
#include <QRectF>

namespace vorlane {

// One layer in the sidebar's list: its kind's glyph, its name above its kind, a marker when it is hidden on the
// phone, and, when selected, a cyan bar, a lighter fill and a bold name. The whole tile is one button.
class LayerTile : public QAbstractButton {
    Q_OBJECT

public:
    LayerTile(LayerSummary layer, bool selected, QWidget *parent = nullptr);

    const LayerSummary &layer() const { return layer_; }
    bool isSelected() const { return selected_; }
    void setLayer(LayerSummary layer, bool selected);

    // Where everything is drawn at the tile's current width; the card is also the area a press hits.
    struct Parts {
        QRectF card;
        QRectF bar;
        QRectF glyph;
        QRectF name;
        QRectF kind;
        QRectF hiddenMarker; // empty unless the layer is hidden
    };
    Parts parts() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QFont nameFont() const;
    static QFont kindFont();

    LayerSummary layer_;
    bool selected_;
};

} // namespace vorlane
