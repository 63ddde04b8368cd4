// The real program driven by the keyboard alone, after one click that brings its window forward: Tab goes down the
// sidebar with a mark around each control it reaches, Enter and keypad Enter press a tile and the pill, and the
// question before a delete takes Enter only once Tab has put the focus on one of its buttons. Each stop is saved for
// a person to look at. And the controls that the program makes as it starts have the theme's 14 px font.
#include "tests/program/studio_program.h"

#include <QFont>
#include <QFontMetrics>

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

constexpr QRgb sidebarColour = 0xFF0B0B12;
constexpr QRgb primary = 0xFF82D3E1; // the focus mark, filled buttons, and text buttons' text
constexpr QRgb selectionColour = 0xFF00E5FF;
constexpr QRgb destructiveColour = 0xFFFF5252;
constexpr int sidebarWidth = 240;
// The sidebar, down from its top: the header (20 + 40 + 12), the link pill (37), a gap of 20, the section header
// (28, Refresh at its right end) and a gap of 4, then the tiles, 50 high, each a card 1 in from its top and bottom.
constexpr int pillTop = 72;
constexpr int pillHeight = 37;
constexpr int refreshTop = pillTop + pillHeight + 20;
constexpr int refreshSize = 28;
constexpr int listTop = refreshTop + refreshSize + 4;
constexpr int tileHeight = 50;
// The mark lies 2 off a control's outline and is 2 wide; a tile's lines its card inside.
constexpr int markOutset = 4;

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The first row of the window that belongs to the sidebar: the menu bar takes the rows above it.
int sidebarTop(const QImage &shot)
{
    for (int y = 0; y < shot.height(); ++y) {
        if (shot.pixel(4, y) == sidebarColour)
            return y;
    }
    return -1;
}

// The box of the pixels of an area that have turned to the primary colour since the picture before: where the focus
// mark has come. Empty when none has.
QRect markIn(const QImage &before, const QImage &after, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(after.pixel(x, y), primary, 24) && !near(before.pixel(x, y), primary, 24))
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

