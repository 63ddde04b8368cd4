/*
 * Checks the icon layer against the embedded icon font. It covers four things: the font resource
 * is registered, stored code points translate to font code points through iconFontCodePoint and
 * materialIcon, every glyph the studio uses exists in the font, and paintIcon and glyphIcon draw
 * correctly. Drawing must be centred, mirrored only on request and only right-to-left, blank for
 * null glyphs, and dimmed when disabled. Two helpers support the pixel checks: paintGlyph renders
 * a glyph into a transparent 40-pixel square, and inkIn counts the inked pixels in a rectangle, so
 * assertions rest on coverage rather than exact images.
 */
#include "studio/ui/look/ui_icon.h"

#include "studio/ui/icons/icon_library.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/theme.h"
#include "tests/ui/ui_test_support.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(UiIconTest, EmbeddedFontIsRegisteredUnderItsFamily)
{
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/vorlane/fonts/MaterialIcons-Regular.ttf")));
    EXPECT_EQ(iconFontFamily(), QStringLiteral("Material Icons"));
    EXPECT_EQ(iconFont(20).pixelSize(), 20);
    // Masking with NoFontMerging tests that flag alone, whatever other strategy bits are set. With
    // merging allowed, Qt could draw a missing code point from another font, hiding a bad mapping.
    EXPECT_EQ(iconFont(20).styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
}

TEST(UiIconTest, StoredCodePointsMapOntoTheShippedFont)
{
    // Pairs a stored code point with the font code point it must map to, or nullopt where it must
    // map to none.
    struct Case {
        std::int64_t stored;
        std::optional<char32_t> font;
    };
    // Besides the valid rows, the table covers points just below the first row and just past the
    // last, zero, a negative value, and a 64-bit value whose low 32 bits equal a valid point. All
    // of these must yield nullopt.
    const Case cases[] = {
        {0xE037, 0xEB3B},   // the first row of the table
        {0xE4CB, 0xE037},   // play_arrow
        {0xF0589, 0xEB8E},  // above the basic plane
        {0xF08B7, 0xE595},  // the last row
        {0xE000, std::nullopt},
        {0xE036, std::nullopt},
        {0xF08B8, std::nullopt},
        {0, std::nullopt},
        {-1, std::nullopt},
        {0x1'0000'E4CBLL, std::nullopt}, // not the same value as 0xE4CB
    };
    for (const Case &c : cases) {
        EXPECT_EQ(iconFontCodePoint(c.stored), c.font) << std::hex << c.stored;
        // materialIcon keeps the stored value as given even when the lookup fails; only isNull
        // records the failure.
        const IconGlyph glyph = materialIcon(c.stored);
        EXPECT_EQ(glyph.codePoint, c.stored);
        EXPECT_EQ(glyph.isNull(), !c.font.has_value());
        EXPECT_FALSE(glyph.mirrored);
    }
    // Mirroring is off unless the second argument turns it on.
    EXPECT_TRUE(materialIcon(0xE68C, true).mirrored);
}

TEST(UiIconTest, EveryGlyphTheStudioDrawsExistsInTheFont)
{
    // The metrics only answer whether the font has a glyph. inFontUcs4 takes a full UCS-4 value,
    // so points above the basic plane are checked as well.
    const QFontMetricsF metrics(iconFont(24));
    std::vector<std::int64_t> used(glyphs::all.begin(), glyphs::all.end());
    for (const IconCatalogEntry &entry : searchIconCatalog(QString()))
        used.push_back(entry.codePoint);
    for (const std::int64_t codePoint : used) {
        const auto glyph = iconFontCodePoint(codePoint);
        // ASSERT ends the test at the first unmapped point, because the next line dereferences the
        // optional.
        ASSERT_TRUE(glyph.has_value()) << std::hex << codePoint;
        EXPECT_TRUE(metrics.inFontUcs4(*glyph)) << std::hex << codePoint;
    }
}

// Paints the glyph at 24 px in white into a transparent 40 by 40 image. Converting to ARGB32 gives
// every rendered image the same format, so images compare equal pixel for pixel.
QImage paintGlyph(const IconGlyph &glyph, Qt::LayoutDirection direction)
{
    QImage image = test::transparentImage(40, 40);
    QPainter painter(&image);
    paintIcon(painter, QRectF(0, 0, 40, 40), glyph, 24, Qt::white, direction);
    // The painter is ended before the image is converted, so the copy holds the finished drawing.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// QRect's right and bottom are inclusive, hence the <= bounds. A 24 by 24 rect at (8, 8) covers x
// and y from 8 to 31.
int inkIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
}

TEST(UiIconTest, GlyphIsCentredAndMirroredOnlyWhenItAsksForItInRightToLeft)
{
    const QImage plain = paintGlyph(materialIcon(0xE68C), Qt::LeftToRight);
    test::saveForReview(plain, QStringLiteral("icons/undo"));
    // Drawn within the 24-square in the middle of the box.
    EXPECT_GT(inkIn(plain, QRect(8, 8, 24, 24)), 50);
    // A 24 px glyph centred in 40 px leaves 8 pixels on each side. The four 7-pixel bands
    // therefore skip pixel 7 and pixel 32, leaving one pixel of slack for antialiasing.
    EXPECT_EQ(inkIn(plain, QRect(0, 0, 40, 7)), 0);
    EXPECT_EQ(inkIn(plain, QRect(0, 33, 40, 7)), 0);
    EXPECT_EQ(inkIn(plain, QRect(0, 0, 7, 40)), 0);
    EXPECT_EQ(inkIn(plain, QRect(33, 0, 7, 40)), 0);

    // Unmirrored glyphs read the same in both directions; a mirrored one only flips in right-to-left text.
    EXPECT_EQ(paintGlyph(materialIcon(0xE68C), Qt::RightToLeft), plain);
    EXPECT_EQ(paintGlyph(materialIcon(0xE68C, true), Qt::LeftToRight), plain);
    const QImage flipped = paintGlyph(materialIcon(0xE68C, true), Qt::RightToLeft);
    test::saveForReview(flipped, QStringLiteral("icons/undo-right-to-left"));
    EXPECT_NE(flipped, plain);
    // The ink lands where the mirror image of the plain glyph has it, not where the plain glyph has it.
    const auto overlap = [](const QImage &a, const QImage &b) {
        // Intersection over union of the pixels with alpha above 128: 1.0 for identical masks, 0
        // for disjoint ones. std::max avoids dividing by zero when both masks are empty.
        int both = 0;
        int either = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const bool inA = qAlpha(a.pixel(x, y)) > 128;
                const bool inB = qAlpha(b.pixel(x, y)) > 128;
                both += inA && inB;
                either += inA || inB;
            }
        }
        return double(both) / std::max(1, either);
    };
    // mirrored(true, false) flips horizontally only. The flipped glyph must overlap that flip by
    // more than 80 percent but the unflipped glyph by less than 60, so this glyph has to be
    // clearly asymmetric for the test to mean anything.
    EXPECT_GT(overlap(flipped, plain.mirrored(true, false)), 0.8);
    EXPECT_LT(overlap(flipped, plain), 0.6);
}

