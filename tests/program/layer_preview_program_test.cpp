// The real program shows a layer of the phone that is selected in the sidebar: fetched from the phone and drawn
// read-only, every kind of widget in its colours and with its icons; and the question before a delete stays on
// screen while the pane behind it is rebuilt, over the window as it is now, and a double-click on its dimmed area
// closes it without pressing anything behind. The screenshots are saved for a person to look at.
#include "tests/program/studio_program.h"

#include <QColor>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vorlane::test::filledButtonIn;
using vorlane::test::StudioProgram;

// A 5 by 3 layer with every kind of widget: keys with icons and with a label, a toggle, a slider, a jog dial, a
// d-pad, a label and a trackpad.
const QByteArray everyWidget =
    R"({"schemaVersion":2,"id":"custom_1700000000000","displayName":"Studio desk","columns":5,"rows":3,"keys":[)"
    R"({"type":"key","label":"Prev","action":{"type":"consumer","usageId":182},"backgroundColorValue":4280191205,)"
    R"("icon":58814,"col":0,"row":0},)"
    R"({"type":"key","label":"Play","action":{"type":"consumer","usageId":205},"backgroundColorValue":4282622023,)"
    R"("icon":58571,"col":1,"row":0},)"
    R"({"type":"key","label":"Next","action":{"type":"consumer","usageId":181},"backgroundColorValue":4280191205,)"
    R"("icon":58813,"col":2,"row":0},)"
    R"({"type":"slider","rowSpan":2,"label":"Vol","action":{"type":"noop"},"backgroundColorValue":4287505578,)"
    R"("col":3,"row":0,"params":{"up":128,"down":129}},)"
    R"({"type":"jogDial","rowSpan":2,"label":"Scrub","action":{"type":"noop"},"backgroundColorValue":4294675456,)"
    R"("col":4,"row":0},)"
    R"({"type":"toggle","label":"Mic","action":{"type":"keystroke","keyCode":16,"modifiers":1},)"
    R"("backgroundColorValue":4293212469,"icon":58337,"col":0,"row":1},)"
    R"({"type":"key","label":"Copy","action":{"type":"keystroke","keyCode":6,"modifiers":8},)"
    R"("labelColorValue":4294961979,"col":1,"row":1},)"
    R"({"type":"dpad","label":"","action":{"type":"noop"},"backgroundColorValue":4278225275,"col":2,"row":1,)"
    R"("params":{"up":82,"down":81,"left":80,"right":79}},)"
    R"({"type":"label","label":"MEDIA","action":{"type":"noop"},"labelColorValue":4286635754,"col":0,"row":2},)"
    R"({"type":"trackpad","colSpan":3,"label":"PAD","action":{"type":"noop"},"backgroundColorValue":4281812815,)"
    R"("col":1,"row":2},)"
    R"({"type":"key","label":"Macro","action":{"type":"macro",)"
    R"("steps":[{"keyCode":4,"modifiers":2,"delayAfterMs":40}]},"backgroundColorValue":4285353025,"col":4,"row":2}]})";

// The key colours above, which the preview must show.
constexpr QRgb keyColours[] = {0xFF1E88E5, 0xFF43A047, 0xFF8E24AA, 0xFFFB8C00, 0xFFE53935,
                               0xFF00897B, 0xFF37474F, 0xFF6D4C41};

constexpr QRgb sidebarColour = 0xFF0B0B12;
constexpr int sidebarWidth = 240;

// The height of the menu bar over the window's content: the first row whose left edge is the sidebar.
int menuBarHeight(const QImage &shot)
{
    for (int y = 0; y < shot.height(); ++y) {
        if (shot.pixel(4, y) == sidebarColour)
            return y;
    }
    return -1;
}

// The centre of the first tile in the sidebar: under the header (72), the pill (37), a gap (20), the "LAYERS" row
// (28) and a gap (4), half a tile (25) down.
QPoint firstTile(int menuBar)
{
    return QPoint(sidebarWidth / 2, menuBar + 72 + 37 + 20 + 28 + 4 + 25);
}

// Whether a question dims the window: the sidebar's corner no longer has the sidebar's colour.
bool dimmed(const QImage &shot, int menuBar)
{
    return shot.pixel(4, menuBar + 4) != sidebarColour;
}

