/*
 * Flows its items into lines. The static arrange holds the whole breaking rule and works on plain
 * sizes. heightForWidth, sizeHint, minimumSize and setGeometry all feed it itemSizes() and differ
 * only in the width they pass and what they read from the rectangles. Hidden items count as zero
 * size. The layout owns its items and deletes them when it is destroyed.
 */
#include "studio/ui/widgets/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace vorlane {

WrapLayout::WrapLayout(QWidget *parent, int spacing, int lineSpacing, Qt::Alignment lineAlignment)
    : QLayout(parent)
    , itemSpacing(spacing)
    , lineGap(lineSpacing)
    , alignment(lineAlignment)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

std::vector<QRect> WrapLayout::arrange(const std::vector<QSize> &sizes, int width, int spacing, int lineSpacing,
                                       Qt::Alignment lineAlignment)
{
    std::vector<QRect> rects;
    rects.reserve(sizes.size());
    std::size_t lineStart = 0;
    int top = 0;
    while (lineStart < sizes.size()) {
        // Take items while they fit; a line holds at least one item, however wide.
        std::size_t lineEnd = lineStart + 1;
        int lineWidth = sizes[lineStart].width();
        int lineHeight = sizes[lineStart].height();
        // With width 100, spacing 10 and widths 40, 40, 30: 40 + 10 + 40 = 90 fits, but 90 + 10 +
        // 30 = 130 does not. The first line holds two items and the third starts the next line.
        while (lineEnd < sizes.size() && lineWidth + spacing + sizes[lineEnd].width() <= width) {
            lineWidth += spacing + sizes[lineEnd].width();
            lineHeight = std::max(lineHeight, sizes[lineEnd].height());
            ++lineEnd;
        }
        // A line of 90 in width 100 starts at x 5. A single item wider than the width starts at 0
        // rather than at a negative x.
        int x = (lineAlignment & Qt::AlignHCenter) ? std::max(0, (width - lineWidth) / 2) : 0;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            const QSize size = sizes[i];
            rects.emplace_back(QPoint(x, top + (lineHeight - size.height()) / 2), size);
            x += size.width() + spacing;
        }
        // The line spacing is added after the last line too, but heightOf measures rect bottoms,
        // so it never counts there.
        top += lineHeight + lineSpacing;
        lineStart = lineEnd;
    }
    return rects;
}

int WrapLayout::heightOf(const std::vector<QRect> &rects)
{
    int bottom = 0;
    for (const QRect &rect : rects)
        bottom = std::max(bottom, rect.bottom() + 1);
    return bottom;
}

void WrapLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

int WrapLayout::count() const
{
    return static_cast<int>(items.size());
}

QLayoutItem *WrapLayout::itemAt(int index) const
{
    // QList::value answers null for an index out of range, as QLayout expects.
    return items.value(index);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    // Out-of-range indexes, including negative ones, answer null instead of touching the list.
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

Qt::Orientations WrapLayout::expandingDirections() const
{
    // Never claims extra space in either direction; the layout keeps its items at their size
    // hints.
    return {};
}

bool WrapLayout::hasHeightForWidth() const
{
    return true;
}

std::vector<QSize> WrapLayout::itemSizes() const
{
    std::vector<QSize> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem *item : items)
        sizes.push_back(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

int WrapLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return heightOf(arrange(itemSizes(), inner, itemSpacing, lineGap, alignment)) + margins.top() + margins.bottom();
}

QSize WrapLayout::sizeHint() const
{
    // Everything on one line.
    const std::vector<QRect> rects = arrange(itemSizes(), QWIDGETSIZE_MAX, itemSpacing, lineGap, alignment);
    int right = 0;
    for (const QRect &rect : rects)
        right = std::max(right, rect.right() + 1);
    const QMargins margins = contentsMargins();
    return QSize(right, heightOf(rects)).grownBy(margins);
}

QSize WrapLayout::minimumSize() const
{
    // One item a line: as wide as the widest item.
    QSize widest(0, 0);
    for (const QSize &size : itemSizes())
        widest = widest.expandedTo(size);
    // The widest item's width and the tallest item's height, both taken from itemSizes.
    return widest.grownBy(contentsMargins());
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const std::vector<QRect> rects = arrange(itemSizes(), inner.width(), itemSpacing, lineGap, alignment);
    QPoint origin = inner.topLeft();
    // Shifts every line by half the space right of the widest line. With an inner width of 300 and
    // a widest line of 200, all items move 50 to the right.
    if (centredAsBlock) {
        int widest = 0;
        for (const QRect &item : rects)
            widest = std::max(widest, item.right() + 1);
        origin.rx() += std::max(0, (inner.width() - widest) / 2);
    }
    for (int i = 0; i < items.size(); ++i)
        items[i]->setGeometry(rects[static_cast<std::size_t>(i)].translated(origin));
}

} // namespace vorlane