TEST(UiIconTest, NullGlyphDrawsNothing)
{
    // 0xE000 has no font glyph per the table above, so paintIcon must leave every pixel
    // transparent.
    EXPECT_EQ(paintGlyph(materialIcon(0xE000), Qt::LeftToRight),
              test::transparentImage(40, 40).convertToFormat(QImage::Format_ARGB32));
}

TEST(UiIconTest, GlyphIconDrawsAtTheRequestedSizeAndDimsWhenDisabled)
{
    const QIcon icon = glyphIcon(materialIcon(0xE047), 0xFF82D3E1);
    const QImage normal = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled =
        icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(normal.size(), QSize(24, 24));
    // The peak alpha measures opacity independent of the glyph's shape. Solid strokes reach 255,
    // and 0.38 opacity gives 0.38 × 255 = 96.9, hence 97 with a tolerance of one.
    int maxNormal = 0;
    int maxDisabled = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            maxNormal = std::max(maxNormal, qAlpha(normal.pixel(x, y)));
            maxDisabled = std::max(maxDisabled, qAlpha(disabled.pixel(x, y)));
        }
    }
    EXPECT_EQ(maxNormal, 255);
    EXPECT_NEAR(maxDisabled, 97, 1); // 0.38 of full
    // The centre of the plus sign is in the requested colour; disabled, in the colour of disabled text, so that a
    // filled button's glyph does not vanish on its disabled fill.
    EXPECT_TRUE(test::colorNear(normal.pixel(12, 12), 0xFF82D3E1, 2));
    EXPECT_TRUE(test::colorNear(disabled.pixel(12, 12), withOpacity(darkScheme.onSurface, 0.38), 2));
}

} // namespace
} // namespace vorlane
