/*
 * Lays out a cell inside its box. The widget type and edit state pick a shape, the shape sets the
 * frame and the content space, and the widget type then places its parts in that space. The
 * painter draws from these rectangles, and contains() hit-tests the same rounded box. Every size
 * comes from the cell metrics.
 */
#include "studio/ui/cells/cell_geometry.h"

#include "studio/ui/cells/cell_metrics.h"
#include "studio/ui/look/theme.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>

namespace vorlane {

namespace cm = cellmetrics;

namespace {

QRectF centredRect(const QPointF &centre, qreal width, qreal height)
{
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

CellShape shapeOf(const SmartKey &key, CellState state)
{
    switch (key.type) {
    case LayerWidgetType::label:
        // Outside the editor an empty label has no shape at all, so it is neither drawn nor hit.
        if (key.label.empty())
            return state.editing ? CellShape::emptyLabelOutline : CellShape::nothing;
        return CellShape::caption;
    case LayerWidgetType::trackpad:
        return CellShape::flatPanel;
    case LayerWidgetType::key:
    case LayerWidgetType::toggle:
    case LayerWidgetType::jogDial:
    case LayerWidgetType::slider:
    case LayerWidgetType::dpad:
        return CellShape::keycap;
    }
    return CellShape::keycap;
}

} // namespace

QFont CellGeometry::captionFont()
{
    return studioFont(cm::captionFontSize, QFont::DemiBold, cm::captionLetterSpacing);
}

QFont CellGeometry::trackpadCaptionFont()
{
    return studioFont(cm::trackpadCaptionFontSize, QFont::Normal, cm::trackpadCaptionLetterSpacing);
}

CellGeometry CellGeometry::compute(const QRectF &bounds, const SmartKey &key, CellState state)
{
    CellGeometry g;
    g.bounds = bounds;
    g.shape = shapeOf(key, state);

    // Label shapes use the whole box as content, with no inset, and stop here; only keycaps and
    // panels get a frame.
    switch (g.shape) {
    case CellShape::nothing:
        return g;
    case CellShape::emptyLabelOutline:
        g.frameWidth = cm::emptyLabelOutlineWidth;
        g.content = bounds;
        return g;
    case CellShape::caption:
        g.content = bounds;
        return g;
    case CellShape::keycap:
    case CellShape::flatPanel:
        break;
    }

    // A selected or dragged cell has a 2-pixel frame instead of 1, and its content shrinks by the
    // difference.
    g.frameWidth = state.active() ? cm::activeFrameWidth : cm::idleFrameWidth;
    const qreal w = g.frameWidth;
    const QRectF insideFrame = bounds.adjusted(w, w, -w, -w);

    if (g.shape == CellShape::flatPanel) {
        g.content = insideFrame;
        const QFontMetricsF metrics(trackpadCaptionFont());
        const qreal columnHeight = cm::trackpadGlyphSize + cm::trackpadGap + metrics.height();
        const qreal top = g.content.center().y() - columnHeight / 2;
        g.trackpadGlyph = QRectF(g.content.center().x() - cm::trackpadGlyphSize / 2, top, cm::trackpadGlyphSize,
                                 cm::trackpadGlyphSize);
        g.trackpadCaption = QRectF(g.content.left(), top + cm::trackpadGlyphSize + cm::trackpadGap,
                                   g.content.width(), metrics.height());
        return g;
    }

    g.innerBox = insideFrame;
    // The bottom 2 pixels belong to the keycap's bottom edge, so content is centred above it.
    g.content = insideFrame.adjusted(0, 0, 0, -cm::bottomEdgeWidth);
    const QPointF centre = g.content.center();
    // A box narrower or shorter than its frames gives negative sizes; these clamp to zero.
    const qreal width = std::max<qreal>(0, g.content.width());
    const qreal height = std::max<qreal>(0, g.content.height());

    switch (key.type) {
    case LayerWidgetType::jogDial: {
        // In a 100 by 60 space the ring is 0.62 × 60 = 37.2 across and the knob about 15.6.
        const qreal diameter = cm::dialDiameterFactor * std::min(width, height);
        const qreal knob = cm::dialKnobFactor * diameter;
        g.dialRing = centredRect(centre, diameter, diameter);
        g.dialKnob = centredRect(centre, knob, knob);
        break;
    }
    case LayerWidgetType::slider:
        // Both layers are centred in the space and never larger than it.
        g.sliderTrack = centredRect(centre, std::min(cm::sliderTrackWidth, width), cm::sliderTrackHeightFactor * height);
        g.sliderThumb = centredRect(centre, std::min(cm::sliderThumbWidth, width), std::min(cm::sliderThumbHeight, height));
        break;
    case LayerWidgetType::dpad: {
        const qreal s = cm::dpadGlyphSize;
        // The cross is three 16-pixel rows, 48 high, centred on the centre. The middle row is 16 +
        // 14 + 16 = 46 wide, with up and down centred above and below its gap.
        const qreal top = centre.y() - 1.5 * s;
        const qreal rowLeft = centre.x() - (2 * s + cm::dpadGap) / 2;
        g.dpadUp = QRectF(centre.x() - s / 2, top, s, s);
        g.dpadLeft = QRectF(rowLeft, top + s, s, s);
        g.dpadRight = QRectF(rowLeft + s + cm::dpadGap, top + s, s, s);
        g.dpadDown = QRectF(centre.x() - s / 2, top + 2 * s, s, s);
        break;
    }
    default:
        break;
    }
    return g;
}

bool CellGeometry::contains(const QPointF &point) const
{
    switch (shape) {
    case CellShape::nothing:
        return false;
    case CellShape::caption:
        return bounds.contains(point);
    default: {
        QPainterPath outline;
        // Keycaps, panels and empty-label outlines miss in the corners outside the 8-pixel radius.
        outline.addRoundedRect(bounds, cm::cornerRadius, cm::cornerRadius);
        return outline.contains(point);
    }
    }
}

} // namespace vorlane