::testing::AssertionResult sameBox(const QRect &actual, const QRect &expected, int tolerance = 2)
{
    const bool same = std::abs(actual.left() - expected.left()) <= tolerance
                      && std::abs(actual.right() - expected.right()) <= tolerance
                      && std::abs(actual.top() - expected.top()) <= tolerance
                      && std::abs(actual.bottom() - expected.bottom()) <= tolerance;
    if (same)
        return ::testing::AssertionSuccess();
    const auto text = [](const QRect &r) {
        return QStringLiteral("(%1, %2) to (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    return ::testing::AssertionFailure() << "the mark spans " << text(actual).toStdString() << ", expected "
                                         << text(expected).toStdString();
}

// The rows of the sidebar where the cyan selection bar shows.
std::vector<int> selectionRows(const QImage &shot)
{
    std::vector<int> rows;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < 16; ++x) {
            if (near(shot.pixel(x, y), selectionColour, 2)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

QByteArray layerDocument(const char *id, const char *name)
{
    return QStringLiteral(R"({"schemaVersion":2,"id":"%1","displayName":"%2","columns":2,"rows":1,"keys":[]})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(name))
        .toUtf8();
}

class KeyboardProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = studio.start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    // Links the phone with these layers, waits for the list, and clicks the logo, which brings the window forward
    // and takes no focus. Answers the top of the sidebar.
    int linkWith(const std::vector<std::pair<const char *, const char *>> &layers)
    {
        for (const auto &[id, name] : layers)
            studio.layers().add(layerDocument(id, name), true);
        EXPECT_TRUE(studio.linkPhone());
        EXPECT_TRUE(StudioProgram::waitFor([&] { return requests("listLayers") > 0; }));
        StudioProgram::pause(500ms);
        const int top = sidebarTop(studio.screenshot());
        EXPECT_GE(top, 0) << "no sidebar in the window";
        studio.click(QPoint(36, top + 40));
        StudioProgram::pause(200ms);
        return top;
    }

    long requests(const char *command)
    {
        return std::ranges::count(studio.phone().commands(), QString::fromLatin1(command));
    }

    // The window as it shows now, saved under the name.
    QImage snap(const char *name)
    {
        const QImage shot = studio.screenshot();
        StudioProgram::save(shot, QString::fromLatin1(name));
        return shot;
    }

    // Presses the keys and answers the window as it shows then, saved under the name.
    QImage press(const char *keys, const char *name)
    {
        studio.key(QString::fromLatin1(keys));
        StudioProgram::pause(200ms);
        return snap(name);
    }

    StudioProgram studio;
};

TEST_F(KeyboardProgramTest, TabGoesDownTheSidebarWithAMarkAndEnterPressesATileAndThePill)
{
    const int top = linkWith({{"custom_1700000000000", "My macros"}, {"media", "Media"}, {"numpad", "Numpad"}});
    const QImage unfocused = studio.screenshot();
    StudioProgram::save(unfocused, QStringLiteral("keyboard-0-unfocused"));
    const QRect sidebar(0, top, sidebarWidth, unfocused.height() - top);
    EXPECT_TRUE(markIn(unfocused, unfocused, sidebar).isEmpty());

    // Each stop, top to bottom: the mark lies around the pill, Refresh and New layer, and lines a tile's card.
    struct Stop {
        const char *name;
        QRect control; // the control's outline, in the window
        bool inside;
    };
    const int margin = markOutset;
    std::vector<Stop> stops{
        {"keyboard-1-pill", QRect(12, top + pillTop, 216, pillHeight), false},
        {"keyboard-2-refresh", QRect(sidebarWidth - 16 - refreshSize, top + refreshTop, refreshSize, refreshSize),
         false},
    };
    for (int i = 0; i < 3; ++i)
        stops.push_back({i == 0 ? "keyboard-3-tile" : i == 1 ? "keyboard-4-tile" : "keyboard-5-tile",
                         QRect(8, top + listTop + i * tileHeight + 1, 224, tileHeight - 2), true});
    for (const Stop &stop : stops) {
        SCOPED_TRACE(stop.name);
        const QImage shot = press("Tab", stop.name);
        const QRect expected = stop.inside ? stop.control : stop.control.adjusted(-margin, -margin, margin, margin);
        EXPECT_TRUE(sameBox(markIn(unfocused, shot, sidebar), expected));
    }
    // New layer, at the bottom: a filled button, round at both ends, the mark around its fill.
    const QImage atNewLayer = press("Tab", "keyboard-6-new-layer");
    const QRect mark = markIn(unfocused, atNewLayer, sidebar);
    EXPECT_TRUE(sameBox(QRect(mark.left(), 0, mark.width(), 1), QRect(12 - margin, 0, 216 + 2 * margin, 1)));
    EXPECT_GT(mark.top(), top + listTop + 3 * tileHeight) << "New layer comes after the tiles";
    EXPECT_GE(mark.bottom(), atNewLayer.height() - 12) << "at the bottom";
    EXPECT_TRUE(selectionRows(atNewLayer).empty());

    // Back up to the second tile: Enter selects it, and the preview fetches its layer.
    press("shift+Tab", "keyboard-7-back-to-tile");
    press("shift+Tab", "keyboard-7-back-to-tile");
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("getLayer") == 1; })) << "Enter selected nothing";
    EXPECT_EQ(studio.phone().requestLines().back(), R"({"cmd":"getLayer","id":"media"})");
    StudioProgram::pause(500ms);
    const QImage selected = snap("keyboard-8-tile-selected");
    const std::vector<int> bar = selectionRows(selected);
    ASSERT_FALSE(bar.empty()) << "no tile shows as selected";
    EXPECT_GT(bar.front(), top + listTop + tileHeight);
    EXPECT_LT(bar.back(), top + listTop + 2 * tileHeight);

    // Keypad Enter on the third.
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("KP_Enter"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("getLayer") == 2; })) << "keypad Enter selected nothing";
    EXPECT_EQ(studio.phone().requestLines().back(), R"({"cmd":"getLayer","id":"numpad"})");

    // Up to the pill: Enter opens the pairing screen, with its way back.
    for (int i = 0; i < 4; ++i)
        studio.key(QStringLiteral("shift+Tab"));
    studio.key(QStringLiteral("Return"));
    StudioProgram::pause(500ms);
    const QImage pairing = snap("keyboard-9-pairing-by-pill");
    long white = 0; // the pairing code's card
    for (int y = top; y < pairing.height(); ++y) {
        for (int x = sidebarWidth; x < pairing.width(); ++x)
            white += pairing.pixel(x, y) == 0xFFFFFFFF;
    }
    EXPECT_GT(white, 20000) << "Enter on the pill did not open the pairing screen";

    EXPECT_TRUE(markIn(unfocused, pairing, sidebar).intersects(stops.front().control)) << "the mark left the pill";
}

