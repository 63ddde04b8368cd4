// The key inspector in the real program, driven with a real pointer and keyboard: a layer opened from the preview's
// "Edit", one key selected on the canvas, its caption, icon, background and action changed (a macro of two
// steps), "Apply", then "Push to phone" and "Replace". The phone receives the layer with only that key changed.
// Pictures of the inspector in the real window are saved for a person to look at.
#include "tests/program/studio_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

using namespace std::chrono_literals;
using vorlane::test::filledButtonIn;
using vorlane::test::StudioProgram;

constexpr int windowWidth = 1100;
constexpr int windowHeight = 700;
constexpr QRgb sidebarColour = 0xFF0B0B12; // the sidebar and the editor's side panel
constexpr QRgb primary = 0xFF82D3E1;       // filled buttons
constexpr QRgb appBar = 0xFF0E1416;        // the editor's app bar
constexpr int sidebarWidth = 240;
constexpr int appBarHeight = 56;
constexpr int sidePanelLeft = windowWidth - 300;
constexpr int gridBoxWidth = 720;
constexpr int gridPadding = 24;
// Where the inspector's caption field and icon box are, down from the top of its form.
constexpr int labelFieldDown = 47;
constexpr int iconBoxDown = 48;
constexpr int iconBoxFromRight = 16 + 20;

// The layer on the phone, as the studio writes layers, so that an unchanged key is written back the same.
const QByteArray keyBefore =
    R"({"type":"key","colSpan":1,"rowSpan":1,"label":"Paste","subLabel":null,)"
    R"("action":{"type":"keystroke","keyCode":25,"modifiers":8},"backgroundColorValue":null,"labelColorValue":null,)"
    R"("icon":null,"col":1,"row":0})";
const QByteArray keyAfter =
    R"({"type":"key","colSpan":1,"rowSpan":1,"label":"Ship","subLabel":null,)"
    R"("action":{"type":"macro","steps":[{"keyCode":40,"modifiers":0,"delayAfterMs":40},)"
    R"({"keyCode":40,"modifiers":0,"delayAfterMs":40}]},"backgroundColorValue":4280236847,"labelColorValue":null,)"
    R"("icon":58571,"col":1,"row":0})";
