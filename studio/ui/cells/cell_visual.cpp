/*
 * Paints one cell and hashes what it looks like. paint computes the cell geometry and resolves
 * background, ink and frame colours from the key or the defaults. It then dispatches on the shape,
 * and for keycaps on the widget type, all inside a saved and restored painter state. The helpers
 * build rounded paths, frames as even-odd rings, and single elided text lines. qHash covers every
 * field of a CellLook, so looks can be cached by value.
 */
#include "studio/ui/cells/cell_visual.h"

#include "studio/ui/cells/cell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"

#include <QByteArrayView>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vorlane {

namespace cm = cellmetrics;

namespace {

// The per-channel blend a + (b - a) * t of all four channels, alpha included.
QColor lerp(QRgb a, QRgb b, double t)
{
    // Channels are 0 to 255. With t = 0.1, a channel going from 40 to 255 gives (40 + 215 × 0.1) /
    // 255 = 61.5 / 255.
    const auto channel = [t](int from, int to) { return (from + (to - from) * t) / 255.0; };
    return QColor::fromRgbF(static_cast<float>(channel(qRed(a), qRed(b))),
                            static_cast<float>(channel(qGreen(a), qGreen(b))),
                            static_cast<float>(channel(qBlue(a), qBlue(b))),
                            static_cast<float>(channel(qAlpha(a), qAlpha(b))));
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    // A negative radius, as an inner frame path can ask for when the frame is wider than the
    // corner, is clamped to 0.
    path.addRoundedRect(rect, std::max<qreal>(0, radius), std::max<qreal>(0, radius));
    return path;
}

// A rounded rectangle whose corners each have their own elliptical radius (width, height).
QPainterPath roundedRect(const QRectF &r, QSizeF topLeft, QSizeF topRight, QSizeF bottomRight, QSizeF bottomLeft)
{
    const auto clamp = [&r](QSizeF s) {
        // Each radius is capped at half of its side, so two corners on one side never overlap; in
        // a 20-wide rectangle the widths stop at 10.
        return QSizeF(std::clamp<qreal>(s.width(), 0, r.width() / 2), std::clamp<qreal>(s.height(), 0, r.height() / 2));
    };
    topLeft = clamp(topLeft);
    topRight = clamp(topRight);
    bottomRight = clamp(bottomRight);
    bottomLeft = clamp(bottomLeft);

    QPainterPath path;
    // The outline goes clockwise from the top edge, and each arcTo sweeps a quarter turn around
    // its own corner's ellipse.
    path.moveTo(r.left() + topLeft.width(), r.top());
    path.lineTo(r.right() - topRight.width(), r.top());
    path.arcTo(QRectF(r.right() - 2 * topRight.width(), r.top(), 2 * topRight.width(), 2 * topRight.height()), 90, -90);
    path.lineTo(r.right(), r.bottom() - bottomRight.height());
    path.arcTo(QRectF(r.right() - 2 * bottomRight.width(), r.bottom() - 2 * bottomRight.height(),
                      2 * bottomRight.width(), 2 * bottomRight.height()),
               0, -90);
    path.lineTo(r.left() + bottomLeft.width(), r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bottomLeft.height(), 2 * bottomLeft.width(), 2 * bottomLeft.height()),
               270, -90);
    path.lineTo(r.left(), r.top() + topLeft.height());
    path.arcTo(QRectF(r.left(), r.top(), 2 * topLeft.width(), 2 * topLeft.height()), 180, -90);
    path.closeSubpath();
    return path;
}

// A border of the given width drawn inside the rounded rectangle over rect.
void fillFrame(QPainter &painter, const QRectF &rect, qreal width, QRgb color)
{
    QPainterPath ring = roundedRect(rect, cm::cornerRadius);
    // The inner path is inset by the width and its radius shrinks by the width, so the ring keeps
    // an even thickness through the corners; even-odd filling leaves the middle empty.
    ring.addPath(roundedRect(rect.adjusted(width, width, -width, -width), cm::cornerRadius - width));
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(ring, argbColor(color));
}

