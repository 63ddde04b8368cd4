// The editor in the real program by the keyboard alone, after one click that brings its window forward: "New layer"
// opens it, Enter on the palette's "Key" adds a key whose caption typing replaces, and Tab goes round the inspector
// with the focus in sight at every stop; a macro of three steps made with "Add step" is walked by Tab in the order
// the screen shows, each stop given a value of its own, and the push carries each value where it was typed. A
// picture of every stop is saved for a person to look at.
#include "tests/program/studio_program.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
constexpr QRgb sidebarColour = 0xFF0B0B12; // the sidebar, and the editor's side panel
constexpr QRgb appBar = 0xFF0E1416;        // the editor's app bar
constexpr QRgb primary = 0xFF82D3E1;       // the focus mark, and a focused field's underline
constexpr int sidePanelLeft = windowWidth - 300;

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The first row of the window whose left edge has the colour: the menu bar takes the rows above it.
int firstRowOf(const QImage &shot, QRgb colour)
{
    for (int y = 0; y < shot.height() / 2; ++y) {
        if (shot.pixel(4, y) == colour)
            return y;
    }
    return -1;
}

// The rows of the side panel, left of its content, that are not the panel's colour: the divider under the grid
// section, and with the inspector the two around its scrolling form.
std::vector<int> sidePanelRules(const QImage &shot)
{
    std::vector<int> rows;
    for (int y = firstRowOf(shot, appBar) + 56; y < shot.height(); ++y) {
        if (!near(shot.pixel(sidePanelLeft + 6, y), sidebarColour, 0))
            rows.push_back(y);
    }
    return rows;
}

// Where the focus shows in an area of a picture: the box of each piece of the primary colour there that is a ring
// (the mark: at least 16 by 16, with its middle not of that colour) or a line at least 60 wide and at most 3 high
// (a focused field's underline). Texts in that colour (a focused field's caption, "Add step") are neither.
QRect focusShownIn(const QImage &shot, const QRect &area)
{
    const auto isPrimary = [&](QPoint p) { return area.contains(p) && near(shot.pixel(p), primary, 40); };
    std::vector<bool> seen(static_cast<std::size_t>(area.width() * area.height()));
    const auto index = [&](QPoint p) {
        return static_cast<std::size_t>((p.y() - area.top()) * area.width() + p.x() - area.left());
    };
    QRect shown;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index({x, y})] || !isPrimary({x, y}))
                continue;
            QRect box;
            std::vector<QPoint> piece{{x, y}};
            std::vector<QPoint> next{{x, y}};
            seen[index({x, y})] = true;
            while (!next.empty()) {
                const QPoint p = next.back();
                next.pop_back();
                box |= QRect(p, QSize(1, 1));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(1, 1),
                                          QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)}) {
                    const QPoint q = p + step;
                    if (isPrimary(q) && !seen[index(q)]) {
                        seen[index(q)] = true;
                        next.push_back(q);
                    }
                }
            }
            const bool underline = box.width() >= 60 && box.height() <= 3;
            const bool ring = box.width() >= 16 && box.height() >= 16 && !isPrimary(box.center());
            if (underline || ring)
                shown |= box;
        }
    }
    return shown;
}

class EditorKeyboardProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = studio.start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    // Links the phone with no layers and clicks the logo, which brings the window forward and takes no focus; then
    // the keyboard alone: Tab goes by the pill and Refresh to "New layer", Enter opens the editor, Tab goes along
    // its app bar and the grid's sliders to the palette's "Key", and Enter adds a key.
    void addKeyByTheKeyboard()
    {
        ASSERT_TRUE(studio.linkPhone());
        ASSERT_TRUE(StudioProgram::waitFor([&] { return count("listLayers") > 0; }));
        StudioProgram::pause(500ms);
        const int top = firstRowOf(studio.screenshot(), sidebarColour);
        ASSERT_GE(top, 0) << "no sidebar in the window";
        studio.click(QPoint(36, top + 40));
        StudioProgram::pause(200ms);
        for (int i = 0; i < 3; ++i)
            studio.key(QStringLiteral("Tab"));
        studio.key(QStringLiteral("Return"));
        ASSERT_TRUE(StudioProgram::waitFor([&] { return firstRowOf(studio.screenshot(), appBar) >= 0; }))
            << "Enter on New layer opened no editor";
        StudioProgram::pause(300ms);
        ASSERT_EQ(sidePanelRules(studio.screenshot()).size(), 1u) << "no palette";
        for (int i = 0; i < 6; ++i) // Back, the name, Push to phone, Rows, Cols, Key
            studio.key(QStringLiteral("Tab"));
        StudioProgram::pause(200ms);
        snap("editor-keyboard-0-on-key-entry");
        studio.key(QStringLiteral("Return"));
        ASSERT_TRUE(StudioProgram::waitFor([&] { return sidePanelRules(studio.screenshot()).size() == 3; }))
            << "Enter on the palette's Key opened no inspector";
        StudioProgram::pause(300ms);
        const std::vector<int> rules = sidePanelRules(studio.screenshot());
        form = QRect(sidePanelLeft + 1, rules[1] + 1, windowWidth - sidePanelLeft - 1, rules[2] - rules[1] - 1);
    }

    long count(const char *command) { return std::ranges::count(studio.phone().commands(), QLatin1String(command)); }

    QImage snap(const QString &name)
    {
        const QImage shot = studio.screenshot();
        StudioProgram::save(shot, name);
        return shot;
    }

    // Presses the keys and checks, on a picture saved under the name, that the focus shows wholly inside the
    // inspector's scrolling form, clear of its edges.
    void pressAndSeeFocusInForm(const char *keys, const QString &name)
    {
        studio.key(QString::fromLatin1(keys));
        StudioProgram::pause(250ms);
        const QRect shown = focusShownIn(snap(name), form);
        EXPECT_FALSE(shown.isEmpty()) << "no focus in sight";
        EXPECT_GT(shown.top(), form.top() + 1) << "the focus is cut at the top of the form";
        EXPECT_LT(shown.bottom(), form.bottom() - 1) << "the focus is cut at the bottom of the form";
    }

    // The definition of the layer the phone was given, once the page has been pushed by Enter on "Push to phone".
    QJsonObject pushedLayer()
    {
        EXPECT_TRUE(StudioProgram::waitFor([&] { return count("setActiveLayer") > 0; })) << "nothing was pushed";
        const std::vector<QString> commands = studio.phone().commands();
        const auto put = std::ranges::find(commands, QStringLiteral("putLayer"));
        if (put == commands.end())
            return {};
        return studio.phone().requests()[put - commands.begin()][QStringLiteral("definition")].toObject();
    }

    StudioProgram studio;
    QRect form; // the inspector's scrolling form, in the window
};

TEST_F(EditorKeyboardProgramTest, EnterAddsAKeyTypingNamesItAndTabKeepsTheInspectorsFocusInSight)
{
    addKeyByTheKeyboard();
    // The new key's caption has the focus, its text selected: typing replaces it.
    studio.typeText(QStringLiteral("Play"));
    pressAndSeeFocusInForm("End", QStringLiteral("editor-keyboard-1-named"));

    // Round the inspector: the icon, the two swatch rows, the type, the spans, the action's kinds, the key and the
    // four modifier chips, each in sight as the form scrolls down.
    const char *stops[] = {"icon", "background", "content", "type", "col-span", "row-span",
                           "kinds", "key", "ctrl", "shift", "alt", "win"};
    int n = 2;
    for (const char *stop : stops)
        pressAndSeeFocusInForm("Tab", QStringLiteral("editor-keyboard-%1-%2").arg(n++, 2, 10, QLatin1Char('0')).arg(
                                          QLatin1String(stop)));
    // Delete, Apply (Enter applies), then the app bar and the grid's sliders, the close button, and round to the
    // caption at the top of the form scrolled down.
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Return"));
    for (int i = 0; i < 6; ++i)
        studio.key(QStringLiteral("Tab"));
    pressAndSeeFocusInForm("Tab", QStringLiteral("editor-keyboard-%1-label-again").arg(n++));

    // Back to "Push to phone": the close button, Cols, Rows, then Push; Enter pushes the key by its new name.
    for (int i = 0; i < 4; ++i)
        studio.key(QStringLiteral("shift+Tab"));
    StudioProgram::pause(200ms);
    snap(QStringLiteral("editor-keyboard-%1-on-push").arg(n++));
    studio.key(QStringLiteral("Return"));
    const QJsonArray keys = pushedLayer()[QStringLiteral("keys")].toArray();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0][QStringLiteral("label")], QStringLiteral("Play"));
    EXPECT_EQ(keys[0][QStringLiteral("type")], QStringLiteral("key"));
}