// How many requests of the command the phone has received.
long requests(StudioProgram &studio, const char *command)
{
    return std::ranges::count(studio.phone().commands(), QString::fromLatin1(command));
}

// The number of pixels of the main area within a few steps of the colour in every channel: the keycap's gradient
// runs from the colour to 10 % towards white.
int pixelsOf(const QImage &shot, QRgb colour, int top)
{
    int count = 0;
    for (int y = top; y < shot.height(); ++y) {
        for (int x = sidebarWidth; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            const auto near = [](int value, int c) { return value >= c - 3 && value <= c + (255 - c) / 10 + 3; };
            count += near(qRed(p), qRed(colour)) && near(qGreen(p), qGreen(colour)) && near(qBlue(p), qBlue(colour));
        }
    }
    return count;
}

TEST(LayerPreviewProgramTest, ALayerSelectedInTheSidebarIsFetchedAndDrawn)
{
    StudioProgram studio;
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    studio.layers().add(everyWidget, true);
    ASSERT_TRUE(studio.linkPhone());
    // Linking refreshes the list; the one layer becomes the first tile.
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("listLayers")) > 0;
    }));
    StudioProgram::pause(500ms);
    const QImage before = studio.screenshot();
    StudioProgram::save(before, QStringLiteral("layer-preview-before"));
    const int menuBar = menuBarHeight(before);
    ASSERT_GE(menuBar, 0) << "no sidebar in the window";

    // The first tile: below the sidebar's header (20 + 40 + 12), the link pill (37), a gap of 20, the section
    // header (28) and a gap of 4, half a tile (50) down.
    studio.click(firstTile(menuBar));
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("getLayer")) > 0;
    })) << "selecting the tile fetched nothing";
    EXPECT_EQ(studio.phone().requestLines().back(), R"({"cmd":"getLayer","id":"custom_1700000000000"})");
    StudioProgram::pause(700ms);

    const QImage shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("layer-preview"));
    for (const QRgb colour : keyColours)
        EXPECT_GT(pixelsOf(shot, colour, menuBar), 1000) << std::hex << colour;

    // The smallest window the studio allows: the grid shrinks with the body, the actions keep to the header.
    studio.display().resize(studio.window(), 900, 560);
    StudioProgram::pause(500ms);
    const QImage narrow = studio.screenshot();
    ASSERT_EQ(narrow.size(), QSize(900, 560));
    StudioProgram::save(narrow, QStringLiteral("layer-preview-narrow"));
    for (const QRgb colour : keyColours)
        EXPECT_GT(pixelsOf(narrow, colour, menuBar), 500) << std::hex << colour;
}

// A layer of the user's own, hidden on the phone: two keys in colours far from the buttons' own.
const QByteArray hiddenLayer =
    R"({"schemaVersion":2,"id":"custom_1700000000002","displayName":"Night shift","columns":3,"rows":1,"keys":[)"
    R"({"type":"key","label":"Lights","action":{"type":"consumer","usageId":205},"backgroundColorValue":4280191205,)"
    R"("col":0,"row":0},)"
    R"({"type":"key","label":"Fan","action":{"type":"consumer","usageId":182},"backgroundColorValue":4282622023,)"
    R"("col":1,"row":0}]})";

constexpr QRgb destructiveColour = 0xFFFF5252;
constexpr QRgb buttonContentColour = 0xFF82D3E1; // the theme's primary: outlined buttons' text and glyphs

// The runs of columns of an area that hold the colour (within the tolerance in every channel), left to right, each
// as the box of its pixels; columns less than gap apart belong to one run.
std::vector<QRect> runsOf(const QImage &shot, QRgb colour, const QRect &area, int tolerance, int gap = 16)
{
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
               && std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
    };
    std::vector<QRect> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (!near(shot.pixel(x, y)))
                continue;
            if (runs.empty() || x - runs.back().right() > gap)
                runs.emplace_back(x, y, 1, 1);
            else
                runs.back() = runs.back().united(QRect(x, y, 1, 1));
        }
    }
    return runs;
}

