/*
 * Tests for the icon picker: a ModalDialog that covers its host window and holds a card with a
 * search field, an IconGrid of tiles and two buttons. Some tests build the dialog directly, open()
 * it and inspect children found by object name. Others go through pick(), which starts the
 * coroutine ask() under answerModal, lets a case act on the dialog and then awaits the answer.
 * Picking a tile answers its code point and No icon answers nullopt, while Cancel, Escape, a press
 * outside the card or losing the parent answer the current icon.
 */
#include "studio/ui/icons/icon_picker_dialog.h"

#include "studio/ui/icons/icon_grid.h"
#include "studio/ui/look/studio_colors.h"
#include "tests/support/event_loop.h"
#include "tests/ui/shown_controls.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/widget_driving.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace vorlane {
namespace {

// Code point of the catalogue's Undo entry; the "tile" case expects clicking Undo to answer it.
constexpr std::int64_t undo = 0xE68C;
constexpr std::int64_t play = 0xE4CB;

class IconPickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog covers this host, so the host's size sets the room the card has.
        host.resize(1100, 700);
        host.show();
        // Waiting for exposure means dialogs opened over the host are laid out against a shown
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    static QLineEdit *searchField(const ModalDialog &dialog)
    {
        return dialog.findChild<QLineEdit *>(QStringLiteral("searchField"));
    }
    static IconGrid *grid(const ModalDialog &dialog) { return dialog.findChild<IconGrid *>(QStringLiteral("iconGrid")); }
    static QLabel *noMatch(const ModalDialog &dialog) { return dialog.findChild<QLabel *>(QStringLiteral("noMatchLabel")); }
    static QPushButton *button(const ModalDialog &dialog, const QString &text)
    {
        // Returns the first push button with exactly this text, or nullptr.
        for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    static QStringList shownNames(const ModalDialog &dialog)
    {
        QStringList names;
        // Names of the tiles the grid shows under the current filter, in grid order.
        for (const IconCatalogEntry &entry : grid(dialog)->entries())
            names << entry.displayName();
        return names;
    }
    static int indexOf(const ModalDialog &dialog, const QString &name)
    {
        // QStringList::indexOf gives -1 for a name that is not shown.
        return static_cast<int>(shownNames(dialog).indexOf(name));
    }
    static void clickTile(ModalDialog &dialog, const QString &name)
    {
        IconGrid *tiles = grid(dialog);
        const int index = indexOf(dialog, name);
        ASSERT_GE(index, 0) << name.toStdString();
        // tileRect is in floating point; its centre is rounded to whole pixels for the click.
        const QPoint centre = tiles->tileRect(index).center().toPoint();
        // Scrolling the tile into view first lets a tile low in the grid be clicked, for example
        // in a short window.
        dialog.findChild<QScrollArea *>()->ensureVisible(centre.x(), centre.y());
        QTest::mouseClick(tiles, Qt::LeftButton, {}, centre);
    }
    static void retype(ModalDialog &dialog, const QString &text)
    {
        // Clearing and then typing key by key sends real key events, so the filter runs as it does
        // for a user.
        searchField(dialog)->clear();
        QTest::keyClicks(searchField(dialog), text);
    }

    // Opens the picker through ask() and, once it is up, lets act close it; a dialog still open after the
    // deadline fails the test and is dismissed.
    std::optional<std::int64_t> pick(std::optional<std::int64_t> current, const std::function<void(IconPickerDialog &)> &act,
                                     QWidget *parent = nullptr)
    {
        // The task is filled from inside answerModal's opener and awaited only after answerModal
        // returns.
        QCoro::Task<std::optional<std::int64_t>> asked;
        EXPECT_TRUE(test::answerModal<IconPickerDialog>(
            [&] { asked = IconPickerDialog::ask(parent ? parent : &host, current); }, act));
        return test::await(std::move(asked));
    }

    QWidget host;
};

TEST_F(IconPickerDialogTest, OpensOnEveryIconWithTheSearchFocused)
{
    IconPickerDialog dialog(std::nullopt, &host);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());

