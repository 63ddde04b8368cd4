// The icon code points that go to the phone and that the painter draws, checked against their fixed tables: a
// changed or swapped code point is otherwise drawn without complaint.
#include "studio/ui/cells/cell_geometry.h"
#include "studio/ui/cells/cell_visual.h"
#include "studio/ui/icons/icon_library.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/ui_icon.h"
#include "tests/ui/ui_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlane {
namespace {

// One catalogue entry flattened to four fields, so that the expected table and the rows read from
// iconCatalog() can be compared field by field. The code point is 64 bits wide because some
// entries, such as 0xF0589 and 0xF0710, lie above 0xFFFF.
struct CatalogueRow {
    std::string_view category;
    std::string_view name;
    std::int64_t codePoint;
    bool mirrored;
};

// Named flags, so that each table row reads as mirrored or plain instead of a bare true or false.
constexpr bool mirrored = true;
constexpr bool plain = false;

// The expected catalogue, in order, with each category's rows kept together. The test compares by
// position, so moving a row fails just as a changed code point or a changed mirrored flag does.
const CatalogueRow catalogueTable[] = {
    {"Media", "Play", 0xE4CB, plain},
    {"Media", "Pause", 0xE47C, plain},
    {"Media", "Stop", 0xE606, plain},
    {"Media", "Previous track", 0xE5BE, plain},
    {"Media", "Next track", 0xE5BD, plain},
    {"Media", "Rewind", 0xE259, plain},
    {"Media", "Fast forward", 0xE258, plain},
    {"Media", "Record", 0xE265, plain},
    {"Media", "Volume up", 0xE6C5, plain},
    {"Media", "Volume down", 0xE6C2, plain},
    {"Media", "Mute", 0xE6C4, plain},
    {"Media", "Mic", 0xE3E1, plain},
    {"Media", "Mic off", 0xE3E5, plain},
    {"Media", "Camera", 0xE6A8, plain},
    {"Media", "Camera off", 0xE6A9, plain},
    {"Media", "Headphones", 0xE2FF, plain},
    {"Arrows & navigation", "Arrow left", 0xE092, mirrored},
    {"Arrows & navigation", "Arrow right", 0xE09B, mirrored},
    {"Arrows & navigation", "Arrow up", 0xE0A0, plain},
    {"Arrows & navigation", "Arrow down", 0xE097, plain},
    {"Arrows & navigation", "Chevron left", 0xE15E, mirrored},
    {"Arrows & navigation", "Chevron right", 0xE15F, mirrored},
    {"Arrows & navigation", "Up", 0xE356, plain},
    {"Arrows & navigation", "Down", 0xE353, plain},
    {"Arrows & navigation", "Enter", 0xE35A, plain},
    {"Arrows & navigation", "Backspace", 0xEEB5, mirrored},
    {"Arrows & navigation", "Delete", 0xE1BB, plain},
    {"Arrows & navigation", "Home", 0xF107, plain},
    {"Arrows & navigation", "Undo", 0xE68C, mirrored},
    {"Arrows & navigation", "Redo", 0xE512, mirrored},
    {"Arrows & navigation", "Refresh", 0xE514, plain},
    {"Arrows & navigation", "Fullscreen", 0xE2CB, plain},
    {"Editing & tools", "Save", 0xF334, plain},
    {"Editing & tools", "Search", 0xE567, plain},
    {"Editing & tools", "Copy", 0xEF7F, plain},
    {"Editing & tools", "Cut", 0xE191, plain},
    {"Editing & tools", "Paste", 0xE192, plain},
    {"Editing & tools", "Select", 0xF206, plain},
    {"Editing & tools", "Razor / split", 0xE12D, mirrored},
    {"Editing & tools", "Marker", 0xEEE0, plain},
    {"Editing & tools", "Brush", 0xEF02, plain},
    {"Editing & tools", "Crop", 0xE1A3, plain},
    {"Editing & tools", "Zoom in", 0xE6FD, plain},
    {"Editing & tools", "Zoom out", 0xE6FE, plain},
    {"Editing & tools", "Magic", 0xE0BB, plain},
    {"Editing & tools", "Format", 0xE2BB, plain},
    {"Editing & tools", "Calculator", 0xEF10, plain},
    {"Editing & tools", "Terminal", 0xF0589, plain},
    {"Editing & tools", "Code", 0xE176, plain},
    {"Editing & tools", "Bug / debug", 0xEF04, plain},
    {"Editing & tools", "Build", 0xEF06, plain},
    {"Communication & presence", "Chat", 0xE155, plain},
    {"Communication & presence", "Raise hand", 0xF250, plain},
    {"Communication & presence", "Share screen", 0xF344, mirrored},
    {"Communication & presence", "Leave / logout", 0xE3B3, plain},
    {"Communication & presence", "Broadcast", 0xE576, plain},
    {"Communication & presence", "Game", 0xF3CA, plain},
    {"Communication & presence", "Scene", 0xF1F5, plain},
    {"Communication & presence", "BRB / away", 0xE556, plain},
    {"Symbols & misc", "Star", 0xE5FD, plain},
    {"Symbols & misc", "Favorite", 0xE25C, plain},
    {"Symbols & misc", "Flag", 0xF07B, plain},
    {"Symbols & misc", "Check", 0xE156, plain},
    {"Symbols & misc", "Close", 0xE16A, plain},
    {"Symbols & misc", "Add", 0xE047, plain},
    {"Symbols & misc", "Remove", 0xE516, plain},
    {"Symbols & misc", "Settings", 0xF36E, plain},
    {"Symbols & misc", "Lock", 0xE3B1, plain},
    {"Symbols & misc", "Lightning", 0xE0EE, plain},
    {"Symbols & misc", "Timer", 0xF44A, plain},
    {"Symbols & misc", "Camera shutter", 0xF29B, plain},
    {"Symbols & misc", "Screenshot", 0xF0710, plain},
    {"Symbols & misc", "Light / dark", 0xEF9F, plain},
    {"Symbols & misc", "Dot", 0xE163, plain},
};

// Flattens iconCatalog() category by category into rows, then compares row i with table row i.
TEST(GlyphCodePointsTest, IconCatalogueHoldsExactlyItsTable)
{
    std::vector<CatalogueRow> catalogue;
    // Categories in order, then their entries in order, give one running index. Media has 16
    // entries (0 to 15), so index 16 must be "Arrow left".
    for (const IconCategory &category : iconCatalog()) {
        for (const IconCatalogEntry &entry : category.entries)
            catalogue.push_back({category.name, entry.name, entry.codePoint, entry.mirrored});
    }
    // The table has 74 rows (16 + 16 + 19 + 8 + 15). The count is asserted first because the loop
    // below indexes both arrays up to catalogue.size() and would read past the table's end if the
    // catalogue were longer.
    ASSERT_EQ(catalogue.size(), std::size(catalogueTable));
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        const CatalogueRow &expected = catalogueTable[index];
        const CatalogueRow &actual = catalogue[index];
        // Names the expected entry, so that a failure points at the row to look at.
        SCOPED_TRACE(testing::Message() << "entry " << index << ", " << expected.name);
        EXPECT_EQ(actual.category, expected.category);
        EXPECT_EQ(actual.name, expected.name);
        // Google Test prints integers in decimal, so the actual code point is added to the message
        // in hex to match the way the table is written.
        EXPECT_EQ(actual.codePoint, expected.codePoint) << std::hex << "0x" << actual.codePoint;
        EXPECT_EQ(actual.mirrored, expected.mirrored);
    }
}

