/*
 * Paints one icon-font glyph in one colour, in a fixed square whose side is size. setGlyph
 * repaints only when the code point or the colour changes.
 */
#include "studio/ui/widgets/glyph_label.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/ui_icon.h"

#include <QPainter>

namespace vorlane {

GlyphLabel::GlyphLabel(std::int64_t codePoint, int size, QRgb color, QWidget *parent)
    : QWidget(parent)
    , codePoint_(codePoint)
    , size_(size)
    , color_(color)
{
    // Fixed once here. No member changes size_, so the square never changes.
    setFixedSize(sizeHint());
}

void GlyphLabel::setGlyph(std::int64_t codePoint, QRgb color)
{
    if (codePoint == codePoint_ && color == color_)
        return;
    codePoint_ = codePoint;
    color_ = color;
    update();
}

QSize GlyphLabel::sizeHint() const
{
    return QSize(size_, size_);
}

void GlyphLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The widget's layout direction is passed on to paintIcon together with the glyph, size and
    // colour.
    paintIcon(painter, rect(), materialIcon(codePoint_), size_, argbColor(color_), layoutDirection());
}

} // namespace vorlane
