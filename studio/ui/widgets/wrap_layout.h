#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <vector>

namespace vorlane {

// Lays its items out in a row that wraps onto further lines when the width runs out, each item at its size
// hint, centred vertically in its line. Lines start at the left edge or are centred. A row centred as a block keeps
// its lines together in a block as wide as the widest line (the row as wide as its content), centred in its width.
class WrapLayout : public QLayout {
    Q_OBJECT

public:
    WrapLayout(QWidget *parent, int spacing, int lineSpacing, Qt::Alignment lineAlignment = Qt::AlignLeft);
    ~WrapLayout() override;

    // Where items of these sizes go in a width (from 0, 0): the one rule behind every wrapping row.
    static std::vector<QRect> arrange(const std::vector<QSize> &sizes, int width, int spacing, int lineSpacing,
                                      Qt::Alignment lineAlignment);
    // The height that rects take up, from 0.
    static int heightOf(const std::vector<QRect> &rects);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    void setCentredAsBlock(bool centred) { centredAsBlock = centred; }

private:
    std::vector<QSize> itemSizes() const;

    QList<QLayoutItem *> items;
    int itemSpacing;
    int lineGap;
    Qt::Alignment alignment;
    bool centredAsBlock = false;
};

} // namespace vorlane
