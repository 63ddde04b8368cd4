#pragma once

#include "studio/ui/look/ui_icon.h"

#include <QIconEngine>

namespace vorlane {

// Draws one icon-font glyph as a QIcon at whatever size a widget asks for, in a fixed colour; disabled icons
// are drawn in the theme's colour of disabled content.
class GlyphIconEngine : public QIconEngine {
public:
    GlyphIconEngine(IconGlyph glyph, QRgb color);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    IconGlyph glyph;
    QRgb color;
};

} // namespace vorlane
