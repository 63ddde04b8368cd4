/*
 * Draws a QIcon from one glyph in a fixed colour. paint does all the drawing. pixmap defers to
 * scaledPixmap at scale 1, and scaledPixmap paints into a transparent image at device pixels.
 * clone copies the glyph and colour so Qt's copies of the icon draw the same.
 */
#include "studio/ui/look/glyph_icon_engine.h"

#include "studio/ui/look/theme.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace vorlane {

GlyphIconEngine::GlyphIconEngine(IconGlyph glyph, QRgb color)
    : glyph(glyph)
    , color(color)
{
}

void GlyphIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    // A disabled glyph looks like disabled text, whatever its colour while enabled: a faded filled-button glyph
    // would vanish on the disabled fill.
    const QRgb shown = mode == QIcon::Disabled ? withOpacity(darkScheme.onSurface, disabledContentOpacity) : color;
    // The glyph's size is the rect's shorter side; a 24×20 rect draws a 20-pixel glyph. The
    // painter's layout direction is passed on to paintIcon.
    paintIcon(*painter, rect, glyph, std::min(rect.width(), rect.height()), argbColor(shown),
              painter->layoutDirection());
}

QPixmap GlyphIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap GlyphIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // A 24×24 request at scale 2 makes a 48×48 image with device pixel ratio 2, so paint fills it
    // in 24×24 logical coordinates.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    return QPixmap::fromImage(std::move(image));
}

QIconEngine *GlyphIconEngine::clone() const
{
    return new GlyphIconEngine(glyph, color);
}

QString GlyphIconEngine::key() const
{
    // Identifies this engine kind to Qt; every instance returns the same key.
    return QStringLiteral("vorlane-glyph");
}

} // namespace vorlane
