// The editor in the real program, driven with a real pointer: "New layer" opens it, the palette's "Key" is dragged
// onto a chosen cell, and "Push to phone" stores the layer on the phone and makes it active; the page closes and the
// list is asked for again. A picture of the editor with a few keys and a drag in progress is saved for a person to
// look at.
#include "tests/program/studio_program.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vorlane::test::StudioProgram;

constexpr int windowWidth = 1100;
constexpr int windowHeight = 700;
constexpr QRgb primary = 0xFF82D3E1;          // filled buttons and the palette's glyphs
constexpr QRgb outline = 0xFF899294;          // the palette entries' border
constexpr QRgb appBar = 0xFF0E1416;           // the editor's app bar
constexpr QRgb accent = 0xFF00E5FF;           // the drop highlight's border
constexpr QRgb sidePanelColour = 0xFF0B0B12;  // the editor's side panel
constexpr QRgb keyListColour = 0xFF1B2122;    // a drop-down's list
// The editor's layout, in logical pixels: the app bar, the side panel, the palette's padding, and the grid centred
// in a box at most 720 wide with 24 of padding.
constexpr int appBarHeight = 56;
constexpr int sidePanelWidth = 300;
constexpr int palettePadding = 16;
constexpr int gridBoxWidth = 720;
constexpr int gridPadding = 24;

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// What the screen shows over and under the studio's window: popups and tooltips are windows of their own, and a list
// may reach below the window.
QImage onScreen()
{
    const XDisplay::Geometry frame = StudioProgram::standardFrame;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x, frame.y, frame.width, screen.height() - frame.y)
        .toImage();
}

// The rows of the side panel, left of its content, that are not the panel's colour: its dividers.
std::vector<int> sidePanelRules(const QImage &shot, int top)
{
    std::vector<int> rows;
    for (int y = top; y < windowHeight; ++y) {
        if (!near(shot.pixel(windowWidth - sidePanelWidth + 6, y), sidePanelColour, 0))
            rows.push_back(y);
    }
    return rows;
}

// Pixels of the drop highlight's colour in the canvas area, below the first row of the app bar.
int accentPixels(const QImage &shot, int top)
{
    int count = 0;
    for (int y = top; y < shot.height(); ++y) {
        for (int x = 0; x < windowWidth - sidePanelWidth; ++x)
            count += near(shot.pixel(x, y), accent, 4);
    }
    return count;
}

// The sidebar's "New layer": the filled button at the bottom of the sidebar, found by its colour.
std::optional<QPoint> newLayerButton(const QImage &shot)
{
    const int x = 120;
    for (int y = shot.height() - 1; y > shot.height() / 2; --y) {
        if (near(shot.pixel(x, y), primary, 2)) {
            int top = y;
            while (top > 0 && near(shot.pixel(x, top - 1), primary, 2))
                --top;
            return QPoint(x, (top + y) / 2);
        }
    }
    return std::nullopt;
}

// Where the editor's parts are in the window, measured from a picture of it.
struct EditorLayout {
    int top = 0;       // the first row of the app bar, under the menu bar
    QRectF grid;       // the canvas's grid
    QPoint keyEntry;   // a point on the palette's "Key" entry
    QPoint keyEntryCorner;
    QPoint pushButton; // a point on "Push to phone"
    QPoint emptySpace; // a point of the canvas area beside the grid

    QPointF cellCorner(int col, int row, int cols, int rows) const
    {
        return grid.topLeft() + QPointF(col * grid.width() / cols, row * grid.height() / rows);
    }
};

std::optional<EditorLayout> measureEditor(const QImage &shot)
{
    EditorLayout layout;
    layout.top = -1;
    for (int y = 0; y < shot.height() / 2 && layout.top < 0; ++y) {
        if (shot.pixel(4, y) == appBar)
            layout.top = y;
    }
    if (layout.top < 0)
        return std::nullopt;
    const int body = layout.top + appBarHeight;
    const int canvasWidth = windowWidth - sidePanelWidth;
    layout.grid = QRectF((canvasWidth - gridBoxWidth) / 2 + gridPadding, body + gridPadding,
                         gridBoxWidth - 2 * gridPadding, windowHeight - body - 2 * gridPadding);
    // The first entry of the palette is the first outlined box under the grid section.
    const int x = canvasWidth + sidePanelWidth / 2;
    for (int y = body + 60; y < shot.height(); ++y) {
        if (near(shot.pixel(x, y), outline, 10)) {
            layout.keyEntryCorner = QPoint(canvasWidth + 1 + palettePadding, y);
            layout.keyEntry = layout.keyEntryCorner + QPoint(40, 18);
            layout.pushButton = QPoint(windowWidth - 12 - 60, layout.top + appBarHeight / 2);
            layout.emptySpace = QPoint(gridPadding, body + 100);
            return layout;
        }
    }
    return std::nullopt;
}

class EditorProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = studio.start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(studio.linkPhone());
        ASSERT_TRUE(StudioProgram::waitFor([&] { return listRequests() > 0; }));
        StudioProgram::pause(500ms);
    }

    long listRequests()
    {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("listLayers"));
    }

    // Presses "New layer" and measures the editor that opens.
    EditorLayout openNewLayer()
    {
        const std::optional<QPoint> button = newLayerButton(studio.screenshot());
        EXPECT_TRUE(button) << "no New layer button in the sidebar";
        studio.click(button.value_or(QPoint()));
        std::optional<EditorLayout> layout;
        StudioProgram::waitFor([&] { return (layout = measureEditor(studio.screenshot())).has_value(); });
        EXPECT_TRUE(layout) << "the editor did not open";
        StudioProgram::pause(200ms);
        return layout.value_or(EditorLayout{});
    }

    // Drags the palette's "Key" so that the chip's corner lands just inside a cell's top-left corner.
    void dropKeyOn(const EditorLayout &editor, int col, int row, int cols, int rows)
    {
        const QPoint grab = editor.keyEntry - editor.keyEntryCorner;
        const QPointF corner = editor.cellCorner(col, row, cols, rows) + QPointF(8, 8);
        studio.drag(editor.keyEntry, corner.toPoint() + grab);
        StudioProgram::pause(300ms);
    }

    StudioProgram studio;
};

TEST_F(EditorProgramTest, AKeyDraggedFromThePaletteIsPushedAtItsCellAndActivated)
{
    const EditorLayout editor = openNewLayer();
    dropKeyOn(editor, 1, 1, 2, 2);
    const long listsBefore = listRequests();

    studio.click(editor.pushButton);
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("setActiveLayer")) > 0;
    })) << "nothing was pushed";
    const std::vector<QString> commands = studio.phone().commands();
    const auto put = std::ranges::find(commands, QStringLiteral("putLayer"));
    const auto active = std::ranges::find(commands, QStringLiteral("setActiveLayer"));
    ASSERT_NE(put, commands.end());
    EXPECT_LT(put, active) << "the layer is stored before it is made active";

    const QJsonObject definition =
        studio.phone().requests()[put - commands.begin()][QStringLiteral("definition")].toObject();
    const QString id = definition[QStringLiteral("id")].toString();
    EXPECT_TRUE(id.startsWith(QStringLiteral("custom_"))) << id.toStdString();
    EXPECT_EQ(definition[QStringLiteral("displayName")], QStringLiteral("My Layer"));
    EXPECT_EQ(definition[QStringLiteral("columns")], 2);
    EXPECT_EQ(definition[QStringLiteral("rows")], 2);
    const QJsonArray keys = definition[QStringLiteral("keys")].toArray();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0][QStringLiteral("label")], QStringLiteral("Key"));
    EXPECT_EQ(keys[0][QStringLiteral("col")], 1);
    EXPECT_EQ(keys[0][QStringLiteral("row")], 1);
    EXPECT_EQ(studio.phone().requests()[active - commands.begin()][QStringLiteral("id")], id);

    // The page closes and the shell asks for the list again.
    ASSERT_TRUE(StudioProgram::waitFor([&] { return listRequests() > listsBefore; }));
    EXPECT_FALSE(measureEditor(studio.screenshot())) << "the editor is still open";
    EXPECT_EQ(studio.layers().activeId(), id);
}