// Where the painter draws a fixed glyph, the glyph it must draw there, and how.
struct PaintedGlyph {
    // Label for SCOPED_TRACE.
    const char *part;
    // The widget type given to an otherwise default key, so that the painter draws that kind of
    // cell.
    LayerWidgetType type;
    // A pointer to the CellGeometry member that holds this glyph's rectangle, applied with .* to
    // the result of CellGeometry::compute.
    QRectF CellGeometry::*square;
    std::int64_t codePoint;
    // The glyph size passed to paintIcon.
    qreal size;
    // Multiplies nothing. withOpacity replaces the default ink's alpha with it.
    double opacity;
};

// Four d-pad arrows drawn at size 16 and full opacity, and the trackpad glyph at size 22 and 0.7.
const PaintedGlyph paintedGlyphs[] = {
    {"d-pad up", LayerWidgetType::dpad, &CellGeometry::dpadUp, 0xE356, 16, 1.0},
    {"d-pad left", LayerWidgetType::dpad, &CellGeometry::dpadLeft, 0xE354, 16, 1.0},
    {"d-pad right", LayerWidgetType::dpad, &CellGeometry::dpadRight, 0xE355, 16, 1.0},
    {"d-pad down", LayerWidgetType::dpad, &CellGeometry::dpadDown, 0xE353, 16, 1.0},
    {"trackpad", LayerWidgetType::trackpad, &CellGeometry::trackpadGlyph, 0xF1F1, 22, 0.7},
};

