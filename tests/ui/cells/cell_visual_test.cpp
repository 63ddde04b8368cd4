// Cells are rendered offscreen into images and checked at chosen pixels. Where the exact colour of a drawn
// part depends on antialiasing, a pixel is compared with a plain keycap rendered the same way instead.
#include "studio/ui/cells/cell_visual.h"

#include "domain/actions/keystroke_action.h"
#include "studio/ui/cells/cell_metrics.h"
#include "studio/ui/look/studio_colors.h"
#include "tests/ui/ui_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

using test::colorNear;
using test::over;
using test::pixelAt;
using test::saveForReview;

// The colours that a key with no colours of its own is drawn in, as the tests below check, and the
// accent of an active frame or outline.
constexpr QRgb defaultBackground = 0xFF242830;
constexpr QRgb defaultInk = 0xFFE8EAF0;
constexpr QRgb accent = 0xFF00E5FF;

// Sets only the type, the label and the optional icon. Every other field keeps SmartKey's default,
// so an unset colour falls back to defaultBackground and defaultInk.
SmartKey makeKey(LayerWidgetType type, std::string label = {}, std::optional<std::int64_t> icon = std::nullopt)
{
    SmartKey key;
    key.type = type;
    key.label = std::move(label);
    key.icon = icon;
    return key;
}

// Paints one cell with a fresh CellVisual into a transparent image of width by height, then
// converts it to plain, not premultiplied, ARGB32. Pixel reads and whole-image equality then
// compare straight colour values. Most pixel coordinates below assume the default 120 by 80.
QImage render(const SmartKey &key, CellState state, int width = 120, int height = 80)
{
    QImage image = test::transparentImage(width, height);
    QPainter painter(&image);
    CellVisual().paint(painter, QRectF(0, 0, width, height), key, state);
    // The painter is ended first, so the conversion works on the finished picture.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The blend a + (b - a) * t per channel, rounded.
QRgb lerp(QRgb a, QRgb b, double t)
{
    // Each channel is blended on its own and rounded to the nearest integer. For example, red 0x24
    // (36) blended toward 0xFF (255) at t = 0.1 gives 36 + 219 × 0.1 = 57.9, which rounds to 58.
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)), mix(qAlpha(a), qAlpha(b)));
}

// The keycap's gradient at the centre of pixel row y of a cell of the given height.
QRgb gradientAt(QRgb background, int y, int height)
{
    // The top of the gradient is the background lightened a tenth of the way toward white. Each
    // row then blends from that top back to the background, by the fraction of the height at the
    // row's centre. With height 80, row 0 uses t = 0.5/80 and row 79 uses t = 79.5/80, almost the
    // plain background.
    const QRgb top = lerp(background, 0xFFFFFFFF, 0.1);
    return lerp(top, background, (y + 0.5) / height);
}