TEST_F(EditorKeyboardProgramTest, AMacroOfThreeStepsIsWalkedByTabInTheScreensOrder)
{
    addKeyByTheKeyboard();
    // From the caption to the action's kinds; Right twice picks "Macro". Its one step has no remove button to stop
    // at: Tab goes to its key, then the chips and the delay, to "Add step".
    for (int i = 0; i < 7; ++i)
        studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Right"));
    studio.key(QStringLiteral("Right"));
    int n = 0;
    const auto picture = [&n](const char *what) {
        return QStringLiteral("editor-macro-%1-%2").arg(n++, 2, 10, QLatin1Char('0')).arg(QLatin1String(what));
    };
    pressAndSeeFocusInForm("Tab", picture("step-1-key"));
    for (const char *added : {"step-2-added", "step-3-added"}) {
        for (int i = 0; i < 6; ++i)
            studio.key(QStringLiteral("Tab"));
        StudioProgram::pause(200ms);
        snap(picture("on-add-step"));
        // Enter adds a step and puts the focus on its key, in sight.
        pressAndSeeFocusInForm("Return", picture(added));
    }

    // Back up to the first step's key: its remove button, then the second step's controls bottom up, and the
    // first's.
    for (int i = 0; i < 14; ++i)
        studio.key(QStringLiteral("shift+Tab"));
    StudioProgram::pause(200ms);
    snap(picture("back-at-step-1"));

    // Down the steps, each stop given a value of its own: a key by its first letter, one chip turned on, a delay.
    struct Step {
        const char *letter;
        int chip; // Ctrl, Shift, Alt
        const char *delay;
    };
    const Step steps[] = {{"q", 0, "11"}, {"w", 1, "22"}, {"z", 2, "33"}};
    for (int i = 0; i < 3; ++i) {
        const Step &step = steps[i];
        if (i > 0) {
            pressAndSeeFocusInForm("Tab", picture("remove"));
            pressAndSeeFocusInForm("Tab", picture("key"));
        }
        studio.typeText(QString::fromLatin1(step.letter));
        const char *chips[] = {"ctrl", "shift", "alt", "win"};
        for (int chip = 0; chip < 4; ++chip) {
            pressAndSeeFocusInForm("Tab", picture(chips[chip]));
            if (chip == step.chip)
                studio.key(QStringLiteral("space"));
        }
        pressAndSeeFocusInForm("Tab", picture("delay"));
        studio.typeText(QString::fromLatin1(step.delay));
    }
    // Then "Add step", and under the form Delete and Apply: Enter applies.
    pressAndSeeFocusInForm("Tab", picture("add-step"));
    studio.key(QStringLiteral("Tab"));
    studio.key(QStringLiteral("Tab"));
    StudioProgram::pause(200ms);
    snap(picture("on-apply"));
    studio.key(QStringLiteral("Return"));
    // The app bar follows: Back, the name, "Push to phone".
    for (int i = 0; i < 3; ++i)
        studio.key(QStringLiteral("Tab"));
    StudioProgram::pause(200ms);
    snap(picture("on-push"));
    studio.key(QStringLiteral("Return"));

    const QJsonArray keys = pushedLayer()[QStringLiteral("keys")].toArray();
    ASSERT_EQ(keys.size(), 1) << "the key is gone";
    const QJsonObject action = keys[0][QStringLiteral("action")].toObject();
    EXPECT_EQ(QJsonDocument(action).toJson(QJsonDocument::Compact),
              R"({"steps":[{"delayAfterMs":11,"keyCode":20,"modifiers":1},{"delayAfterMs":22,"keyCode":26,)"
              R"("modifiers":2},{"delayAfterMs":33,"keyCode":29,"modifiers":4}],"type":"macro"})");
}

} // namespace