    EXPECT_EQ(dialog.title(), QStringLiteral("Choose icon"));
    QLineEdit *field = searchField(dialog);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search icons\u2026"));
    EXPECT_TRUE(vorlane::test::runUntil([&] { return field->hasFocus(); }));
    // The card's content area is 440 by 420 when the window has room.
    EXPECT_EQ(field->parentWidget()->size(), QSize(440, 420));

    IconGrid *tiles = grid(dialog);
    EXPECT_TRUE(tiles->isVisible());
    EXPECT_FALSE(noMatch(dialog)->isVisible());
    EXPECT_EQ(tiles->entries().size(), 74u);
    // Six square tiles a row, 8 apart, across the full 440.
    EXPECT_EQ(tiles->width(), 440);
    const QRectF first = tiles->tileRect(0);
    // Six tiles with five gaps of 8 between them: (440 - 40) / 6 is about 66.67 each.
    EXPECT_DOUBLE_EQ(first.width(), (440.0 - 40) / 6);
    EXPECT_DOUBLE_EQ(first.height(), first.width());
    EXPECT_DOUBLE_EQ(tiles->tileRect(1).left() - first.right(), 8);
    // Tile 6 starts the second row, one gap of 8 below the first.
    EXPECT_DOUBLE_EQ(tiles->tileRect(6).top() - first.bottom(), 8);
    // The sixth tile ends exactly at 440, so there is no margin on the right.
    EXPECT_DOUBLE_EQ(tiles->tileRect(5).right(), 440);
    test::saveForReview(dialog.grab().toImage(), QStringLiteral("icon-picker"));
}

// In the studio's smallest window the card keeps inside the window: the grid gives up height, the actions stay in
// view below it, and the grid still scrolls through every icon.
TEST_F(IconPickerDialogTest, InAShortWindowTheGridGivesUpHeightAndTheActionsStayInView)
{
    // At 900 by 560 the full 420-high content area no longer fits in the window.
    host.resize(900, 560);
    IconPickerDialog dialog(std::nullopt, &host);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.rect().contains(dialog.cardGeometry()));
    const QWidget *content = searchField(dialog)->parentWidget();
    const QRect contentArea(content->mapTo(&dialog, QPoint()), content->size());
    EXPECT_EQ(contentArea.width(), 440);
    // The content keeps its width and gives up only height.
    EXPECT_LT(contentArea.height(), 420);
    for (const QString &text : {QStringLiteral("No icon (text label)"), QStringLiteral("Cancel")}) {
        QPushButton *action = button(dialog, text);
        // Each action sits at or below the bottom of the content area and still inside the card.
        EXPECT_GE(action->mapTo(&dialog, QPoint()).y(), contentArea.bottom()) << text.toStdString();
        EXPECT_TRUE(dialog.cardGeometry().contains(QRect(action->mapTo(&dialog, QPoint()), action->size())));
    }
    EXPECT_EQ(grid(dialog)->entries().size(), 74u);
    test::saveForReview(host.grab().toImage(), QStringLiteral("icon-picker-short-window"));
}

// A screen reader finds a name on the search field (and its glyph) and on both buttons.
TEST_F(IconPickerDialogTest, EveryControlHasANameForScreenReaders)
{
    IconPickerDialog dialog(std::nullopt, &host);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(test::everyControlNamed(dialog, {"Search icons", "No icon (text label)", "Cancel"}));
}

TEST_F(IconPickerDialogTest, TypingFiltersTheGridAndAMissShowsTheQueryAsTyped)
{
    IconPickerDialog dialog(std::nullopt, &host);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());

    retype(dialog, QStringLiteral(" MIC "));
    // query() returns the text exactly as typed, spaces included, even though the search trims it.
    EXPECT_EQ(dialog.query(), QStringLiteral(" MIC "));
    EXPECT_EQ(shownNames(dialog), (QStringList{"Mic", "Mic off"}));
    EXPECT_TRUE(grid(dialog)->isVisible());

    // Three misses: a term that matches nothing, a category name, and text that looks like markup.
    const QString misses[] = {QStringLiteral("  zzz "), QStringLiteral("media"),
                              QStringLiteral("\"quoted\" <b>bold</b>")};
    for (const QString &typed : misses) {
        retype(dialog, typed);
        EXPECT_TRUE(noMatch(dialog)->isVisible()) << typed.toStdString();
        EXPECT_FALSE(grid(dialog)->isVisible());
        // The message shows the typed text unchanged, quotes and spaces included.
        EXPECT_EQ(noMatch(dialog)->text(), QStringLiteral("No icons match \"%1\"").arg(typed));
        // Plain text keeps "<b>" as literal characters instead of bold.
        EXPECT_EQ(noMatch(dialog)->textFormat(), Qt::PlainText);
    }
    test::saveForReview(dialog.grab().toImage(), QStringLiteral("icon-picker-no-match"));

    // A blank query brings back every tile and hides the no-match label.
    retype(dialog, QStringLiteral("   "));
    EXPECT_EQ(grid(dialog)->entries().size(), 74u);
    EXPECT_TRUE(grid(dialog)->isVisible());
}

