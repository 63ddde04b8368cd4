/*
 * Draws one layer of the sidebar list as a single button whose geometry all comes from parts(),
 * which both paintEvent and hitButton call, so what is drawn and what a press hits stay in step.
 * The card sits inside tileOuterPadding above and below, and its height is the tallest of the bar,
 * glyph, hidden marker and two-line text column, plus the inner padding on both sides; sizeHint
 * adds the same sums. setLayer queues relayout and repaint only when a compared field or the
 * selection changes, because the name's font, and so its measured height, follows the selection.
 */
#include "studio/ui/home/layer_tile.h"

#include "studio/ui/home/shell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/models/layer_kind.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vorlane {

using namespace shellmetrics;

namespace {

constexpr int preferredWidth = 224; // the sidebar less the list's side insets

// The name line sits directly on the kind line with no gap, so the column is the sum of the two
// font heights.
qreal textColumnHeight(const QFont &name, const QFont &kind)
{
    return QFontMetricsF(name).height() + QFontMetricsF(kind).height();
}

qreal rowHeight(const QFont &name, const QFont &kind)
{
    // Every part is centred on the same row, so the row is the tallest of them; with lines of 18
    // and 15 and all glyphs smaller, it is 33.
    return std::max({selectionBarHeight, tileGlyphSize, hiddenMarkerSize, textColumnHeight(name, kind)});
}

} // namespace

LayerTile::LayerTile(LayerSummary layer, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , layer_(std::move(layer))
    , selected_(selected)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The mark lines the card inside: the tiles above and below touch it.
    const int padding = static_cast<int>(tileOuterPadding);
    // The outer padding is truncated to whole pixels and insets the mark top and bottom, so it
    // follows the card rather than the whole widget.
    setFocusMark(this, FocusMark::inside, tileRadius, QMargins(0, padding, 0, padding));
    setAccessibleName(layer_.displayName);
}

void LayerTile::setLayer(LayerSummary layer, bool selected)
{
    // An unchanged rebuild from the shell returns here, so no relayout or repaint is queued.
    if (layer.id == layer_.id && layer.displayName == layer_.displayName && layer.custom == layer_.custom
        && layer.hidden == layer_.hidden && selected == selected_)
        return;
    layer_ = std::move(layer);
    selected_ = selected;
    setAccessibleName(layer_.displayName);
    // A change of selection switches the name between DemiBold and Normal, whose metrics feed
    // rowHeight and so sizeHint.
    updateGeometry();
    update();
}

QFont LayerTile::nameFont() const
{
    return studioFont(tileNameSize, selected_ ? QFont::DemiBold : QFont::Normal);
}

QFont LayerTile::kindFont()
{
    return studioFont(tileKindSize);
}

LayerTile::Parts LayerTile::parts() const
{
    const QFont name = nameFont();
    const QFont kind = kindFont();
    const qreal width = this->width();
    Parts parts;
    // The card spans the full width, starts below the top outer padding, and is the row plus inner
    // padding above and below.
    parts.card = QRectF(0, tileOuterPadding, width, 2 * tileInnerPadding + rowHeight(name, kind));
    const qreal middle = parts.card.center().y();
    // The bar, glyph, marker and text column are each centred on this one middle line.
    parts.bar = QRectF(0, middle - selectionBarHeight / 2, selectionBarWidth, selectionBarHeight);
    parts.glyph = QRectF(parts.bar.right() + gapAfterBar, middle - tileGlyphSize / 2, tileGlyphSize, tileGlyphSize);
    // The text runs to the right edge unless a hidden marker takes the end of the row.
    qreal textRight = width;
    if (layer_.hidden) {
        parts.hiddenMarker = QRectF(width - hiddenMarkerRightPadding - hiddenMarkerSize, middle - hiddenMarkerSize / 2,
                                    hiddenMarkerSize, hiddenMarkerSize);
        textRight = parts.hiddenMarker.left();
    }
    const qreal textLeft = parts.glyph.right() + gapAfterTileGlyph;
    // Clamped at zero so a tile too narrow for its glyphs gets empty text rectangles rather than
    // negative widths.
    const qreal textWidth = std::max<qreal>(0, textRight - textLeft);
    const qreal top = middle - textColumnHeight(name, kind) / 2;
    parts.name = QRectF(textLeft, top, textWidth, QFontMetricsF(name).height());
    parts.kind = QRectF(textLeft, parts.name.bottom(), textWidth, QFontMetricsF(kind).height());
    return parts;
}

QSize LayerTile::sizeHint() const
{
    // Outer padding twice plus the card's height; ceil keeps the card's bottom from being clipped,
    // so 57.5 becomes 58.
    const qreal height = 2 * tileOuterPadding + 2 * tileInnerPadding + rowHeight(nameFont(), kindFont());
    return QSize(preferredWidth, static_cast<int>(std::ceil(height)));
}

bool LayerTile::hitButton(const QPoint &position) const
{
    // Presses in the outer padding miss, so the strip where neighbouring tiles meet does not
    // trigger either tile.
    return parts().card.contains(position);
}

void LayerTile::paintEvent(QPaintEvent *)
{
    const Parts parts = this->parts();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath card;
    card.addRoundedRect(parts.card, tileRadius, tileRadius);
    // The selected and hover fills are stacked, so a hovered selected tile is lighter than either
    // alone.
    if (selected_)
        painter.fillPath(card, argbColor(withOpacity(colors::white, tileSelectedOpacity)));
    // A disabled tile gets no hover fill even under the mouse.
    if (testAttribute(Qt::WA_UnderMouse) && isEnabled())
        painter.fillPath(card, argbColor(withOpacity(colors::white, tileHoverOpacity)));

    if (selected_) {
        QPainterPath bar;
        bar.addRoundedRect(parts.bar, selectionBarRadius, selectionBarRadius);
        painter.fillPath(bar, argbColor(colors::accent));
    }

    // The glyph follows only the custom flag, not the selection; the selection changes just its
    // opacity.
    const std::int64_t glyph = layer_.custom ? glyphs::dashboardCustomize : glyphs::gridView;
    paintIcon(painter, parts.glyph, materialIcon(glyph), tileGlyphSize,
              argbColor(selected_ ? colors::white : withOpacity(colors::white, tileGlyphOpacity)), layoutDirection());

    const QFont name = nameFont();
    painter.setFont(name);
    painter.setPen(palette().color(QPalette::WindowText));
    // Elided to the rectangle's width so a long name never runs into the marker or past the card.
    painter.drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(name).elidedText(layer_.displayName, Qt::ElideRight, parts.name.width()));

    const QFont kind = kindFont();
    painter.setFont(kind);
    painter.setPen(argbColor(withOpacity(colors::white, tileKindOpacity)));
    painter.drawText(parts.kind, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(kind).elidedText(layerKindLabel(layer_), Qt::ElideRight, parts.kind.width()));

    if (layer_.hidden) {
        paintIcon(painter, parts.hiddenMarker, materialIcon(glyphs::visibilityOffOutlined), hiddenMarkerSize,
                  argbColor(withOpacity(colors::white, hiddenMarkerOpacity)), layoutDirection());
    }
}

} // namespace vorlane