TEST(LayerPreviewProgramTest, TheDeleteQuestionStaysWhileARefreshRebuildsThePaneAndDeletesTheLayerItNamed)
{
    StudioProgram studio;
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    studio.layers().add(hiddenLayer, true, true);
    // A phone that is slow to show a layer.
    studio.phone().delayAnswers(QStringLiteral("setLayerHidden"), 2500ms);
    ASSERT_TRUE(studio.linkPhone());
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests(studio, "listLayers") > 0; }));
    StudioProgram::pause(500ms);
    const int menuBar = menuBarHeight(studio.screenshot());
    ASSERT_GE(menuBar, 0) << "no sidebar in the window";
    // Everything under the question is dimmed, the sidebar too.

    studio.click(firstTile(menuBar));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests(studio, "getLayer") > 0; }));
    StudioProgram::pause(700ms);
    QImage shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("delete-question-0-preview"));

    // In the header: the red "Delete", and "Show" just left of it.
    const QRect header(sidebarWidth, menuBar, shot.width() - sidebarWidth, 90);
    const std::vector<QRect> red = runsOf(shot, destructiveColour, header, 40);
    ASSERT_EQ(red.size(), 1u) << "no Delete in the header";
    const QRect deleteButton = red.front();
    std::optional<QRect> showButton;
    for (const QRect &run : runsOf(shot, buttonContentColour, header, 40)) {
        if (run.right() < deleteButton.left())
            showButton = run;
    }
    ASSERT_TRUE(showButton) << "no Show in the header";

    // "Show", then "Delete" at once: the question opens before the phone has answered.
    studio.click(showButton->center());
    studio.click(deleteButton.center());
    const QRect belowHeader(0, header.bottom(), shot.width(), shot.height() - header.bottom());
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        shot = studio.screenshot();
        return dimmed(shot, menuBar) && filledButtonIn(shot, belowHeader).has_value();
    })) << "no question";
    StudioProgram::save(shot, QStringLiteral("delete-question-1-asked"));
    EXPECT_EQ(requests(studio, "setLayerHidden"), 1);
    EXPECT_EQ(requests(studio, "listLayers"), 1) << "Show was answered before the question opened";

    // The answer to Show arrives and is followed by two refreshes of the list (the controller's and the shell's);
    // the pane behind the question is made anew and fetches the layer after the last one.
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        const std::vector<QString> commands = studio.phone().commands();
        return requests(studio, "listLayers") == 3 && commands.back() == QStringLiteral("getLayer");
    })) << "the answer to Show did not refresh the list";
    StudioProgram::pause(500ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("delete-question-2-after-refresh"));
    EXPECT_TRUE(dimmed(shot, menuBar));
    const std::optional<QPoint> confirm = filledButtonIn(shot, belowHeader);
    ASSERT_TRUE(confirm) << "the question is gone";

    studio.click(*confirm);
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests(studio, "deleteLayer") == 1; })) << "nothing was deleted";
    const std::vector<QString> commands = studio.phone().commands();
    const auto sent = std::ranges::find(commands, QStringLiteral("deleteLayer"));
    EXPECT_EQ(studio.phone().requestLines()[static_cast<std::size_t>(sent - commands.begin())],
              R"({"cmd":"deleteLayer","id":"custom_1700000000002"})");
    EXPECT_EQ(studio.layers().find(QStringLiteral("custom_1700000000002")), nullptr);

    // The question is gone, and so is the layer's pane.
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        shot = studio.screenshot();
        return !dimmed(shot, menuBar) && runsOf(shot, destructiveColour, header, 40).empty();
    })) << "the question or the pane stayed";
    StudioProgram::save(shot, QStringLiteral("delete-question-3-deleted"));
    EXPECT_TRUE(studio.quit());
}

// The colour of what lies under the scrim of a question (0x8A000000).
constexpr QRgb underScrim(QRgb colour)
{
    const auto dim = [](int channel) { return channel * (255 - 0x8A) / 255; };
    return qRgb(dim(qRed(colour)), dim(qGreen(colour)), dim(qBlue(colour)));
}

bool near(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance && std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance
           && std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The pixels of an area within a few steps of a colour in every channel.
int pixelsNear(const QImage &shot, QRgb colour, const QRect &area, int tolerance = 12)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(shot.pixel(x, y), colour, tolerance);
    }
    return count;
}