TEST_F(IconPickerDialogTest, CurrentIconsTileIsBorderedInThePrimaryColour)
{
    struct Case {
        std::optional<std::int64_t> current;
        QString highlighted; // empty: no tile
    };
    const Case cases[] = {
        {undo, QStringLiteral("Undo")},
        {0xF0589, QStringLiteral("Terminal")},
        {std::nullopt, QString()},
        {0xE037, QString()}, // a glyph of the font that the catalogue does not offer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.highlighted.toStdString());
        IconPickerDialog dialog(c.current, &host);
        dialog.open();
        ASSERT_TRUE(dialog.isVisible());
        IconGrid *tiles = grid(dialog);
        // -1 stands for no current tile.
        const int expected = c.highlighted.isEmpty() ? -1 : indexOf(dialog, c.highlighted);
        EXPECT_EQ(tiles->currentIndex(), expected);

        // Converting to ARGB32 lets pixel() be compared directly with a QRgb.
        const QImage image = tiles->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int primaryTiles = 0;
        for (int i = 0; i < static_cast<int>(tiles->entries().size()); ++i) {
            const QRectF tile = tiles->tileRect(i);
            // Top border, 2 wide in the primary colour for the current tile.
            const QRgb top = image.pixel(int(tile.center().x()), int(tile.top()) + 1);
            // Only an exact match with the primary colour counts, and only the expected tile may
            // have one.
            if (top == darkScheme.primary) {
                ++primaryTiles;
                EXPECT_EQ(i, expected);
            }
        }
        EXPECT_EQ(primaryTiles, expected < 0 ? 0 : 1);
        if (expected >= 0)
            test::saveForReview(image, QStringLiteral("icon-grid-current-%1").arg(expected));

        // A search keeps the highlight on the same icon.
        if (!c.highlighted.isEmpty()) {
            // Searching the lowercase name filters the grid, and the current index must follow the
            // icon to its new position.
            retype(dialog, c.highlighted.toLower());
            EXPECT_EQ(tiles->currentIndex(), indexOf(dialog, c.highlighted));
        }
    }
}