// The window's controls, made as the program starts, take the theme's 14 px font: the label of New layer is as
// wide as that font makes it (the platform's default, 12 px, makes it some 13 px narrower).
TEST_F(KeyboardProgramTest, TheControlsTakeTheThemesFont)
{
    linkWith({});
    const QImage shot = snap("font-new-layer");
    // New layer's fill, up from the bottom of the sidebar, left of its content.
    const int fill = 40;
    int bottom = shot.height() - 1;
    while (bottom > 0 && !near(shot.pixel(fill, bottom), primary, 2))
        --bottom;
    int top = bottom;
    while (top > 0 && near(shot.pixel(fill, top - 1), primary, 2))
        --top;
    ASSERT_GT(bottom - top, 20) << "no New layer";
    // The columns of its middle that hold content: first the glyph, in one piece, then the label.
    std::vector<bool> content;
    for (int x = 24; x < sidebarWidth - 24; ++x) {
        bool inked = false;
        for (int y = (top + bottom) / 2 - 8; y <= (top + bottom) / 2 + 8; ++y)
            inked = inked || !near(shot.pixel(x, y), primary, 60);
        content.push_back(inked);
    }
    const auto glyph = std::ranges::find(content, true);
    const auto gap = std::find(glyph, content.end(), false);
    const auto label = std::find(gap, content.end(), true);
    const auto end = std::find(content.rbegin(), content.rend(), true).base();
    ASSERT_LT(label, end) << "no label";
    QFont theme;
    theme.setPixelSize(14);
    theme.setWeight(QFont::Medium);
    theme.setLetterSpacing(QFont::AbsoluteSpacing, 0.25);
    const int expected = QFontMetrics(theme).tightBoundingRect(QStringLiteral("New layer")).width();
    EXPECT_NEAR(end - label, expected, 3) << "New layer's label is not in the theme's font";
}

