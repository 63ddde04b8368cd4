#include "studio/ui/widgets/color_swatch_row.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/widgets/wrap_layout.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace vorlane {

namespace {

constexpr int swatchRadius = 11;
constexpr int colourInset = 2;        // around each colour's circle
constexpr int itemSpacing = 4;        // between items and between lines
constexpr qreal glyphSize = 12;
constexpr std::int64_t themeDefaultGlyph = 0xE2B2;
constexpr std::int64_t checkGlyph = 0xE156;
constexpr double defaultFillOpacity = 0.08;
constexpr QRgb unselectedDefaultGlyph = 0x8AFFFFFF; // white at 54 %
constexpr int lightColourGray = 150; // above this a check is drawn dark, else light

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
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ColorSwatchRow::setSelected(std::optional<std::int64_t> colour)
{
    if (colour == current)
        return;
    current = colour;
    update();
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
    const std::vector<QRect> rects = layoutFor(width());
    return index >= 0 && index < itemCount() ? rects[static_cast<std::size_t>(index)] : QRect();
}

int ColorSwatchRow::itemAt(QPoint point) const
{
    const std::vector<QRect> rects = layoutFor(width());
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
        if (itemAt(help->pos()) == 0)
            QToolTip::showText(help->globalPos(), QStringLiteral("Theme default"), this, itemRect(0));
        else
            QToolTip::hideText();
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
            const QRgb glyph = current ? unselectedDefaultGlyph : darkScheme.primary;
            paintIcon(painter, circle, materialIcon(themeDefaultGlyph), glyphSize, argbColor(glyph));
        } else {
            const QRgb colour = colours[static_cast<std::size_t>(i - 1)];
            painter.setBrush(argbColor(colour));
            painter.drawEllipse(circle);
            if (current && *current == static_cast<std::int64_t>(colour)) {
                const QRgb check = qGray(colour) > lightColourGray ? colors::black : colors::white;
                paintIcon(painter, circle, materialIcon(checkGlyph), glyphSize, argbColor(check));
            }
        }
        if (i == pressed || i == hovered) {
            const double state = i == pressed ? pressedStateOpacity : hoverStateOpacity;
            painter.setBrush(argbColor(withOpacity(colors::white, state)));
            painter.drawEllipse(item);
        }
    }
}

void ColorSwatchRow::mouseMoveEvent(QMouseEvent *event)
{
    const int over = itemAt(event->position().toPoint());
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
    pressed = itemAt(event->position().toPoint());
    update();
}

void ColorSwatchRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int released = itemAt(event->position().toPoint());
    const int wasPressed = std::exchange(pressed, -1);
    update();
    if (released < 0 || released != wasPressed)
        return;
    if (released == 0)
        emit picked(std::nullopt);
    else
        emit picked(static_cast<std::int64_t>(colours[static_cast<std::size_t>(released - 1)]));
}

void ColorSwatchRow::leaveEvent(QEvent *event)
{
    hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

} // namespace vorlane
