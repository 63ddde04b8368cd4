#pragma once

#include "studio/ui/icons/icon_library.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace vorlane {

// The picker's grid of icon tiles: six square tiles per row, 8 apart, as wide as the widget. The tile of the
// current icon is outlined in the theme's primary colour. A click on a tile reports its code point; hovering a
// tile shows its name.
class IconGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 6;
    static constexpr qreal spacing = 8;
    static constexpr qreal glyphSize = 22;
    static constexpr qreal cornerRadius = 8;

    explicit IconGrid(QWidget *parent = nullptr);

    void setEntries(std::vector<IconCatalogEntry> entries);
    const std::vector<IconCatalogEntry> &entries() const { return shown; }
    void setCurrentCodePoint(std::optional<std::int64_t> codePoint);
    std::optional<std::int64_t> currentCodePoint() const { return current; }

    // The tile of the entry at index, for a grid of the given width; painting and hit-testing both use it.
    static QRectF tileRect(int index, qreal width);
    QRectF tileRect(int index) const;
    // The index of the tile under the point, or -1.
    int tileAt(const QPointF &point) const;
    // The index of the current icon's tile, or -1 when it is not shown.
    int currentIndex() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void tileChosen(qint64 codePoint);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setHovered(int index);
    void updateHeight();

    std::vector<IconCatalogEntry> shown;
    std::optional<std::int64_t> current;
    int hovered = -1;
    int pressed = -1;
};

} // namespace vorlane
