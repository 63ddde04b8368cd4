#pragma once

// Icons are stored in layers as code points of the "MaterialIcons" family that the phone uses. The studio draws
// them with the Material Icons font it carries, whose code points differ; this module maps one onto the other
// and draws the result.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace vorlane {

// One glyph ready to draw: the stored code point, the glyph of our font that shows it (0 when the font has
// none, and then nothing is drawn), and whether it is flipped in right-to-left text.
struct IconGlyph {
    std::int64_t codePoint = 0;
    char32_t fontCodePoint = 0;
    bool mirrored = false;

    bool isNull() const { return fontCodePoint == 0; }
    friend bool operator==(const IconGlyph &, const IconGlyph &) = default;
};

// The glyph of a stored icon value, not mirrored unless asked for. Every icon of a layer is drawn through this.
IconGlyph materialIcon(std::int64_t codePoint, bool mirrorInRightToLeft = false);

// The code point of our font that shows a stored icon value, or none when it has no glyph.
std::optional<char32_t> iconFontCodePoint(std::int64_t codePoint);

// The family of the embedded icon font. The first call registers the font with the application (it needs a
// QGuiApplication); later calls only answer.
QString iconFontFamily();

// The icon font at a pixel size, with no fallback to other fonts for glyphs it lacks.
QFont iconFont(qreal pixelSize);

// Draws the glyph centred in box, in a square of size by size, in the colour given. A mirrored glyph is flipped
// horizontally when the direction is right-to-left. A null glyph draws nothing.
void paintIcon(QPainter &painter, const QRectF &box, const IconGlyph &glyph, qreal size, const QColor &color,
               Qt::LayoutDirection direction = Qt::LeftToRight);

// A QIcon that draws the glyph in the colour given at any size (at reduced opacity when disabled), for buttons,
// fields and actions.
QIcon glyphIcon(const IconGlyph &glyph, QRgb color);

} // namespace vorlane