TEST_F(IconPickerDialogTest, TileShowsItsNameAsTooltip)
{
    IconPickerDialog dialog(std::nullopt, &host);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    IconGrid *tiles = grid(dialog);
    const QPoint centre = tiles->tileRect(indexOf(dialog, QStringLiteral("Razor / split"))).center().toPoint();
    // Sending the help event directly gives the tooltip at once, with no hover delay.
    QHelpEvent help(QEvent::ToolTip, centre, tiles->mapToGlobal(centre));
    QApplication::sendEvent(tiles, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Razor / split"));
    // Between tiles there is no tooltip.
    const QPoint gap = QPointF(tiles->tileRect(0).right() + 4, tiles->tileRect(0).center().y()).toPoint();
    EXPECT_EQ(tiles->tileAt(gap), -1);
    // Hiding the tooltip keeps it from carrying over into later tests.
    QToolTip::hideText();
}

TEST_F(IconPickerDialogTest, AnswerFollowsHowTheDialogCloses)
{
    struct Case {
        const char *name;
        std::optional<std::int64_t> current;
        std::function<void(IconPickerDialog &)> act;
        std::optional<std::int64_t> expected;
    };
    // Builds an act that clicks the button with the given text.
    const auto press = [](const QString &text) {
        return [text](IconPickerDialog &dialog) { QTest::mouseClick(button(dialog, text), Qt::LeftButton); };
    };
    const auto outside = [](IconPickerDialog &dialog) {
        // The press must land outside the card, since a press inside keeps the dialog open.
        ASSERT_FALSE(dialog.cardGeometry().contains(QPoint(5, 5)));
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(5, 5));
    };
    // Each case opens a fresh picker through pick(). For example "cancel" starts on play and
    // answers play, while "no icon" answers nullopt whatever the current icon was.
    const Case cases[] = {
        {"tile", std::nullopt, [](IconPickerDialog &d) { clickTile(d, QStringLiteral("Undo")); }, undo},
        {"tile after a search", play,
         [](IconPickerDialog &d) {
             retype(d, QStringLiteral("term"));
             clickTile(d, QStringLiteral("Terminal"));
         },
         0xF0589},
        {"tile of the current icon", play, [](IconPickerDialog &d) { clickTile(d, QStringLiteral("Play")); }, play},
        {"no icon", play, press(QStringLiteral("No icon (text label)")), std::nullopt},
        {"no icon without one", std::nullopt, press(QStringLiteral("No icon (text label)")), std::nullopt},
        {"cancel", play, press(QStringLiteral("Cancel")), play},
        {"cancel keeps an icon from elsewhere", 0xE000, press(QStringLiteral("Cancel")), 0xE000},
        {"cancel without icon", std::nullopt, press(QStringLiteral("Cancel")), std::nullopt},
        {"press outside", 0xF0710, outside, 0xF0710},
        {"escape", undo, [](IconPickerDialog &d) { QTest::keyClick(searchField(d), Qt::Key_Escape); }, undo},
        {"enter in the search field", play,
         [](IconPickerDialog &d) {
             retype(d, QStringLiteral("mic"));
             // Return in the search field must not choose the first match.
             QTest::keyClick(searchField(d), Qt::Key_Return);
             // Enter picks nothing; the dialog stays until a real choice.
             EXPECT_TRUE(d.isVisible());
             clickTile(d, QStringLiteral("Mic off"));
         },
         0xE3E5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pick(c.current, c.act), c.expected);
    }
}

TEST_F(IconPickerDialogTest, DestroyingItsParentWhileOpenEndsThePickerWithoutAnAnswer)
{
    // The page that opened the picker goes away (and takes the dialog with it) before the user answers.
    auto *page = new QWidget(&host);
    page->show();
    const QPointer<QWidget> watch = page;
    // Deleting the page also deletes the dialog, its child. ask then ends with the current icon,
    // play.
    EXPECT_EQ(pick(play, [page](IconPickerDialog &) { delete page; }, page), play);
    // The QPointer turning null confirms the page was destroyed.
    EXPECT_TRUE(watch.isNull());
    // No modal question may be left open afterwards.
    EXPECT_EQ(test::openQuestion(), nullptr);
}

// From the search field, Tab goes round the picker's own controls: the grid, which the keyboard scrolls, and the two
// buttons.
TEST_F(IconPickerDialogTest, TabGoesRoundTheSearchAndTheButtons)
{
    IconPickerDialog dialog(std::nullopt, &host);
    // Tab only moves focus once the host window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    dialog.open();
    // The grid is for the pointer: its scrolling area is no stop of its own.
    const std::vector<QWidget *> expected = {button(dialog, QStringLiteral("No icon (text label)")),
                                             button(dialog, QStringLiteral("Cancel")), searchField(dialog)};
    ASSERT_EQ(QApplication::focusWidget(), searchField(dialog));
    std::vector<QWidget *> visited;
    // Three Tabs from the search field visit No icon, then Cancel, then return to the search
    // field.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(IconPickerDialogTest, PressInsideTheCardKeepsTheDialogOpen)
{
    IconPickerDialog dialog(play, &host);
    dialog.open();
    ASSERT_TRUE(dialog.isVisible());
    const QRect card = dialog.cardGeometry();
    // The dialog spans the whole host, and the card is a region inside it.
    EXPECT_EQ(dialog.geometry(), host.rect());
    // A point 30 right and 10 down from the card's top left corner lies inside the card.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, card.topLeft() + QPoint(30, 10));
    EXPECT_TRUE(dialog.isVisible());
    // A monostate answer means the dialog has not been answered yet.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dialog.answer()));
}

} // namespace
} // namespace vorlane
