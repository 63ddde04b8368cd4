#pragma once

#include "studio/ui/widgets/accessible_items.h"

#include <QRgb>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace vorlane {

// A wrapping row of colour swatches to choose a colour from: first the theme default (no colour of its own,
// tooltip "Theme default"), then one circle per colour. The chosen one is marked: the default's glyph takes the
// primary colour, a colour shows a check.
//
// The row is one stop of the Tab key. Tab lands on the marked swatch, the arrow keys (and Home, End) move along the
// row, and Space or Enter picks the swatch with the focus, which a ring in the primary colour shows. Screen readers
// see one radio button per swatch, named "Theme default" or by its colour's hex value ("#3B2F4F").
class ColorSwatchRow : public QWidget, public AccessibleItems {
    Q_OBJECT

public:
    explicit ColorSwatchRow(std::vector<QRgb> colours, QWidget *parent = nullptr);

    // none: the theme default. A value that is none of the colours marks nothing.
    void setSelected(std::optional<std::int64_t> colour);
    std::optional<std::int64_t> selected() const { return current; }

    // Item 0 is the theme default, item i the colour i - 1. Painting and hit-testing both use it.
    QRect itemRect(int index) const;
    int itemAt(QPoint point) const;
    int itemCount() const { return static_cast<int>(colours.size()) + 1; }
    QString itemName(int index) const;
    // The swatch with the keyboard focus while the row has it, else -1.
    int focusedItem() const { return hasFocus() ? focused : -1; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int accessibleItemCount() const override { return itemCount(); }
    QString accessibleItemName(int index) const override { return itemName(index); }
    QRect accessibleItemRect(int index) const override { return itemRect(index); }
    bool isAccessibleItemChosen(int index) const override { return index == markedItem(); }
    int accessibleFocusItem() const override { return focusedItem(); }
    void pressAccessibleItem(int index) override { pick(index); }

signals:
    // The user picked a colour, or the theme default (none).
    void picked(std::optional<std::int64_t> colour);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    std::vector<QRect> layoutFor(int width) const;
    // The item that shows the current choice, or -1 when the choice is none of the colours.
    int markedItem() const;
    void pick(int index);
    void moveFocusTo(int index);

    std::vector<QRgb> colours;
    std::optional<std::int64_t> current;
    int hovered = -1;
    int pressed = -1;
    int focused = 0;
};

} // namespace vorlane