constexpr QRgb linkedColour = 0xFF69F0AE;    // the pill of a linked phone
constexpr QRgb notLinkedColour = 0xFFFF5252; // the pill with no phone
constexpr QRgb selectionColour = 0xFF00E5FF; // the selected tile's bar
constexpr QRgb mainAreaColour = 0xFF121218;

// The question is a layer of the live window: the link drops while it is open, and behind it the window turns to
// "Not linked" with the pairing screen at once; it keeps covering the window when the window is moved and resized.
TEST(LayerPreviewProgramTest, BehindTheDeleteQuestionTheWindowShowsALinkDropAsItHappens)
{
    StudioProgram studio;
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    studio.layers().add(hiddenLayer, true, true);
    ASSERT_TRUE(studio.linkPhone());
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("listLayers")) > 0;
    }));
    StudioProgram::pause(500ms);
    const int menuBar = menuBarHeight(studio.screenshot());
    ASSERT_GE(menuBar, 0) << "no sidebar in the window";
    studio.click(firstTile(menuBar));
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        return std::ranges::count(studio.phone().commands(), QStringLiteral("getLayer")) > 0;
    }));
    StudioProgram::pause(700ms);
    QImage shot = studio.screenshot();
    const QRect header(sidebarWidth, menuBar, shot.width() - sidebarWidth, 90);
    const std::vector<QRect> red = runsOf(shot, destructiveColour, header, 40);
    ASSERT_EQ(red.size(), 1u) << "no Delete in the header";

    // The pill and the list, under the header of the sidebar.
    const QRect pill(12, menuBar + 72, sidebarWidth - 24, 37);
    const QRect list(0, menuBar + 72 + 37 + 20 + 28 + 4, sidebarWidth, 100);
    const auto asked = [&](const QImage &image) {
        return near(image.pixel(4, menuBar + 4), underScrim(sidebarColour), 2)
               && filledButtonIn(image, image.rect()).has_value();
    };
    studio.click(red.front().center());
    ASSERT_TRUE(StudioProgram::waitFor([&] { return asked(shot = studio.screenshot()); })) << "no question";
    StudioProgram::save(shot, QStringLiteral("link-drop-question-0-asked"));
    EXPECT_GT(pixelsNear(shot, underScrim(linkedColour), pill), 20) << "no linked phone behind the question";
    EXPECT_GT(pixelsNear(shot, underScrim(selectionColour), list), 20) << "no selected tile behind the question";

    studio.phone().close();
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        shot = studio.screenshot();
        return pixelsNear(shot, underScrim(notLinkedColour), pill) > 20;
    })) << "the window behind the question does not show the link drop";
    StudioProgram::pause(300ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("link-drop-question-1-not-linked"));
    EXPECT_TRUE(asked(shot)) << "the question went with the link";
    EXPECT_EQ(pixelsNear(shot, underScrim(linkedColour), pill), 0);
    EXPECT_EQ(pixelsNear(shot, underScrim(selectionColour), list), 0) << "a tile is still selected";

    // Moved and made as small as the studio allows, the window is still covered, and the card is in its middle.
    studio.display().moveResize(studio.window(), {200, 100, 900, 560});
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        shot = studio.screenshot();
        return shot.size() == QSize(900, 560) && asked(shot);
    })) << "the question does not cover the window";
    StudioProgram::pause(300ms);
    shot = studio.screenshot();
    StudioProgram::save(shot, QStringLiteral("link-drop-question-2-moved-and-resized"));
    ASSERT_EQ(shot.size(), QSize(900, 560));
    EXPECT_TRUE(asked(shot));
    EXPECT_TRUE(near(shot.pixel(880, 555), underScrim(mainAreaColour), 2)) << "the window's corner is not dimmed";
    const std::optional<QPoint> confirm = filledButtonIn(shot, shot.rect());
    ASSERT_TRUE(confirm);
    EXPECT_NEAR(confirm->y(), 560 / 2, 120) << "the card is not in the middle of the window";

    // Escape answers nothing; the window is bright again and nothing was deleted.
    studio.key(QStringLiteral("Escape"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return studio.screenshot().pixel(4, menuBar + 4) == sidebarColour; }))
        << "the question stayed";
    StudioProgram::save(studio.screenshot(), QStringLiteral("link-drop-question-3-cancelled"));
    EXPECT_EQ(std::ranges::count(studio.phone().commands(), QStringLiteral("deleteLayer")), 0);
    EXPECT_TRUE(studio.quit());
}

