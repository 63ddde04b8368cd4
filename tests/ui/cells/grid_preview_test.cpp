// A layer's grid is drawn offscreen into an image and checked at the centres of the cells that packing gives each
// key, in the gaps between cells, and on the empty slot frames.
#include "studio/ui/cells/grid_preview.h"

#include "studio/ui/look/studio_colors.h"
#include "tests/ui/ui_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace vorlane {
namespace {

using test::colorNear;
using test::pixelAt;
using test::saveForReview;

// The area the grid is drawn in: larger than the largest drawing, so that the drawing is 720 by 560 at most.
constexpr int areaWidth = 800;
constexpr int areaHeight = 600;

SmartKey key(QRgb background, std::optional<int> col = {}, std::optional<int> row = {}, int colSpan = 1,
             int rowSpan = 1)
{
    SmartKey k;
    k.backgroundColorValue = background;
    k.colSpan = colSpan;
    k.rowSpan = rowSpan;
    k.col = col;
    k.row = row;
    return k;
}

LayerDefinition layer(int columns, int rows, std::vector<SmartKey> keys)
{
    LayerDefinition definition;
    definition.id = "custom_1";
    definition.displayName = "Grid";
    definition.columns = columns;
    definition.rows = rows;
    definition.keys = std::move(keys);
    return definition;
}

QImage render(const LayerDefinition &definition)
{
    QImage image = test::transparentImage(areaWidth, areaHeight);
    QPainter painter(&image);
    GridPreview::paint(painter, QRectF(0, 0, areaWidth, areaHeight), definition);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Saves the drawing as the pane shows it, over the content background, for a person to look at.
void saveOverBackground(const QImage &image, const QString &name)
{
    QImage shown(image.size(), QImage::Format_ARGB32);
    shown.fill(argbColor(colors::contentBackground));
    QPainter painter(&shown);
    painter.drawImage(0, 0, image);
    painter.end();
    saveForReview(shown, name);
}

// The middle of the keycap's gradient: its top is the background blended 10 % towards white, its bottom the
// background, so half way down it is blended 5 %.
QRgb keycapMiddle(QRgb background)
{
    const auto mix = [](int c) { return static_cast<int>(std::lround(c + (255 - c) * 0.05)); };
    return qRgb(mix(qRed(background)), mix(qGreen(background)), mix(qBlue(background)));
}

// Whether the colour is the background somewhere on its keycap's gradient (blended 0 to 10 % towards white).
bool onKeycapOf(QRgb actual, QRgb background)
{
    const auto within = [](int value, int c) { return value >= c - 2 && value <= c + (255 - c) * 0.1 + 2; };
    return qAlpha(actual) == 255 && within(qRed(actual), qRed(background))
        && within(qGreen(actual), qGreen(background)) && within(qBlue(actual), qBlue(background));
}

constexpr QRgb red = 0xFFC62828;
constexpr QRgb green = 0xFF2E7D32;
constexpr QRgb blue = 0xFF1565C0;
constexpr QRgb yellow = 0xFFF9A825;
constexpr QRgb purple = 0xFF6A1B9A;

TEST(GridPreviewTest, BoxKeepsTheGridsAspectRatioWithinTheCapsAndThePadding)
{
    struct Case {
        QSizeF area;
        int columns;
        int rows;
        QRectF box;
    };
    const Case cases[] = {
        // 720 by 560 less 24 on every side leaves 672 by 512.
        {{800, 600}, 3, 2, {64, 76, 672, 448}},
        {{800, 600}, 8, 1, {64, 258, 672, 84}},    // a wide strip takes the whole width
        {{800, 600}, 1, 8, {368, 44, 64, 512}},    // a tall one the whole height
        {{2000, 1000}, 8, 8, {744, 244, 512, 512}},
        {{400, 300}, 4, 4, {74, 24, 252, 252}},    // a small body caps the box before the 720 by 560
        {{40, 40}, 2, 1, {20, 20, 0, 0}},          // nothing left inside the padding
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height() << " grid " << c.columns << "x"
                                        << c.rows);
        EXPECT_EQ(GridPreview::gridBox(c.area, c.columns, c.rows), c.box);
    }
}

TEST(GridPreviewTest, PinnedAndUnpinnedKeysLandAtTheirPackedCells)
{
    // A 3 by 2 grid. Pinned keys keep their cells; the others flow around them in list order: green to (0, 0), the
    // two-row blue to column 1, purple to (2, 1).
    const LayerDefinition definition = layer(3, 2,
                                             {key(green), key(red, 2, 0), key(blue, {}, {}, 1, 2),
                                              key(yellow, 0, 1), key(purple)});
    const QImage image = render(definition);
    saveOverBackground(image, QStringLiteral("grid-preview-3x2"));

    // The box is 672 by 448 at (64, 76): cells 224 wide and 224 high.
    const auto centre = [](int col, int row) { return QPoint(64 + col * 224 + 112, 76 + row * 224 + 112); };
    struct Expected {
        int col;
        int row;
        QRgb background;
    };
    const Expected cells[] = {{0, 0, green}, {2, 0, red}, {0, 1, yellow}, {2, 1, purple}};
    for (const Expected &cell : cells) {
        const QPoint p = centre(cell.col, cell.row);
        EXPECT_TRUE(colorNear(pixelAt(image, p.x(), p.y()), keycapMiddle(cell.background), 2))
            << "cell " << cell.col << "," << cell.row;
    }

    // The two-row key covers both rows of column 1, across the line between the rows, where the keys of column 0
    // leave the gap of their insets.
    const QRgb atRowLine = pixelAt(image, centre(1, 0).x(), 76 + 224);
    EXPECT_TRUE(colorNear(atRowLine, keycapMiddle(blue), 2));
    EXPECT_TRUE(onKeycapOf(pixelAt(image, centre(1, 0).x(), centre(1, 0).y()), blue));
    EXPECT_TRUE(onKeycapOf(pixelAt(image, centre(1, 1).x(), centre(1, 1).y()), blue));
    EXPECT_EQ(qAlpha(pixelAt(image, centre(0, 0).x(), 76 + 224)), 0);
    // Each cell is inset 3 from its area: the column gap between green and blue is 6 wide and empty.
    EXPECT_EQ(qAlpha(pixelAt(image, 64 + 224 - 2, centre(0, 0).y())), 0);
    EXPECT_EQ(qAlpha(pixelAt(image, 64 + 224 + 1, centre(0, 0).y())), 0);
    EXPECT_TRUE(onKeycapOf(pixelAt(image, 64 + 224 - 5, centre(0, 0).y()), green));
    EXPECT_TRUE(onKeycapOf(pixelAt(image, 64 + 224 + 4, centre(0, 0).y()), blue));
    // Nothing outside the box.
    EXPECT_EQ(qAlpha(pixelAt(image, 63, 300)), 0);
    EXPECT_EQ(qAlpha(pixelAt(image, 736, 300)), 0);
}

TEST(GridPreviewTest, KeysWithoutRoomAreLeftOutOverAFullSetOfSlotFrames)
{
    // Red takes (0, 0), the three-wide green the second row; the two-by-two blue finds no room and is not drawn.
    const LayerDefinition definition = layer(3, 2, {key(red, 0, 0), key(green, {}, {}, 3), key(blue, {}, {}, 2, 2)});
    const QImage image = render(definition);
    saveOverBackground(image, QStringLiteral("grid-preview-overflow"));

    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(onKeycapOf(pixelAt(image, x, y), blue)) << "blue drawn at " << x << "," << y;
    }
    EXPECT_TRUE(onKeycapOf(pixelAt(image, 64 + 112, 76 + 112), red));
    for (const int x : {64 + 112, 64 + 336, 64 + 560})
        EXPECT_TRUE(onKeycapOf(pixelAt(image, x, 76 + 224 + 112), green)) << x;