void strokeCircle(QPainter &painter, const QRectF &circle, qreal width, QRgb color)
{
    // The pen straddles the ellipse, so shrinking the ellipse by half the width keeps the whole
    // stroke inside the circle.
    const qreal half = width / 2;
    painter.setPen(QPen(argbColor(color), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(half, half, -half, -half));
}

// One line of text centred in rect, cut with an ellipsis when it does not fit.
void drawLine(QPainter &painter, const QRectF &rect, const std::string &utf8, const QFont &font, QRgb color)
{
    QString text = QString::fromStdString(utf8);
    // Line and paragraph breaks become spaces, so the text can be elided as a single line.
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.setFont(font);
    painter.setPen(argbColor(color));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void paintKeycap(QPainter &painter, const CellGeometry &g, QRgb background, QRgb frame)
{
    QLinearGradient gradient(QPointF(g.bounds.center().x(), g.bounds.top()),
                             QPointF(g.bounds.center().x(), g.bounds.bottom()));
    // Blend the stored channels themselves, as the phone does, not their premultiplied form.
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    // Top to bottom: the background blended 10% towards white, down to the plain background.
    gradient.setColorAt(0, lerp(background, colors::white, cm::keycapHighlight));
    gradient.setColorAt(1, argbColor(background));
    painter.fillPath(roundedRect(g.bounds, cm::cornerRadius), gradient);
    fillFrame(painter, g.bounds, g.frameWidth, frame);

    // The bottom edge: the inner box's outline less the same box raised by the edge's width, so the edge
    // follows the rounded corners and thins out along them.
    const QRectF inner = g.innerBox;
    const qreal r = cm::cornerRadius;
    const qreal e = cm::bottomEdgeWidth;
    QPainterPath edge = roundedRect(inner, r);
    // The cut-out's bottom corners have a vertical radius smaller by the edge width (8 becomes 6).
    // Both outlines therefore start their bottom corners 8 above the inner box's bottom, so the
    // edge is 2 thick along the bottom and tapers to nothing up the corners.
    edge.addPath(roundedRect(inner.adjusted(0, 0, 0, -e), QSizeF(r, r), QSizeF(r, r), QSizeF(r, r - e), QSizeF(r, r - e)));
    edge.setFillRule(Qt::OddEvenFill);
    painter.fillPath(edge, lerp(background, colors::black, cm::bottomEdgeShade));
}

void paintLabelContent(QPainter &painter, const CellGeometry &g, const SmartKey &key, QRgb ink)
{
    // An icon takes precedence: when one is set, the label text is not drawn.
    if (key.icon) {
        paintIcon(painter, g.content, materialIcon(*key.icon), cm::contentIconSize, argbColor(ink),
                  painter.layoutDirection());
        return;
    }
    drawLine(painter, g.content, key.label, studioFont(TextRole::bodyMedium), ink);
}

void paintJogDial(QPainter &painter, const CellGeometry &g, QRgb background, QRgb ink)
{
    // The knob is filled with the background before its accent ring is stroked, so it has an
    // opaque face.
    strokeCircle(painter, g.dialRing, cm::dialRingWidth, withOpacity(ink, cm::dialRingOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(argbColor(background));
    painter.drawEllipse(g.dialKnob);
    strokeCircle(painter, g.dialKnob, cm::dialKnobRingWidth, withOpacity(colors::accent, cm::dialKnobRingOpacity));
}

void paintSlider(QPainter &painter, const CellGeometry &g, QRgb ink)
{
    painter.fillPath(roundedRect(g.sliderTrack, cm::sliderTrackRadius), argbColor(withOpacity(ink, cm::sliderTrackOpacity)));
    painter.fillPath(roundedRect(g.sliderThumb, cm::sliderThumbRadius),
                     argbColor(withOpacity(colors::accent, cm::sliderThumbOpacity)));
}

void paintDpad(QPainter &painter, const CellGeometry &g, QRgb ink)
{
    const QColor color = argbColor(ink);
    const auto glyph = [&](const QRectF &square, std::int64_t codePoint) {
        paintIcon(painter, square, materialIcon(codePoint), cm::dpadGlyphSize, color, painter.layoutDirection());
    };
    glyph(g.dpadUp, glyphs::keyboardArrowUp);
    glyph(g.dpadLeft, glyphs::keyboardArrowLeft);
    glyph(g.dpadRight, glyphs::keyboardArrowRight);
    glyph(g.dpadDown, glyphs::keyboardArrowDown);
}

void paintTrackpad(QPainter &painter, const CellGeometry &g, const SmartKey &key, QRgb background, QRgb ink, QRgb frame)
{
    // A single flat fill, with no gradient or bottom edge, unlike a keycap.
    painter.fillPath(roundedRect(g.bounds, cm::cornerRadius), argbColor(background));
    fillFrame(painter, g.bounds, g.frameWidth, frame);
    paintIcon(painter, g.trackpadGlyph, materialIcon(glyphs::mouseOutlined), cm::trackpadGlyphSize,
              argbColor(withOpacity(ink, cm::trackpadGlyphOpacity)), painter.layoutDirection());
    drawLine(painter, g.trackpadCaption, key.label, CellGeometry::trackpadCaptionFont(),
             withOpacity(ink, cm::trackpadCaptionOpacity));
}

} // namespace

std::size_t qHash(const CellLook &look, std::size_t seed)
{
    // Which of the optional values are set, and the state's flags, as the bits of one number.
    const int flags = int(look.backgroundColorValue.has_value()) | int(look.labelColorValue.has_value()) << 1
                      | int(look.icon.has_value()) << 2 | int(look.state.selected) << 3
                      | int(look.state.dragging) << 4 | int(look.state.editing) << 5;
    // The flags keep an unset optional apart from one set to 0, which value_or(0) alone would hash
    // alike. For example, a selected cell with only an icon gives flags 4 | 8 = 12. The label is
    // hashed by its bytes.
    return qHashMulti(seed, static_cast<int>(look.type),
                      QByteArrayView(look.label.data(), static_cast<qsizetype>(look.label.size())),
                      look.backgroundColorValue.value_or(0), look.labelColorValue.value_or(0), look.icon.value_or(0),
                      flags);
}

CellLook CellVisual::lookOf(const SmartKey &key, CellState state)
{
    // Together with the bounds, the look holds every key field that the geometry and the painting
    // here read.
    return CellLook{key.type, key.label, key.backgroundColorValue, key.labelColorValue, key.icon, state};
}

QRgb CellVisual::backgroundOf(const SmartKey &key)
{
    // A key without a stored background uses the theme's default key background.
    return key.backgroundColorValue ? storedColor(*key.backgroundColorValue) : colors::keyBackground;
}

QRgb CellVisual::inkOf(const SmartKey &key)
{
    return key.labelColorValue ? storedColor(*key.labelColorValue) : colors::keyContent;
}

void CellVisual::paint(QPainter &painter, const QRectF &bounds, const SmartKey &key, CellState state) const
{
    const CellGeometry g = CellGeometry::compute(bounds, key, state);
    // An empty label outside the editor paints nothing and leaves the painter untouched.
    if (g.shape == CellShape::nothing)
        return;

    const QRgb background = backgroundOf(key);
    const QRgb ink = inkOf(key);
    // The accent colour when selected or dragged; otherwise white at 15% opacity.
    const QRgb frame = state.active() ? colors::accent : withOpacity(colors::white, cm::idleFrameOpacity);

    // Saved so that the render hints, pen, brush and font set below do not leak into the caller's
    // later painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    switch (g.shape) {
    case CellShape::nothing:
        break;
    case CellShape::emptyLabelOutline:
        // Only selection shows here; a dragged empty label keeps its faint outline.
        fillFrame(painter, g.bounds, g.frameWidth,
                  state.selected ? colors::accent : withOpacity(colors::white, cm::emptyLabelOutlineOpacity));
        break;
    case CellShape::caption:
        drawLine(painter, g.content, key.label, CellGeometry::captionFont(), withOpacity(ink, cm::captionOpacity));
        break;
    case CellShape::flatPanel:
        paintTrackpad(painter, g, key, background, ink, frame);
        break;
    case CellShape::keycap:
        paintKeycap(painter, g, background, frame);
        // Every keycap is painted first with its gradient, frame and bottom edge. The content goes
        // on top by widget type, and keys and toggles draw their icon or label.
        switch (key.type) {
        case LayerWidgetType::jogDial:
            paintJogDial(painter, g, background, ink);
            break;
        case LayerWidgetType::slider:
            paintSlider(painter, g, ink);
            break;
        case LayerWidgetType::dpad:
            paintDpad(painter, g, ink);
            break;
        default:
            paintLabelContent(painter, g, key, ink);
            break;
        }
        break;
    }
    painter.restore();
}

} // namespace vorlane