// A key flicked across the grid in two big steps lands where its corner is at the release, however far the pointer
// had gone before the window system reported the drag's first move.
TEST_F(EditorProgramTest, AKeyMovedInAQuickFlickLandsWhereItsCornerIs)
{
    const EditorLayout editor = openNewLayer();
    studio.click(editor.keyEntry); // a tap adds a key at (0, 0)
    studio.click(editor.emptySpace);
    StudioProgram::pause(200ms);

    const QPointF grab(editor.grid.width() / 4, editor.grid.height() / 4); // the middle of the key
    const QPointF from = editor.cellCorner(0, 0, 2, 2) + grab;
    // A drag called off with Escape as soon as it has started: the key stays, and no highlight is left behind.
    studio.dragWithoutDrop(from.toPoint(), from.toPoint() + QPoint(30, 0), 1);
    studio.key(QStringLiteral("Escape"));
    studio.release();
    StudioProgram::pause(300ms);
    EXPECT_EQ(accentPixels(studio.screenshot(), editor.top), 0) << "a drop highlight was left behind";

    const QPointF to = editor.cellCorner(1, 1, 2, 2) + QPointF(8, 8) + grab;
    studio.drag(from.toPoint(), to.toPoint(), 2);
    StudioProgram::pause(300ms);

    studio.click(editor.pushButton);
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("putLayer")) > 0;
    })) << "nothing was pushed";
    const std::vector<QString> commands = studio.phone().commands();
    const auto put = std::ranges::find(commands, QStringLiteral("putLayer"));
    const QJsonArray keys = studio.phone()
                                .requests()[put - commands.begin()][QStringLiteral("definition")]
                                .toObject()[QStringLiteral("keys")]
                                .toArray();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0][QStringLiteral("col")].toInt(-1), 1);
    EXPECT_EQ(keys[0][QStringLiteral("row")].toInt(-1), 1);
}

// The side panel in the real window: one colour down its inset but for its dividers; a held grid slider shows its
// value in the theme's colours, not in a white tooltip; the inspector's "Widget type" list highlights the row the
// keyboard moves to; and its "Key" list opens below its field as twelve whole rows, leaving the field's underline in
// sight.
TEST_F(EditorProgramTest, TheSidePanelItsSliderValueAndAKeyListInTheRealWindow)
{
    const EditorLayout editor = openNewLayer();
    const int body = editor.top + appBarHeight;
    const int panelLeft = windowWidth - sidePanelWidth;
    QImage shot = onScreen();
    StudioProgram::save(shot, QStringLiteral("editor-side-panel"));
    EXPECT_EQ(sidePanelRules(shot, body).size(), 1u) << "the grid section's divider, and nothing under the palette";

    // The Rows slider's handle: the first row of the primary colour in the grid section, right of the captions.
    const QRect sliders(panelLeft + 57, body, sidePanelWidth - 57, 100);
    int handleTop = -1;
    for (int y = sliders.top(); y <= sliders.bottom() && handleTop < 0; ++y) {
        for (int x = sliders.left(); x <= sliders.right() && handleTop < 0; ++x) {
            if (near(shot.pixel(x, y), primary, 2))
                handleTop = y;
        }
    }
    ASSERT_GE(handleTop, 0) << "no slider in the grid section";
    const QPoint press(panelLeft + 150, handleTop + 10);
    studio.dragWithoutDrop(press, press + QPoint(40, 0), 5);
    shot = onScreen();
    StudioProgram::save(shot, QStringLiteral("editor-slider-value"));
    studio.release();
    int drop = 0;
    int white = 0;
    for (int y = body; y < handleTop + 30; ++y) {
        for (int x = panelLeft; x < windowWidth; ++x) {
            const QRgb pixel = shot.pixel(x, y);
            drop += y < handleTop - 4 && near(pixel, primary, 2);
            white += qRed(pixel) > 220 && qGreen(pixel) > 220 && qBlue(pixel) > 220;
        }
    }
    EXPECT_GT(drop, 200) << "no value over the handle";
    EXPECT_EQ(white, 0) << "a white box over the panel";

    // A tap on "Key" adds a key and opens its inspector; from the caption the keyboard goes through the icon and
    // the two rows of swatches to the "Widget type" list, then through the two spans and the action's kinds to the
    // "Key" list.
    studio.click(editor.keyEntry);
    StudioProgram::pause(300ms);
    const std::vector<int> rules = sidePanelRules(onScreen(), body);
    ASSERT_EQ(rules.size(), 3u) << "the grid section's divider, and the inspector's above and below its form";
    studio.click(QPoint(panelLeft + 100, rules[1] + 1 + 47));
    // The focused field's underline is the primary colour; its last row is the field's last.
    const int x = panelLeft + 150;
    const auto focusedFieldBottom = [&](const QImage &picture) {
        int bottom = -1;
        for (int y = rules[1]; y < rules[2]; ++y) {
            if (near(picture.pixel(x, y), primary, 2))
                bottom = y;
        }
        return bottom;
    };
    for (int i = 0; i < 4; ++i)
        studio.key(QStringLiteral("Tab"));
    StudioProgram::pause(200ms);
    const int typeBottom = focusedFieldBottom(onScreen());
    ASSERT_GE(typeBottom, 0) << "the Widget type field has no focus";

    // The open list highlights its current row, "Key", and after Down the next one: one row of 24 further down.
    const auto highlightedRows = [&](const QImage &picture) {
        std::vector<int> rows;
        for (int y = typeBottom + 1; y < typeBottom + 1 + 7 * 24; ++y) {
            if (!near(picture.pixel(windowWidth - 24, y), keyListColour, 2))
                rows.push_back(y);
        }
        return rows;
    };
    studio.key(QStringLiteral("alt+Down"));
    StudioProgram::pause(500ms);
    const std::vector<int> opened = highlightedRows(onScreen());
    studio.key(QStringLiteral("Down"));
    StudioProgram::pause(200ms);
    shot = onScreen();
    StudioProgram::save(shot, QStringLiteral("editor-widget-type-list"));
    const std::vector<int> moved = highlightedRows(shot);
    ASSERT_EQ(opened.size(), 24u) << "no row highlighted in the open list";
    ASSERT_EQ(moved.size(), 24u) << "no row highlighted after Down";
    EXPECT_EQ(opened.front(), typeBottom + 1);
    EXPECT_EQ(moved.front(), opened.front() + 24);
    studio.key(QStringLiteral("Escape"));
    StudioProgram::pause(200ms);

    for (int i = 0; i < 4; ++i)
        studio.key(QStringLiteral("Tab"));
    StudioProgram::pause(200ms);
    shot = onScreen();
    const int fieldBottom = focusedFieldBottom(shot);
    ASSERT_GE(fieldBottom, 0) << "the Key field has no focus";
    studio.key(QStringLiteral("alt+Down"));
    StudioProgram::pause(500ms);
    shot = onScreen();
    StudioProgram::save(shot, QStringLiteral("editor-key-list"));
    EXPECT_FALSE(near(shot.pixel(x, fieldBottom), keyListColour, 2)) << "the list covers the field's underline";
    int listRows = 0;
    for (int y = fieldBottom + 1; y < shot.height(); ++y, ++listRows) {
        const QRgb pixel = shot.pixel(x, y);
        if (near(pixel, 0xFF000000, 2) || near(pixel, sidePanelColour, 0))
            break;
    }
    EXPECT_EQ(listRows, 12 * 24) << "twelve rows of 24, nothing above or below them";
    studio.key(QStringLiteral("Escape"));
}

