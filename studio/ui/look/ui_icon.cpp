/*
 * Turns a stored icon code point into the matching glyph of the embedded icon font and draws it. A
 * constant table, checked for order at compile time, is searched by binary search in
 * iconFontCodePoint, and materialIcon wraps the answer in an IconGlyph, with 0 when the font has
 * no glyph. The font is registered on the first call to iconFontFamily, which iconFont and so
 * paintIcon rely on. paintIcon draws straight onto a painter, while glyphIcon hands the glyph to a
 * GlyphIconEngine inside a QIcon.
 */
#include "studio/ui/look/ui_icon.h"

#include "studio/ui/look/glyph_icon_engine.h"
#include "studio/ui/ui_logging.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <array>

namespace vorlane {

namespace {

// One table row: the stored code point that lookups search on, and the font's code point that
// shows it.
struct GlyphMapping {
    std::int64_t codePoint;
    char32_t fontCodePoint;
};

constexpr GlyphMapping glyphTable[] = {
#include "studio/ui/look/icon_glyph_table.inc"
};

// Runs at compile time so the binary search can rely on order; a repeated stored code point fails
// the build too, since lower_bound would only ever reach the first copy.
constexpr bool strictlyAscending()
{
    for (std::size_t i = 1; i < std::size(glyphTable); ++i) {
        if (glyphTable[i - 1].codePoint >= glyphTable[i].codePoint)
            return false;
    }
    return true;
}
static_assert(strictlyAscending(), "icon-glyphs.tsv must list each stored code point once, in ascending order");

constexpr auto iconFontResource = ":/vorlane/fonts/MaterialIcons-Regular.ttf";
// The family name the font file declares; used if the embedded copy cannot be registered.
constexpr auto iconFontFallbackFamily = "Material Icons";

// Answers the first family the registered resource declares; a negative id or an empty family list
// logs a warning and answers the declared family name instead.
QString registerIconFont()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(iconFontResource));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCWarning(lcUi) << "Could not load the embedded icon font" << iconFontResource
                        << "- icons are drawn only if the system has" << iconFontFallbackFamily;
        return QString::fromLatin1(iconFontFallbackFamily);
    }
    return families.first();
}

} // namespace

// lower_bound finds the first entry not below codePoint; only an exact match counts, so a value
// between two entries or past the last answers none.
std::optional<char32_t> iconFontCodePoint(std::int64_t codePoint)
{
    const auto *end = std::end(glyphTable);
    const auto *found = std::lower_bound(std::begin(glyphTable), end, codePoint,
                                         [](const GlyphMapping &entry, std::int64_t value) {
                                             return entry.codePoint < value;
                                         });
    if (found == end || found->codePoint != codePoint)
        return std::nullopt;
    return found->fontCodePoint;
}

IconGlyph materialIcon(std::int64_t codePoint, bool mirrorInRightToLeft)
{
    // A missing glyph becomes 0, which makes isNull true, so paintIcon draws nothing for it.
    return IconGlyph{codePoint, iconFontCodePoint(codePoint).value_or(0), mirrorInRightToLeft};
}

QString iconFontFamily()
{
    // A function-local static is initialised once, so registration happens on the first call only.
    static const QString family = registerIconFont();
    return family;
}

QFont iconFont(qreal pixelSize)
{
    QFont font(iconFontFamily());
    // Rounded, with at least 1 pixel: a size of 0.4 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::NoFontMerging);
    // Without hinting, glyph outlines are not snapped to the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void paintIcon(QPainter &painter, const QRectF &box, const IconGlyph &glyph, qreal size, const QColor &color,
               Qt::LayoutDirection direction)
{
    if (glyph.isNull() || size <= 0)
        return;
    const QPointF centre = box.center();
    // The square is centred on box and may be larger than it; with TextDontClip a 24 square in a
    // 16 by 16 box at the origin spans -4 to 20.
    const QRectF square(centre.x() - size / 2, centre.y() - size / 2, size, size);
    const char32_t character = glyph.fontCodePoint;

    // save and restore keep the font, pen, hint and transform changes off the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Flips around the centre by moving it to the origin, negating x and moving back, so the glyph
    // stays in place: with centre x 10, a point at x 4 lands at 16.
    if (glyph.mirrored && direction == Qt::RightToLeft) {
        painter.translate(centre);
        painter.scale(-1, 1);
        painter.translate(-centre);
    }
    painter.setFont(iconFont(size));
    painter.setPen(color);
    painter.drawText(square, Qt::AlignCenter | Qt::TextDontClip, QString::fromUcs4(&character, 1));
    painter.restore();
}

QIcon glyphIcon(const IconGlyph &glyph, QRgb color)
{
    return QIcon(new GlyphIconEngine(glyph, color));
}

} // namespace vorlane