// Counts the pixels in area where a and b are not exactly equal. b must be at least as large as a
// inside that area. An area wholly outside the image counts 0.
int differingPixels(const QImage &a, const QImage &b, const QRectF &area)
{
    int count = 0;
    // toAlignedRect rounds outward, so a fractional area such as (1, 29, 78, 2) covers whole
    // pixels. Clipping to a's rectangle keeps pixel reads inside the image.
    const QRect r = area.toAlignedRect().intersected(a.rect());
    // QRect's bottom and right are inclusive, hence the <= bounds.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

TEST(CellVisualTest, KeycapGradientRunsFromHighlightToBackgroundOverItsBottomEdge)
{
    const QImage image = render(makeKey(LayerWidgetType::key), CellState{});
    saveForReview(image, QStringLiteral("keycap-gradient"));

    // Every second row from 2 to 76 at x = 20. This stays off the 1-wide frame at row 0, and off
    // the bottom edge at rows 77–78 and the frame at row 79.
    for (int y = 2; y <= 76; y += 2)
        EXPECT_TRUE(colorNear(pixelAt(image, 20, y), gradientAt(defaultBackground, y, 80))) << "row " << y;
    // The bottom edge, 2 high inside the 1-wide frame: the background blended 45 % to black.
    const QRgb edge = lerp(defaultBackground, 0xFF000000, 0.45);
    // x = 60 is mid-width, away from the rounded corners.
    EXPECT_TRUE(colorNear(pixelAt(image, 60, 77), edge));
    EXPECT_TRUE(colorNear(pixelAt(image, 60, 78), edge));
}

TEST(CellVisualTest, GradientBlendsAlphaTooAndHighColourBitsAreIgnored)
{
    SmartKey clear = makeKey(LayerWidgetType::key);
    // A colour with zero alpha. The gradient blends alpha too, so the top alpha becomes 0 + 255 ×
    // 0.1 = 25.5, which is about 26.
    clear.backgroundColorValue = 0x00336699;
    const QImage image = render(clear, CellState{});
    saveForReview(image, QStringLiteral("keycap-transparent-background"));
    // Alpha runs from 0.1 at the top to 0 at the bottom.
    EXPECT_NEAR(qAlpha(pixelAt(image, 20, 2)), 26 * (1 - 2.5 / 80), 1.5);
    // Row 40 has its centre at t = 40.5/80, so the expected alpha is about 26 × 0.49 ≈ 12.8,
    // within 1.5.
    EXPECT_NEAR(qAlpha(pixelAt(image, 20, 40)), 26 * (1 - 40.5 / 80), 1.5);
    // Row 76 would give about 26 × (1 − 76.5/80) ≈ 1.1, so at most 2 is allowed.
    EXPECT_LE(qAlpha(pixelAt(image, 20, 76)), 2);

    SmartKey plain = makeKey(LayerWidgetType::key, "A");
    plain.backgroundColorValue = 0xFF336699;
    plain.labelColorValue = 0xFFFFCC00;
    SmartKey wide = plain;
    // This value has bits set above bit 31, but its low 32 bits equal plain's. The pictures can
    // therefore match only if the painter looks at the low 32 bits alone.
    wide.backgroundColorValue = 0x7'FF336699LL;
    wide.labelColorValue = -0x3400LL; // 0xFFFFCC00 as a negative 64-bit integer
    // Image equality compares every pixel, so any use of the high bits would show up as a
    // mismatch.
    EXPECT_EQ(render(wide, CellState{}), render(plain, CellState{}));
}

TEST(CellVisualTest, FrameFollowsTheStateOfEveryFramedWidget)
{
    // active says whether the state should draw the accent frame. Per the table, that is whenever
    // selected or dragging is set; editing alone keeps the plain frame.
    struct Case {
        const char *name;
        CellState state;
        bool active;
    };
    const Case cases[] = {
        {"idle", {}, false},
        {"editing", {false, false, true}, false},
        {"selected", {true, false, false}, true},
        {"dragging", {false, true, true}, true},
        {"selected-editing", {true, false, true}, true},
    };
    // Every widget type except label, whose lack of a frame is tested separately.
    const LayerWidgetType framed[] = {LayerWidgetType::key,    LayerWidgetType::toggle, LayerWidgetType::slider,
                                      LayerWidgetType::jogDial, LayerWidgetType::dpad,   LayerWidgetType::trackpad};
    for (const LayerWidgetType type : framed) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(layerWidgetTypeName(type)) + " " + c.name);
            const QImage image = render(makeKey(type, "PAD"), c.state);
            // The trackpad is a flat panel without a gradient, so its frame lies over the plain
            // background. Other types have the gradient row beneath their frame.
            const QRgb underTop = type == LayerWidgetType::trackpad ? defaultBackground
                                                                     : gradientAt(defaultBackground, 0, 80);
            const QRgb underMiddle = type == LayerWidgetType::trackpad ? defaultBackground
                                                                        : gradientAt(defaultBackground, 40, 80);
            // An active frame is 2 wide: rows 0–1 and columns 0–1 are accent, as is the far right
            // column 119.
            if (c.active) {
                // Accent, 2 wide.
                EXPECT_TRUE(colorNear(pixelAt(image, 60, 0), accent));
                EXPECT_TRUE(colorNear(pixelAt(image, 60, 1), accent));
                EXPECT_TRUE(colorNear(pixelAt(image, 0, 40), accent));
                EXPECT_TRUE(colorNear(pixelAt(image, 1, 40), accent));
                EXPECT_TRUE(colorNear(pixelAt(image, 119, 40), accent));
            } else {
                // White at opacity 0.15, 1 wide.
                EXPECT_TRUE(colorNear(pixelAt(image, 60, 0), over(0x26FFFFFF, underTop)));
                // 0x26 is 38, which is 0.15 × 255 rounded. over() composites that white onto
                // whatever lies beneath the frame.
                EXPECT_TRUE(colorNear(pixelAt(image, 0, 40), over(0x26FFFFFF, underMiddle)));
                // Column 1 is already inside the 1-wide plain frame, so it shows only the fill.
                EXPECT_TRUE(colorNear(pixelAt(image, 1, 40), underMiddle));
            }
        }
    }
}

TEST(CellVisualTest, LabelWidgetHasNoFrameInAnyState)
{
    // Idle, selected while editing, and dragging while editing. None of these may give a label
    // widget a frame or a fill.
    for (const CellState state : {CellState{}, CellState{true, false, true}, CellState{false, true, true}}) {
        const QImage image = render(makeKey(LayerWidgetType::label, "VOLUME"), state);
        // The middles of the top and left edges, plus two points just inside opposite corners,
        // must all be fully transparent.
        for (const QPoint p : {QPoint(60, 0), QPoint(0, 40), QPoint(2, 2), QPoint(117, 77)})
            EXPECT_EQ(qAlpha(pixelAt(image, p.x(), p.y())), 0) << p.x() << "," << p.y();
        // The caption itself is drawn, in the ink at half opacity.
        int drawn = 0;
        // Scans the whole of row 40 for any pixel with alpha, which shows the caption was drawn
        // somewhere on the centre line.
        for (int x = 0; x < 120; ++x)
            drawn += qAlpha(pixelAt(image, x, 40)) > 0;
        EXPECT_GT(drawn, 0);
    }
}