// These must equal what CellVisual paints for a default key in a default CellState. Otherwise
// every pixel of the expected image differs.
constexpr QRgb defaultBackground = 0xFF242830;
constexpr QRgb defaultInk = 0xFFE8EAF0;

// Paints the key into a transparent image the size of the bounds, with no state. The d-pad
// baseline also goes through this function, so both images are rasterised the same way.
QImage render(const SmartKey &key, const QRectF &bounds)
{
    QImage image = test::transparentImage(int(bounds.width()), int(bounds.height()));
    QPainter painter(&image);
    CellVisual().paint(painter, bounds, key, CellState{});
    return image;
}

TEST(GlyphCodePointsTest, PainterDrawsEachFixedGlyphInItsPlace)
{
    const QRectF bounds(0, 0, 120, 120);
    for (const PaintedGlyph &glyph : paintedGlyphs) {
        SCOPED_TRACE(glyph.part);
        SmartKey key;
        key.type = glyph.type;
        const QImage drawn = render(key, bounds);
        // Computed from the same bounds, key and state as the render, so the square is where the
        // painter put the glyph.
        const QRectF square = CellGeometry::compute(bounds, key, CellState{}).*glyph.square;

        // The same cell without its glyphs: a plain keycap for the d-pad, the flat panel's fill for the trackpad.
        QImage expected;
        if (glyph.type == LayerWidgetType::dpad) {
            expected = render(SmartKey{}, bounds);
        } else {
            expected = test::transparentImage(int(bounds.width()), int(bounds.height()));
            expected.fill(QColor::fromRgba(defaultBackground));
        }
        QPainter painter(&expected);
        // Drawn by the same paintIcon call the painter is expected to make. A match therefore pins
        // the code point, the size and the colour together.
        paintIcon(painter, square, materialIcon(glyph.codePoint), glyph.size,
                  argbColor(withOpacity(defaultInk, glyph.opacity)));
        // Ends the painter so that all drawing is in the image before its pixels are read.
        painter.end();

        int differing = 0;
        // Rounded outward to whole pixels. Only this square is compared, so the other arrows of
        // the d-pad and the rest of the cell do not count.
        const QRect area = square.toAlignedRect();
        // QRect's bottom() and right() are inclusive, hence <=.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                differing += drawn.pixel(x, y) != expected.pixel(x, y);
        }
        // Any differing pixel fails. Antialiasing matches exactly because both sides draw through
        // the same function.
        EXPECT_EQ(differing, 0) << "pixels that differ from glyph 0x" << std::hex << glyph.codePoint;
    }
}

} // namespace
} // namespace vorlane