// A double-click on the dimmed area around the Delete question closes the question with its first press; its second
// click presses nothing that the question uncovered: not Hide or Set active in the preview's header, nor another
// layer's tile. The focus stays on Delete, where it was before the question.
TEST(LayerPreviewProgramTest, ADoubleClickOnTheDimmedAreaPressesNothingBehindTheQuestion)
{
    StudioProgram studio;
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    studio.layers().add(hiddenLayer, true);
    studio.layers().add(everyWidget, true);
    ASSERT_TRUE(studio.linkPhone());
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests(studio, "listLayers") > 0; }));
    StudioProgram::pause(500ms);
    const int menuBar = menuBarHeight(studio.screenshot());
    ASSERT_GE(menuBar, 0) << "no sidebar in the window";
    studio.click(firstTile(menuBar));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests(studio, "getLayer") > 0; }));
    StudioProgram::pause(700ms);
    QImage shot = studio.screenshot();

    // In the header, left of the red Delete: ..., Set active, Hide.
    const QRect header(sidebarWidth, menuBar, shot.width() - sidebarWidth, 90);
    const std::vector<QRect> red = runsOf(shot, destructiveColour, header, 40);
    ASSERT_EQ(red.size(), 1u) << "no Delete in the header";
    const QRect deleteButton = red.front();
    std::vector<QRect> leftOfDelete;
    for (const QRect &run : runsOf(shot, buttonContentColour, header, 40)) {
        if (run.right() < deleteButton.left())
            leftOfDelete.push_back(run);
    }
    ASSERT_GE(leftOfDelete.size(), 3u) << "no Set active and Hide in the header";
    const struct {
        const char *name;
        QPoint at;
    } targets[] = {
        {"hide", leftOfDelete.back().center()},
        {"set-active", leftOfDelete[leftOfDelete.size() - 2].center()},
        {"second-tile", firstTile(menuBar) + QPoint(0, 50)},
    };
    const QRect belowHeader(0, header.bottom(), shot.width(), shot.height() - header.bottom());
    int picture = 0;
    for (const auto &target : targets) {
        SCOPED_TRACE(target.name);
        studio.click(deleteButton.center());
        ASSERT_TRUE(StudioProgram::waitFor([&] {
            shot = studio.screenshot();
            return dimmed(shot, menuBar) && filledButtonIn(shot, belowHeader).has_value();
        })) << "no question";
        const std::size_t sent = studio.phone().commands().size();
        studio.doubleClick(target.at);
        ASSERT_TRUE(StudioProgram::waitFor([&] { return !dimmed(shot = studio.screenshot(), menuBar); }))
            << "the question stayed";
        // Time for a request to go out.
        StudioProgram::pause(700ms);
        shot = studio.screenshot();
        StudioProgram::save(shot, QStringLiteral("scrim-double-click-%1-%2").arg(picture++).arg(target.name));
        const std::vector<QString> commands = studio.phone().commands();
        QStringList asked;
        for (std::size_t i = sent; i < commands.size(); ++i)
            asked.append(commands[i]);
        EXPECT_TRUE(asked.isEmpty()) << "the phone was asked: " << asked.join(QStringLiteral(", ")).toStdString();
    }

    // Enter presses Delete, which kept the focus: the question again, and nothing sent.
    const std::size_t sent = studio.phone().commands().size();
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return dimmed(shot = studio.screenshot(), menuBar); }))
        << "Enter did not press Delete";
    StudioProgram::save(shot, QStringLiteral("scrim-double-click-%1-enter-on-delete").arg(picture++));
    studio.key(QStringLiteral("Escape"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return !dimmed(studio.screenshot(), menuBar); })) << "the question stayed";
    EXPECT_EQ(studio.phone().commands().size(), sent);
    EXPECT_TRUE(studio.quit());
}

} // namespace