TEST(CellVisualTest, EmptyLabelIsAnOutlineOnlyInTheEditor)
{
    const SmartKey empty = makeKey(LayerWidgetType::label);
    const QImage blank = test::transparentImage(120, 80).convertToFormat(QImage::Format_ARGB32);

    // Outside the editor an empty label draws nothing at all. This holds even when it is selected
    // and dragged, as the next check shows.
    EXPECT_EQ(render(empty, CellState{}), blank);
    EXPECT_EQ(render(empty, CellState{true, true, false}), blank);

    // outline is the expected colour of the 1-wide stroke. Only the selected state turns it into
    // the accent.
    struct Case {
        const char *name;
        CellState state;
        QRgb outline;
    };
    const Case cases[] = {
        {"empty-label-editing", {false, false, true}, 0x1FFFFFFF},
        {"empty-label-editing-dragging", {false, true, true}, 0x1FFFFFFF},
        {"empty-label-editing-selected", {true, false, true}, accent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(empty, c.state);
        saveForReview(image, QString::fromLatin1(c.name));
        // Checks the midpoints of the top and left edges, with a tolerance of 2.
        EXPECT_TRUE(colorNear(pixelAt(image, 60, 0), c.outline, 2));
        EXPECT_TRUE(colorNear(pixelAt(image, 0, 40), c.outline, 2));
        EXPECT_EQ(qAlpha(pixelAt(image, 60, 1)), 0); // 1 wide, no fill
        EXPECT_EQ(qAlpha(pixelAt(image, 60, 40)), 0);
    }
}

TEST(CellVisualTest, IconReplacesTheLabel)
{
    const CellState idle;
    // Four variants of the same key: icon and label, icon only, label only, and bare. The first
    // two being equal shows the label is hidden whenever an icon is present.
    const QImage iconAndLabel = render(makeKey(LayerWidgetType::key, "WWWW", 0xE4CB), idle);
    const QImage iconOnly = render(makeKey(LayerWidgetType::key, "", 0xE4CB), idle);
    const QImage labelOnly = render(makeKey(LayerWidgetType::key, "WWWW"), idle);
    const QImage bare = render(makeKey(LayerWidgetType::key), idle);
    saveForReview(iconAndLabel, QStringLiteral("key-icon-and-label"));
    saveForReview(labelOnly, QStringLiteral("key-label"));

    EXPECT_EQ(iconAndLabel, iconOnly);
    // The icon and the label each draw something, and they draw different things.
    EXPECT_NE(iconOnly, bare);
    EXPECT_NE(labelOnly, bare);
    EXPECT_NE(iconOnly, labelOnly);

    // The glyph is 20 square and centred above the bottom edge: nothing of it outside that square.
    const QRectF content(1, 1, 118, 76);
    // The content area lies inside the 1-wide frame and above the 2-high bottom edge: 118 wide by
    // 76 high. Its centre is (60, 39), so the glyph square spans x 50–70 and y 29–49.
    const QRectF glyph(content.center().x() - 10, content.center().y() - 10, 20, 20);
    // More than 20 pixels must change inside the square.
    EXPECT_GT(differingPixels(iconOnly, bare, glyph), 20);
    // The strips above and to the left end one pixel short of the square: rows 0–27 and columns
    // 0–48. This leaves a single row and column of slack for antialiasing.
    EXPECT_EQ(differingPixels(iconOnly, bare, QRectF(0, 0, 120, glyph.top() - 1)), 0);
    EXPECT_EQ(differingPixels(iconOnly, bare, QRectF(0, 0, glyph.left() - 1, 80)), 0);

    // An icon value the font has no glyph for draws nothing, and the label stays hidden.
    EXPECT_EQ(render(makeKey(LayerWidgetType::key, "WWWW", 0xE000), idle), bare);
    // Widgets other than key and toggle ignore the icon.
    for (const LayerWidgetType type : {LayerWidgetType::slider, LayerWidgetType::jogDial, LayerWidgetType::dpad,
                                       LayerWidgetType::trackpad, LayerWidgetType::label}) {
        // The same key with and without the icon must render identically for each of these types.
        EXPECT_EQ(render(makeKey(type, "PAD", 0xE4CB), idle), render(makeKey(type, "PAD"), idle))
            << layerWidgetTypeName(type);
    }
}

// The pixel of area whose colour lies furthest from the same pixel of reference (the most strongly drawn one).
QPoint strongestDifference(const QImage &image, const QImage &reference, const QRect &area)
{
    // The search starts at distance −1, so the first pixel always wins a place. An empty area
    // returns (−1, −1), and ties keep the earliest pixel in row order.
    QPoint best(-1, -1);
    int bestDistance = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            // The sum of the absolute differences over all four channels.
            const int distance = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                                 + std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            if (distance > bestDistance) {
                bestDistance = distance;
                best = QPoint(x, y);
            }
        }
    }
    return best;
}