TEST_F(EditorProgramTest, ShowsTheDragInProgress)
{
    const EditorLayout editor = openNewLayer();
    dropKeyOn(editor, 1, 1, 2, 2);
    // Two taps fill the rest of the grid: the slider takes the left column, the toggle the cell left over. Each
    // new key is selected, so a tap beside the grid brings the palette back.
    const int entryStep = 36 + 8;
    for (const int entry : {1, 4}) { // "Slider", "Toggle"
        studio.click(editor.emptySpace);
        studio.click(editor.keyEntry + QPoint(0, entry * entryStep));
    }
    studio.click(editor.emptySpace);
    StudioProgram::pause(200ms);

    // The key at (1, 1) is picked up in its middle and held most of the way up to the toggle's cell. What follows
    // the pointer is a window of its own over the studio's, so the picture is taken of the screen.
    const QPointF middle = editor.cellCorner(1, 1, 2, 2) + QPointF(editor.grid.width() / 4, editor.grid.height() / 4);
    studio.dragWithoutDrop(middle.toPoint(), (middle - QPointF(40, editor.grid.height() * 0.4)).toPoint());
    const XDisplay::Geometry frame = StudioProgram::standardFrame;
    const QImage shot =
        QGuiApplication::primaryScreen()->grabWindow(0, frame.x, frame.y, frame.width, frame.height).toImage();
    StudioProgram::save(shot, QStringLiteral("editor-drag-in-progress"));
    studio.release();

    EXPECT_GT(accentPixels(shot, editor.top), 200) << "no drop highlight while the key is dragged";
}

} // namespace