    // The two empty cells of the first row show their slot frames: 1 wide, inset 3, white at opacity 0.06, with
    // nothing inside.
    const QRgb frame = withOpacity(colors::white, 0.06);
    for (const int col : {1, 2}) {
        SCOPED_TRACE(col);
        const int left = 64 + col * 224;
        EXPECT_TRUE(colorNear(pixelAt(image, left + 3, 76 + 112), frame));
        EXPECT_TRUE(colorNear(pixelAt(image, left + 224 - 4, 76 + 112), frame));
        EXPECT_TRUE(colorNear(pixelAt(image, left + 112, 76 + 3), frame));
        EXPECT_TRUE(colorNear(pixelAt(image, left + 112, 76 + 224 - 4), frame));
        EXPECT_EQ(qAlpha(pixelAt(image, left + 2, 76 + 112)), 0);
        EXPECT_EQ(qAlpha(pixelAt(image, left + 4, 76 + 112)), 0);
        EXPECT_EQ(qAlpha(pixelAt(image, left + 112, 76 + 112)), 0);
    }
}

TEST(GridPreviewTest, EightByOneLayerIsAStripNoWiderThanTheBoxInsideThePadding)
{
    std::vector<SmartKey> keys;
    for (int i = 0; i < 8; ++i)
        keys.push_back(key(i % 2 ? red : blue));
    const QImage image = render(layer(8, 1, std::move(keys)));
    saveOverBackground(image, QStringLiteral("grid-preview-8x1"));

    // Everything drawn lies within the box of 672 by 84 at (64, 258).
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(pixelAt(image, x, y)) != 0)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_EQ(drawn, QRect(64 + 3, 258 + 3, 672 - 6, 84 - 6));
    // Eight cells 84 wide, blue and red in turn.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(colorNear(pixelAt(image, 64 + i * 84 + 42, 258 + 42), keycapMiddle(i % 2 ? red : blue), 2)) << i;
}

} // namespace
} // namespace vorlane