TEST(CellVisualTest, ContentIsDrawnInTheInkAtEachPartsOpacity)
{
    constexpr QRgb background = 0xFF336699;
    constexpr QRgb ink = 0xFFFFCC00;
    // Gives a key the background and ink used below, without touching its other fields.
    const auto coloured = [&](SmartKey key) {
        key.backgroundColorValue = background;
        key.labelColorValue = ink;
        return key;
    };
    constexpr std::int64_t dot = 0xE163; // a filled circle: its middle is wholly covered

    // A key's icon in the ink, or in the default ink when the key has none.
    EXPECT_TRUE(colorNear(pixelAt(render(makeKey(LayerWidgetType::key, "", dot), {}), 60, 39), defaultInk));
    // (60, 39) is the centre of the content area, which the filled dot wholly covers.
    EXPECT_TRUE(colorNear(pixelAt(render(coloured(makeKey(LayerWidgetType::key, "", dot)), {}), 60, 39), ink));

    // The slider track: the ink at 0.25 over the keycap, above the thumb.
    const QImage slider = render(coloured(makeKey(LayerWidgetType::slider)), {});
    // At height 80 the track runs from about row 12.4 to row 65.6 (centre 39, half-length 0.7 × 38
    // = 26.6). The thumb covers rows 30–48, so row 17 shows only the track over the gradient.
    EXPECT_TRUE(colorNear(pixelAt(slider, 60, 17), over(withOpacity(ink, 0.25), gradientAt(background, 17, 80)), 2));

    // The dial's ring: the ink at 0.4 over the keycap, where the ring covers a whole pixel.
    const QImage dial = render(coloured(makeKey(LayerWidgetType::jogDial)), {});
    const QImage keycap = render(coloured(makeKey(LayerWidgetType::key)), {});
    // The dial's diameter here is 0.62 × 76 ≈ 47.1 around y = 39, so its top lies near row 15.4,
    // inside rows 1–20. The pixel furthest from the plain keycap in that column is where the ring
    // covers most.
    const QPoint ring = strongestDifference(dial, keycap, QRect(60, 1, 1, 20));
    // The expected colour uses the gradient of the ring's own row, because the keycap beneath the
    // ring keeps its gradient.
    EXPECT_TRUE(colorNear(pixelAt(dial, ring.x(), ring.y()),
                          over(withOpacity(ink, 0.4), gradientAt(background, ring.y(), 80)), 2));

    // The trackpad's glyph: the ink at 0.7 over the flat panel.
    const SmartKey pad = coloured(makeKey(LayerWidgetType::trackpad, ""));
    const QImage trackpad = render(pad, {});
    // The trackpad's geometry gives the glyph's rectangle. Comparing against a panel filled with
    // the background finds the most fully inked glyph pixel.
    const CellGeometry g = CellGeometry::compute(QRectF(0, 0, 120, 80), pad, CellState{});
    QImage panel = trackpad;
    panel.fill(background);
    const QPoint glyph = strongestDifference(trackpad, panel, g.trackpadGlyph.toAlignedRect());
    // Over the background directly, since the trackpad panel has no gradient.
    EXPECT_TRUE(colorNear(pixelAt(trackpad, glyph.x(), glyph.y()), over(withOpacity(ink, 0.7), background), 2));

    // A label widget's caption: the ink at half opacity, over nothing.
    const QImage caption = render(coloured(makeKey(LayerWidgetType::label, "SECTION")), {});
    // Tracks the highest alpha found anywhere in the caption image.
    int strongest = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 120; ++x) {
            const QRgb pixel = pixelAt(caption, x, y);
            strongest = std::max(strongest, qAlpha(pixel));
            // Pixels at least a quarter opaque carry the ink in their colour channels. The image
            // is not premultiplied, so forcing alpha to opaque compares the colour alone.
            if (qAlpha(pixel) >= 64) {
                EXPECT_TRUE(colorNear(pixel | 0xFF000000, ink, 4)) << x << "," << y;
            }
        }
    }
    // Half opacity is about 127.5 of 255. The range allows antialiasing to leave even the
    // strongest pixel somewhat lighter.
    EXPECT_GE(strongest, 100);
    EXPECT_LE(strongest, 129);
}