QByteArray layerWith(const QByteArray &key)
{
    return R"({"schemaVersion":2,"id":"custom_1700000000001","displayName":"Desk","columns":3,"rows":2,"keys":[)"
           R"({"type":"key","colSpan":1,"rowSpan":1,"label":"Copy","subLabel":null,)"
           R"("action":{"type":"keystroke","keyCode":6,"modifiers":8},"backgroundColorValue":4280191205,)"
           R"("labelColorValue":null,"icon":null,"col":0,"row":0},)"
           + key
           + R"(,{"type":"slider","colSpan":1,"rowSpan":2,"label":"Vol","subLabel":null,"action":{"type":"noop"},)"
             R"("backgroundColorValue":4287505578,"labelColorValue":null,"icon":null,"col":2,"row":0,)"
             R"("params":{"up":128,"down":129,"stepPx":24}},)"
             R"({"type":"toggle","colSpan":1,"rowSpan":1,"label":"Mic","subLabel":"mute",)"
             R"("action":{"type":"consumer","usageId":226},"backgroundColorValue":null,"labelColorValue":4294961979,)"
             R"("icon":58337,"col":0,"row":1},)"
             R"({"type":"label","colSpan":1,"rowSpan":1,"label":"EDIT","subLabel":null,"action":{"type":"noop"},)"
             R"("backgroundColorValue":null,"labelColorValue":null,"icon":null,"col":1,"row":1}]})";
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The centre of the pixels of a colour within an area, or none.
std::optional<QPoint> centreOf(const QImage &shot, QRgb colour, const QRect &area, int tolerance = 2)
{
    long x = 0;
    long y = 0;
    long count = 0;
    for (int row = area.top(); row <= area.bottom() && row < shot.height(); ++row) {
        for (int column = area.left(); column <= area.right() && column < shot.width(); ++column) {
            if (near(shot.pixel(column, row), colour, tolerance)) {
                x += column;
                y += row;
                ++count;
            }
        }
    }
    if (count < 20)
        return std::nullopt;
    return QPoint(static_cast<int>(x / count), static_cast<int>(y / count));
}

// The first row from the top whose pixel at x has the colour.
int firstRowOf(const QImage &shot, int x, QRgb colour)
{
    for (int y = 0; y < shot.height(); ++y) {
        if (shot.pixel(x, y) == colour)
            return y;
    }
    return -1;
}

// The rows of the side panel, left of its content, that are not the panel's colour: its dividers.
std::vector<int> sidePanelRules(const QImage &shot, int top)
{
    std::vector<int> rows;
    for (int y = top; y < shot.height(); ++y) {
        if (shot.pixel(sidePanelLeft + 6, y) != sidebarColour)
            rows.push_back(y);
    }
    return rows;
}

TEST(InspectorProgramTest, AKeyEditedInTheInspectorIsPushedWithOnlyThatKeyChanged)
{
    StudioProgram studio;
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    studio.layers().add(layerWith(keyBefore), true);
    ASSERT_TRUE(studio.linkPhone());
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("listLayers")) > 0;
    }));
    StudioProgram::pause(500ms);
    QImage shot = studio.screenshot();
    const int menuBar = firstRowOf(shot, 4, sidebarColour);
    ASSERT_GE(menuBar, 0) << "no sidebar in the window";

    // The layer's tile, then the preview's "Edit": the first filled button in the preview's header.
    studio.click(QPoint(sidebarWidth / 2, menuBar + 72 + 37 + 20 + 28 + 4 + 25));
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("getLayer")) > 0;
    }));
    StudioProgram::pause(700ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("inspector-0-preview"));
    const std::optional<QPoint> edit =
        filledButtonIn(shot, QRect(sidebarWidth, menuBar, windowWidth - sidebarWidth, 100));
    ASSERT_TRUE(edit) << "no Edit button in the preview";
    studio.click(*edit);
    ASSERT_TRUE(StudioProgram::waitFor([&] { return studio.screenshot().pixel(4, menuBar) == appBar; }))
        << "the editor did not open";
    StudioProgram::pause(500ms);

    // The key at column 1, row 0 of the 3 by 2 grid.
    const int body = menuBar + appBarHeight;
    const int canvasWidth = windowWidth - 300;
    const QRectF grid((canvasWidth - gridBoxWidth) / 2 + gridPadding, body + gridPadding,
                      gridBoxWidth - 2 * gridPadding, windowHeight - body - 2 * gridPadding);
    studio.click((grid.topLeft() + QPointF(grid.width() * 1.5 / 3, grid.height() * 0.5 / 2)).toPoint());
    StudioProgram::pause(300ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("inspector-1-selected"));
    const std::vector<int> rules = sidePanelRules(shot, body);
    ASSERT_EQ(rules.size(), 3u) << "the grid section's divider, and the inspector's above and below its form";
    const int formTop = rules[1] + 1;

    studio.click(QPoint(sidePanelLeft + 100, formTop + labelFieldDown));
    studio.key(QStringLiteral("ctrl+a"));
    studio.typeText(QStringLiteral("Ship"));
    studio.click(QPoint(windowWidth - iconBoxFromRight, formTop + iconBoxDown));
    StudioProgram::pause(300ms);
    studio.typeText(QStringLiteral("play"));
    StudioProgram::pause(300ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("inspector-2-picker"));
    // The one tile left: the white glyph under the search field's underline, the first line of the primary colour
    // down the middle of the dialog.
    int underline = body;
    while (underline < windowHeight && !near(shot.pixel(windowWidth / 2, underline), primary, 2))
        ++underline;
    const std::optional<QPoint> tile = centreOf(shot, 0xFFFFFFFF, QRect(0, underline + 4, windowWidth, 100), 40);
    ASSERT_TRUE(tile) << "no icon under the search field";
    studio.click(*tile);
    StudioProgram::pause(300ms);

    // The third background swatch, found by its colour.
    shot = studio.screenshot();
    const std::optional<QPoint> swatch =
        centreOf(shot, 0xFF1F3B2F, QRect(sidePanelLeft, formTop, 300, rules[2] - formTop), 0);
    ASSERT_TRUE(swatch) << "no background swatch 0xFF1F3B2F";
    studio.click(*swatch);

    // From the caption, the keyboard goes through the icon, the two rows of swatches, the type and the two spans to
    // the action's kinds; the form scrolls along. Two steps right is "Macro".
    studio.click(QPoint(sidePanelLeft + 100, formTop + labelFieldDown));
    for (int i = 0; i < 7; ++i)
        studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Right"));
    studio.key(QStringLiteral("Right"));
    StudioProgram::pause(200ms);
    // On through the first step's key, its four modifiers and its delay to "Add step".
    for (int i = 0; i < 7; ++i)
        studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("space"));
    StudioProgram::pause(200ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("inspector-3-macro"));

    // "Apply": the filled button under the form. The canvas then shows the key as applied.
    const std::optional<QPoint> apply = filledButtonIn(shot, QRect(sidePanelLeft, rules[2], 300, 70));
    ASSERT_TRUE(apply) << "no Apply button";
    studio.click(*apply);
    StudioProgram::pause(300ms);
    StudioProgram::save(studio.screenshot(), QStringLiteral("inspector-4-applied"));

    // "Push to phone", then "Replace": the one filled button while the window under the dialog is dimmed.
    studio.click(QPoint(windowWidth - 12 - 60, menuBar + appBarHeight / 2));
    const QRect window(0, 0, windowWidth, windowHeight);
    std::optional<QPoint> replace;
    ASSERT_TRUE(StudioProgram::waitFor([&] { return (replace = filledButtonIn(studio.screenshot(), window)).has_value(); }))
        << "no confirmation";
    StudioProgram::save(studio.screenshot(), QStringLiteral("inspector-5-confirm"));
    studio.click(*replace);
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("setActiveLayer")) > 0;
    })) << "nothing was pushed";

    // The layer as it was, but for the one key.
    const std::vector<QString> commands = studio.phone().commands();
    const auto put = std::ranges::find(commands, QStringLiteral("putLayer"));
    ASSERT_NE(put, commands.end());
    EXPECT_EQ(studio.phone().requestLines()[static_cast<std::size_t>(put - commands.begin())],
              R"({"cmd":"putLayer","definition":)" + layerWith(keyAfter) + "}");
    EXPECT_EQ(studio.layers().activeId(), QStringLiteral("custom_1700000000001"));
}

} // namespace