TEST_F(KeyboardProgramTest, TheDeleteQuestionTakesEnterOnlyOnAButtonThatTabChose)
{
    const int top = linkWith({{"custom_1700000000009", "Night shift"}});
    // Everything under the question is dimmed, the sidebar too.
    const auto dimmed = [top](const QImage &shot) { return shot.pixel(4, top + 4) != sidebarColour; };

    // The tile, by the keyboard, then along the preview's header to Delete.
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("getLayer") == 1; })) << "Enter selected nothing";
    StudioProgram::pause(700ms);
    const QImage onTile = studio.screenshot();
    const QRect header(sidebarWidth, top, onTile.width() - sidebarWidth, 90);
    const auto deleteButton = [&](const QImage &shot) {
        QRect red;
        for (int y = header.top(); y <= header.bottom(); ++y) {
            for (int x = header.left(); x <= header.right(); ++x) {
                if (near(shot.pixel(x, y), destructiveColour, 40))
                    red = red.united(QRect(x, y, 1, 1));
            }
        }
        return red;
    };
    for (int stop = 0; stop < 5; ++stop) // New layer, Edit, Duplicate, Set active, Hide
        studio.key(QStringLiteral("Tab"));
    const QImage onDelete = press("Tab", "keyboard-question-0-on-delete");
    ASSERT_FALSE(deleteButton(onDelete).isEmpty()) << "no Delete in the header";
    EXPECT_TRUE(markIn(onTile, onDelete, header).contains(deleteButton(onDelete).center()))
        << "the mark is not around Delete";

    // Enter asks; the question opens with no button that Enter presses.
    const QRect belowHeader(0, header.bottom(), onDelete.width(), onDelete.height() - header.bottom());
    studio.key(QStringLiteral("Return"));
    QImage shot;
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        shot = StudioProgram::screenshotWithDialogs();
        return dimmed(shot) && filledButtonIn(shot, belowHeader).has_value();
    })) << "no question";
    StudioProgram::save(shot, QStringLiteral("keyboard-question-1-asked"));
    studio.key(QStringLiteral("Return"));
    studio.key(QStringLiteral("KP_Enter"));
    StudioProgram::pause(500ms);
    const QImage asked = StudioProgram::screenshotWithDialogs();
    EXPECT_TRUE(dimmed(asked)) << "Enter answered the question as it opened";
    EXPECT_EQ(requests("deleteLayer"), 0);

    // Tab puts the focus, and the mark, on one of its buttons; Enter presses that one.
    studio.key(QStringLiteral("Tab"));
    StudioProgram::pause(200ms);
    const QImage chosen = StudioProgram::screenshotWithDialogs();
    StudioProgram::save(chosen, QStringLiteral("keyboard-question-2-tab"));
    const QRect window(0, top, chosen.width(), chosen.height() - top);
    const QRect mark = markIn(asked, chosen, window);
    ASSERT_FALSE(mark.isEmpty()) << "no mark in the question";
    const std::optional<QPoint> confirm = filledButtonIn(asked, belowHeader);
    ASSERT_TRUE(confirm);
    const bool onConfirm = mark.contains(*confirm);
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return !dimmed(StudioProgram::screenshotWithDialogs()); }))
        << "Enter left the question open";
    StudioProgram::pause(300ms);
    StudioProgram::save(StudioProgram::screenshotWithDialogs(), QStringLiteral("keyboard-question-3-answered"));
    EXPECT_EQ(requests("deleteLayer"), onConfirm ? 1 : 0);
}