TEST(CellVisualTest, ToggleIsDrawnExactlyLikeAKey)
{
    // Three states, each tried without an icon and with one. A toggle must match its key copy
    // pixel for pixel in every combination.
    for (const CellState state : {CellState{}, CellState{true, false, true}, CellState{false, true, true}}) {
        for (const std::optional<std::int64_t> icon : {std::optional<std::int64_t>(), std::optional<std::int64_t>(0xE4CB)}) {
            SmartKey key = makeKey(LayerWidgetType::key, "Mute", icon);
            key.backgroundColorValue = 0xFF7B1FA2;
            SmartKey toggle = key;
            toggle.type = LayerWidgetType::toggle;
            EXPECT_EQ(render(toggle, state), render(key, state));
        }
    }
}

TEST(CellVisualTest, LongLabelIsCutWithAnEllipsisInsideTheKeycap)
{
    // A smaller 80 by 60 cell, so the long label cannot fit. bare is rendered at the same size for
    // comparison.
    const QImage image = render(makeKey(LayerWidgetType::key, "A very long label for a small key"), {}, 80, 60);
    const QImage bare = render(makeKey(LayerWidgetType::key), {}, 80, 60);
    saveForReview(image, QStringLiteral("key-long-label"));
    // Text on the centre line, none in the frame and only one line of it.
    EXPECT_GT(differingPixels(image, bare, QRectF(1, 29, 78, 2)), 0);
    // Columns 0 and 79 are the frame, which the text must not reach.
    EXPECT_EQ(differingPixels(image, bare, QRectF(0, 0, 1, 60)), 0);
    EXPECT_EQ(differingPixels(image, bare, QRectF(79, 0, 1, 60)), 0);
    // Rows 0–13 stay unchanged, so the text was not wrapped onto a line above.
    EXPECT_EQ(differingPixels(image, bare, QRectF(0, 0, 80, 14)), 0);
}

TEST(CellVisualTest, TrackpadIsAFlatPanelWithItsGlyphAndCaption)
{
    SmartKey pad = makeKey(LayerWidgetType::trackpad, "TRACKPAD");
    // A larger 160 by 100 cell.
    const QImage image = render(pad, CellState{}, 160, 100);
    saveForReview(image, QStringLiteral("trackpad"));
    // No gradient and no bottom edge: the same background at the top and at the bottom.
    EXPECT_TRUE(colorNear(pixelAt(image, 8, 3), defaultBackground));
    EXPECT_TRUE(colorNear(pixelAt(image, 8, 96), defaultBackground));
    EXPECT_TRUE(colorNear(pixelAt(image, 80, 97), defaultBackground));

    // The cell's computed geometry, used to locate the glyph and the caption.
    const CellGeometry g = CellGeometry::compute(QRectF(0, 0, 160, 100), pad, CellState{});
    SmartKey blank = pad;
    blank.label.clear();
    const QImage noCaption = render(blank, CellState{}, 160, 100);
    // Dropping the caption changes its rectangle and leaves the glyph's untouched, so the two
    // parts are drawn separately.
    EXPECT_GT(differingPixels(image, noCaption, g.trackpadCaption), 0);
    EXPECT_EQ(differingPixels(image, noCaption, g.trackpadGlyph), 0);
    // The glyph sits above the caption, 4 apart, the two centred together.
    EXPECT_NEAR(g.trackpadCaption.top() - g.trackpadGlyph.bottom(), cellmetrics::trackpadGap, 0.01);
    // Centred together: the space between the top frame line and the glyph equals the space
    // between the caption and the bottom frame line at 99.
    EXPECT_NEAR(g.trackpadGlyph.top() - 1, 99 - g.trackpadCaption.bottom(), 0.01);
    int glyphPixels = 0;
    // Counts the glyph pixels that differ from the flat background.
    for (int y = int(g.trackpadGlyph.top()); y < int(g.trackpadGlyph.bottom()); ++y) {
        for (int x = int(g.trackpadGlyph.left()); x < int(g.trackpadGlyph.right()); ++x)
            glyphPixels += pixelAt(image, x, y) != defaultBackground;
    }
    EXPECT_GT(glyphPixels, 20);
}

TEST(CellVisualTest, DialFollowsTheShorterSideOfTheSpaceInsideTheKeycap)
{
    struct Case {
        int width;
        int height;
    };
    // A wide, a tall and a square cell, so each side in turn is the shorter one.
    for (const Case c : {Case{300, 80}, Case{80, 300}, Case{120, 120}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QImage dial = render(makeKey(LayerWidgetType::jogDial), CellState{}, c.width, c.height);
        const QImage bare = render(makeKey(LayerWidgetType::key), CellState{}, c.width, c.height);
        saveForReview(dial, QStringLiteral("jog-dial-%1x%2").arg(c.width).arg(c.height));

        // Inside the 1-wide frame and above the 2-high bottom edge.
        const double spaceWidth = c.width - 2;
        const double spaceHeight = c.height - 4;
        const double diameter = 0.62 * std::min(spaceWidth, spaceHeight);
        const double cx = 1 + spaceWidth / 2;
        const double cy = 1 + spaceHeight / 2;
        // Truncates fractional coordinates to the pixel that contains them.
        const auto at = [](const QImage &image, double x, double y) { return pixelAt(image, int(x), int(y)); };

        // Ring 2.5 wide just inside the circle of that diameter, on all four sides; nothing beyond it.
        EXPECT_NE(at(dial, cx, cy - diameter / 2 + 1.25), at(bare, cx, cy - diameter / 2 + 1.25));
        EXPECT_NE(at(dial, cx, cy + diameter / 2 - 1.25), at(bare, cx, cy + diameter / 2 - 1.25));
        EXPECT_NE(at(dial, cx - diameter / 2 + 1.25, cy), at(bare, cx - diameter / 2 + 1.25, cy));
        // Two pixels beyond the circle the picture must equal the bare keycap.
        EXPECT_EQ(at(dial, cx, cy - diameter / 2 - 2), at(bare, cx, cy - diameter / 2 - 2));
        EXPECT_EQ(at(dial, cx - diameter / 2 - 2, cy), at(bare, cx - diameter / 2 - 2, cy));
        // The knob: the key's background, opaque, at the centre.
        EXPECT_TRUE(colorNear(at(dial, cx, cy), defaultBackground));
        // Between knob (0.42 of the diameter) and ring: the keycap shows through.
        const double between = (0.42 * diameter / 2 + diameter / 2 - 2.5) / 2;
        EXPECT_EQ(at(dial, cx, cy - between), at(bare, cx, cy - between));
    }
}

TEST(CellVisualTest, SliderTrackTakesSevenTenthsOfTheHeightWhateverTheWidth)
{
    struct Case {
        int width;
        int height;
    };
    // A tall, a wide and a short cell, so the track's length depends on the height alone.
    for (const Case c : {Case{80, 200}, Case{300, 100}, Case{120, 60}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QImage slider = render(makeKey(LayerWidgetType::slider), CellState{}, c.width, c.height);
        const QImage bare = render(makeKey(LayerWidgetType::key), CellState{}, c.width, c.height);
        saveForReview(slider, QStringLiteral("slider-%1x%2").arg(c.width).arg(c.height));

        // For example, 80 by 200 gives a space height of 196, a centre of (40, 99) and a
        // half-track of 68.6. The track then spans about rows 30.4 to 167.6.
        const double spaceHeight = c.height - 4;
        const double cx = c.width / 2.0;
        const double cy = 1 + spaceHeight / 2;
        const double halfTrack = 0.7 * spaceHeight / 2;
        const auto at = [](const QImage &image, double x, double y) { return pixelAt(image, int(x), int(y)); };

        // The track's ends.
        EXPECT_NE(at(slider, cx, cy - halfTrack + 1), at(bare, cx, cy - halfTrack + 1));
        EXPECT_NE(at(slider, cx, cy + halfTrack - 1), at(bare, cx, cy + halfTrack - 1));
        EXPECT_EQ(at(slider, cx, cy - halfTrack - 2), at(bare, cx, cy - halfTrack - 2));
        EXPECT_EQ(at(slider, cx, cy + halfTrack + 1.5), at(bare, cx, cy + halfTrack + 1.5));
        // The track is 3 wide; beside it, above the thumb, the keycap shows.
        EXPECT_EQ(at(slider, cx + 3, cy - halfTrack + 1), at(bare, cx + 3, cy - halfTrack + 1));
        // The thumb: 30 wide and 18 high in the middle, accent at opacity 0.8.
        const QRgb thumb = over(withOpacity(accent, 0.8), at(bare, cx + 13, cy));
        EXPECT_TRUE(colorNear(at(slider, cx + 13, cy), thumb, 2));
        EXPECT_EQ(at(slider, cx + 17, cy), at(bare, cx + 17, cy));
        EXPECT_NE(at(slider, cx + 13, cy - 7.5), at(bare, cx + 13, cy - 7.5));
        EXPECT_EQ(at(slider, cx + 13, cy - 10.5), at(bare, cx + 13, cy - 10.5));
    }
}

TEST(CellVisualTest, DpadDrawsItsFourArrowsInACross)
{
    // A label and an icon are set. Any drawing of them in the centre of the cross or above it
    // would fail the checks below.
    const SmartKey dpad = makeKey(LayerWidgetType::dpad, "IGNORED", 0xE4CB);
    const QImage image = render(dpad, CellState{}, 120, 120);
    const QImage bare = render(makeKey(LayerWidgetType::key), CellState{}, 120, 120);
    saveForReview(image, QStringLiteral("dpad"));
    // The cross's arrow rectangles. Each must show more than 5 changed pixels.
    const CellGeometry g = CellGeometry::compute(QRectF(0, 0, 120, 120), dpad, CellState{});
    for (const QRectF &arrow : {g.dpadUp, g.dpadLeft, g.dpadRight, g.dpadDown})
        EXPECT_GT(differingPixels(image, bare, arrow), 5);
    // Nothing at the centre of the cross (the gap between left and right) nor outside the cross.
    EXPECT_EQ(differingPixels(image, bare, QRectF(g.dpadLeft.right() + 2, g.dpadLeft.top(), 10, 16)), 0);
    // From row 2 down to 3 above the up arrow, inside the frame.
    EXPECT_EQ(differingPixels(image, bare, QRectF(2, 2, 116, g.dpadUp.top() - 3)), 0);
    EXPECT_NEAR(g.dpadRight.left() - g.dpadLeft.right(), 14, 0.01);
}

// The look is all that a picture depends on. A change to a field the painter reads makes another look, so a store of
// pictures draws the cell anew (on a key each of them shows, but the editing flag, which only an empty label
// shows); a change to any other field keeps the look, and the picture is the same, so nothing is drawn again.
TEST(CellVisualTest, APictureDependsOnItsLookAlone)
{
    // read says lookOf must change for this field. showsOnKey says a key's picture must change.
    struct Change {
        const char *field;
        void (*apply)(SmartKey &, CellState &);
        bool read;       // the painter reads it
        bool showsOnKey; // a key looks different for it
    };
    const Change changes[] = {
        {"type", [](SmartKey &k, CellState &) {
             // Flips between slider and key, so the type changes even when the base is a slider.
             k.type = k.type == LayerWidgetType::slider ? LayerWidgetType::key : LayerWidgetType::slider;
         }, true, true},
        {"label", [](SmartKey &k, CellState &) { k.label += "!"; }, true, true},
        {"backgroundColorValue", [](SmartKey &k, CellState &) { k.backgroundColorValue = 0xFF1565C0; }, true, true},
        {"labelColorValue", [](SmartKey &k, CellState &) { k.labelColorValue = 0xFF69F0AE; }, true, true},
        {"icon", [](SmartKey &k, CellState &) { k.icon = 0xE4CB; }, true, true},
        {"selected", [](SmartKey &, CellState &s) { s.selected = !s.selected; }, true, true},
        {"dragging", [](SmartKey &, CellState &s) { s.dragging = !s.dragging; }, true, true},
        {"editing", [](SmartKey &, CellState &s) { s.editing = !s.editing; }, true, false},
        {"subLabel", [](SmartKey &k, CellState &) { k.subLabel = "second"; }, false, false},
        {"action", [](SmartKey &k, CellState &) { k.action = std::make_shared<KeystrokeAction>(4, 0); }, false, false},
        {"colSpan", [](SmartKey &k, CellState &) { k.colSpan = 2; }, false, false},
        {"rowSpan", [](SmartKey &k, CellState &) { k.rowSpan = 3; }, false, false},
        {"position", [](SmartKey &k, CellState &) { k = k.withPosition(3, 1); }, false, false},
        {"params", [](SmartKey &k, CellState &) { k.params["gain"] = 2.0; }, false, false},
    };
    // Every type with a label and colours of its own, plus one empty label, whose picture depends
    // on the editing flag.
    std::vector<SmartKey> bases;
    for (const LayerWidgetType type : {LayerWidgetType::key, LayerWidgetType::slider, LayerWidgetType::jogDial,
                                       LayerWidgetType::dpad, LayerWidgetType::toggle, LayerWidgetType::label,
                                       LayerWidgetType::trackpad}) {
        SmartKey base = makeKey(type, "Mute");
        base.backgroundColorValue = 0xFF7B1FA2;
        base.labelColorValue = 0xFFFFEB3B;
        bases.push_back(base);
    }
    bases.push_back(makeKey(LayerWidgetType::label));
    // Editing is on, so the empty label draws its outline and turning editing off visibly changes
    // it.
    const CellState baseState{.editing = true};

    for (const SmartKey &base : bases) {
        const CellLook baseLook = CellVisual::lookOf(base, baseState);
        const QImage before = render(base, baseState);
        for (const Change &change : changes) {
            SmartKey key = base;
            CellState state = baseState;
            change.apply(key, state);
            const std::string what =
                std::string(layerWidgetTypeName(base.type)) + " \"" + base.label + "\", " + change.field;
            const CellLook look = CellVisual::lookOf(key, state);
            // A look differs exactly when the painter reads the changed field.
            EXPECT_EQ(look == baseLook, !change.read) << what;
            if (look == baseLook) {
                // Equal looks must hash alike and draw identical pictures, so a store keyed by
                // look can reuse the stored picture.
                EXPECT_EQ(qHash(look), qHash(baseLook)) << what;
                EXPECT_TRUE(render(key, state) == before) << what << ": the same look draws the same picture";
            }
            // On a plain key every read field shows except editing, which changes the look but not
            // the picture.
            if (base.type == LayerWidgetType::key) {
                EXPECT_EQ(render(key, state) != before, change.showsOnKey) << what;
            }
        }
    }
}

TEST(CellVisualTest, HitTestingFollowsTheDrawnShape)
{
    // The box spans x 10–110 and y 10–70.
    const QRectF box(10, 10, 100, 60);
    const CellGeometry keycap = CellGeometry::compute(box, makeKey(LayerWidgetType::key), CellState{});
    EXPECT_TRUE(keycap.contains(QPointF(60, 40)));
    // Just inside the left edge.
    EXPECT_TRUE(keycap.contains(QPointF(11, 40)));
    EXPECT_FALSE(keycap.contains(QPointF(10.5, 10.5))); // cut off by the rounded corner
    // Beyond the right edge at 110.
    EXPECT_FALSE(keycap.contains(QPointF(111, 40)));

    const SmartKey empty = makeKey(LayerWidgetType::label);
    // An empty label is not hit outside the editor, matching its empty picture; while editing, its
    // outline makes it hittable.
    EXPECT_FALSE(CellGeometry::compute(box, empty, CellState{}).contains(QPointF(60, 40)));
    EXPECT_TRUE(CellGeometry::compute(box, empty, CellState{false, false, true}).contains(QPointF(60, 40)));
}

// Every widget type in each of its states, at twice the resolution, for a person to look at.
TEST(CellVisualTest, GallerySavesEveryWidgetTypeInEachState)
{
    struct State {
        const char *name;
        CellState state;
    };
    const State states[] = {
        {"preview", {}},
        {"editing", {false, false, true}},
        {"selected", {true, false, true}},
        {"dragging", {false, true, true}},
    };
    struct Sample {
        const char *name;
        SmartKey key;
    };
    SmartKey coloured = makeKey(LayerWidgetType::key, "F13");
    coloured.backgroundColorValue = 0xFF7B1FA2;
    coloured.labelColorValue = 0xFFFFEB3B;
    SmartKey withIcon = makeKey(LayerWidgetType::key, "Play", 0xE4CB);
    withIcon.labelColorValue = 0xFF69F0AE;
    const Sample samples[] = {
        {"key", makeKey(LayerWidgetType::key, "Ctrl+C")},
        {"key-coloured", coloured},
        {"key-icon", withIcon},
        {"toggle", makeKey(LayerWidgetType::toggle, "Mute")},
        {"slider", makeKey(LayerWidgetType::slider, "Volume")},
        {"jogDial", makeKey(LayerWidgetType::jogDial, "Scrub")},
        {"dpad", makeKey(LayerWidgetType::dpad, "Arrows")},
        {"label", makeKey(LayerWidgetType::label, "SECTION")},
        {"label-empty", makeKey(LayerWidgetType::label)},
        {"trackpad", makeKey(LayerWidgetType::trackpad, "TRACKPAD")},
    };
    // Each cell is laid out in logical units with 10 of spacing. At device pixel ratio 2 the sheet
    // is 2 × 150 × 4 = 1200 pixels wide and 2 × 110 × 10 = 2200 high, one column per state and one
    // row per sample.
    constexpr int width = 140;
    constexpr int height = 100;
    QImage sheet(2 * (width + 10) * 4, 2 * (height + 10) * int(std::size(samples)), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(2);
    sheet.fill(argbColor(colors::contentBackground));
    QPainter sheetPainter(&sheet);
    for (std::size_t row = 0; row < std::size(samples); ++row) {
        for (std::size_t column = 0; column < std::size(states); ++column) {
            QImage image(2 * width, 2 * height, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(argbColor(colors::contentBackground));
            // An unpainted copy, so the check below can tell whether anything was drawn.
            const QImage empty = image;
            QPainter painter(&image);
            CellVisual().paint(painter, QRectF(0, 0, width, height), samples[row].key, states[column].state);
            painter.end();
            // Only an empty label outside the editor may draw nothing, as the empty-label test
            // requires.
            const bool invisible = samples[row].key.type == LayerWidgetType::label && samples[row].key.label.empty()
                                   && !states[column].state.editing;
            EXPECT_EQ(image == empty, invisible) << samples[row].name << " " << states[column].name;
            saveForReview(image, QStringLiteral("gallery/%1-%2").arg(QLatin1String(samples[row].name),
                                                                     QLatin1String(states[column].name)));
            // Logical coordinates with a margin of 5, scaled by the sheet's device pixel ratio.
            sheetPainter.drawImage(QPointF(5 + column * (width + 10), 5 + row * (height + 10)), image);
        }
    }
    sheetPainter.end();
    saveForReview(sheet, QStringLiteral("gallery"));
}

} // namespace
} // namespace vorlane