// Hide pressed with Enter reloads the list: the preview gives way to the placeholder and comes back with Show in
// Hide's place, and the focus with its mark comes back to that button, so the next Enter shows the layer again
// instead of opening the pairing screen (the pill is next in the window's order). Back from the editor by the
// keyboard lands on Edit of the reloaded preview the same way.
TEST_F(KeyboardProgramTest, AfterAReloadTheFocusIsBackOnTheActionThatEnterPressed)
{
    const int top = linkWith({{"custom_1700000000009", "Night shift"}});
    const auto pairingShows = [top](const QImage &shot) {
        long white = 0; // the pairing code's card
        for (int y = top; y < shot.height(); ++y) {
            for (int x = sidebarWidth; x < shot.width(); ++x)
                white += shot.pixel(x, y) == 0xFFFFFFFF;
        }
        return white > 20000;
    };
    // The shell, rather than the editor over it.
    const auto shellShows = [top](const QImage &shot) { return shot.pixel(4, top + 4) == sidebarColour; };
    const auto sent = [this](const char *line) {
        return std::ranges::count(studio.phone().requestLines(), QByteArray(line));
    };

    // The tile, then along the preview's header to Hide.
    for (int stop = 0; stop < 3; ++stop) // the pill, Refresh, the tile
        studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("getLayer") == 1; })) << "Enter selected nothing";
    StudioProgram::pause(700ms);
    const QImage onTile = snap("keyboard-reload-0-selected");
    const QRect header(sidebarWidth, top, onTile.width() - sidebarWidth, 90);
    const QRect sidebar(0, top, sidebarWidth, onTile.height() - top);
    for (int stop = 0; stop < 4; ++stop) // New layer, Edit, Duplicate, Set active
        studio.key(QStringLiteral("Tab"));
    const QImage onHide = press("Tab", "keyboard-reload-1-on-hide");
    const QRect hideMark = markIn(onTile, onHide, header);
    ASSERT_FALSE(hideMark.isEmpty()) << "no mark in the header";

    // Enter hides the layer; the list reloads (twice: the command's own refresh, then the preview's), and the
    // focus is back on the same action, now Show. (The header is laid out anew around the longer kind line, so its
    // picture is kept for a person to look at rather than compared.) The mark did not go to the pill.
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("listLayers") == 3; })) << "no reload after Hide";
    StudioProgram::pause(700ms);
    const QImage onShow = snap("keyboard-reload-2-on-show");
    EXPECT_EQ(sent(R"({"cmd":"setLayerHidden","id":"custom_1700000000009","hidden":true})"), 1);
    EXPECT_TRUE(markIn(onTile, onShow, sidebar).isEmpty()) << "the mark went to the sidebar";

    // The next Enter presses Show, rather than opening the pairing screen; after its reload the mark is back
    // around Hide, exactly where Tab had put it.
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("listLayers") == 5; })) << "Enter pressed no Show";
    StudioProgram::pause(700ms);
    const QImage shownAgain = snap("keyboard-reload-3-shown-again");
    EXPECT_EQ(sent(R"({"cmd":"setLayerHidden","id":"custom_1700000000009","hidden":false})"), 1);
    EXPECT_EQ(requests("setLayerHidden"), 2);
    EXPECT_FALSE(pairingShows(shownAgain)) << "Enter opened the pairing screen";
    EXPECT_TRUE(sameBox(markIn(onTile, shownAgain, header), hideMark)) << "the mark is not on Hide";

    // Back to Edit, into the editor, and out of it again by its Back button: the mark comes back on Edit of the
    // reloaded preview, and Enter opens the editor again.
    for (int stop = 0; stop < 3; ++stop) // Set active, Duplicate, Edit
        studio.key(QStringLiteral("shift+Tab"));
    StudioProgram::pause(200ms);
    const QImage onEdit = snap("keyboard-reload-4-on-edit");
    const QRect editMark = markIn(onTile, onEdit, header);
    ASSERT_FALSE(editMark.isEmpty()) << "no mark on Edit";
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return !shellShows(studio.screenshot()); }))
        << "Enter did not open the editor";
    StudioProgram::pause(500ms);
    press("Tab", "keyboard-reload-5-editor-back");
    studio.key(QStringLiteral("Return"));
    ASSERT_TRUE(StudioProgram::waitFor([&] { return shellShows(studio.screenshot()); })) << "the editor stayed";
    ASSERT_TRUE(StudioProgram::waitFor([&] { return requests("listLayers") == 6; })) << "no reload after the editor";
    StudioProgram::pause(700ms);
    const QImage backOnEdit = snap("keyboard-reload-6-back-on-edit");
    EXPECT_TRUE(markIn(onTile, backOnEdit, sidebar).isEmpty()) << "the mark went to the sidebar";
    EXPECT_TRUE(sameBox(markIn(onTile, backOnEdit, header), editMark)) << "the mark is not on Edit";
    studio.key(QStringLiteral("Return"));
    EXPECT_TRUE(StudioProgram::waitFor([&] { return !shellShows(studio.screenshot()); }))
        << "Enter did not open the editor again";
    StudioProgram::pause(300ms);
    snap("keyboard-reload-7-editor-again");
}

} // namespace
