/*
 * Tests start the studio app through test::ScreenHarness with four layers stored for the phone,
 * link and drop a test phone, and check how AppShell's sidebar, main area and dialogs answer.
 * SetUp fills the harness's layer store, start() sets the host's accessibility answer and waits
 * for the first list refresh, and link() waits until every stored layer has a tile. Tests
 * therefore call start before link, and link before select. Most waits go through runUntil on
 * conditions over widgets or provider state, and request counts read the commands the harness's
 * phone recorded. Two parameterized suites cover where focus lands after a preview action reloads
 * the list, and when the accessibility banner shows.
 */
#include "studio/state/provider_container.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/editor/editor_screen.h"
#include "studio/ui/home/accessibility_banner.h"
#include "studio/ui/home/app_shell.h"
#include "studio/ui/home/empty_content.h"
#include "studio/ui/home/layer_preview_pane.h"
#include "studio/ui/home/layer_tile.h"
#include "studio/ui/home/link_pill.h"
#include "studio/ui/home/pairing_view.h"
#include "studio/ui/home/sidebar.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/models/layer_kind.h"
#include "studio/ui/widgets/modal_dialog.h"
#include "studio/ui/widgets/page_navigator.h"
#include "studio/ui/widgets/wrapping_label.h"
#include "studio/vorlane_studio_app.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_harness.h"
#include "tests/ui/shown_controls.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/widget_driving.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::runFor;
using test::runUntil;

// Builds a minimal schema-2 layer document, 2 columns by 1 row with no keys. The id and name are
// spliced in without escaping, so they must contain no characters that JSON would need escaped.
QByteArray layerDocument(const QString &id, const QString &name)
{
    return QStringLiteral(R"({"schemaVersion":2,"id":"%1","displayName":"%2","columns":2,"rows":1,"keys":[]})")
        .arg(id, name)
        .toUtf8();
}

// The phone's layers in every test: one of each kind, and one hidden.
struct ListedLayer {
    const char *id;
    const char *name;
    bool custom;
    bool hidden;
    const char *kind;
};

// Order matters: the linked test compares the tiles one by one with this array, so the phone lists
// layers in the order they were added. Note that "custom_numpad" is a Preset despite its id.
constexpr ListedLayer phoneLayers[] = {
    {"custom_1700000000000", "My macros", true, false, "Custom"},
    {"media", "Media", true, false, "Modified preset"},
    {"custom_numpad", "Numpad", false, true, "Preset"},
    {"editing", "Editing", false, false, "Preset"},
};

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    // Clicks the centre of the widget, where its content is, rather than the default point.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

QPushButton *buttonWithText(const QWidget *root, const QString &text)
{
    // Returns the first push button under root whose text matches exactly, or null when none does.
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every layer is in the store before the app starts, so the first list after linking holds
        // all four.
        for (const ListedLayer &layer : phoneLayers) {
            harness.layers().add(layerDocument(QString::fromLatin1(layer.id), QString::fromLatin1(layer.name)),
                                 layer.custom, layer.hidden);
        }
    }

    // trusted is the host's answer to the accessibility check, and nullopt makes that answer fail.
    // The default, true, keeps the banner away.
    void start(std::optional<bool> trusted = true)
    {
        harness.answerAccessibility(trusted);
        app = &harness.startApp();
        shell = qobject_cast<AppShell *>(app->home());
        ASSERT_NE(shell, nullptr);
        harness.view().show();
        // The first refresh of the list, with no phone linked yet.
        ASSERT_TRUE(runUntil([this] { return harness.container().read(layersProvider).hasValue(); }));
    }

    // Links the phone and waits until its layers are listed.
    void link()
    {
        ASSERT_TRUE(harness.linkPhone());
        // Waits until there is one tile for each of the four stored layers.
        ASSERT_TRUE(runUntil([this] { return sidebar().tiles().size() == std::size(phoneLayers); }));
    }

    Sidebar &sidebar() const { return *shell->sidebar(); }

    template<typename Area>
    Area *mainArea() const
    {
        // qobject_cast gives null when the main area is some other type, so tests check what is
        // shown by comparing against null.
        return qobject_cast<Area *>(shell->mainArea());
    }

    bool shows(const char *id) const
    {
        const auto *pane = mainArea<LayerPreviewPane>();
        // True only while a preview pane for exactly this layer id is the main area.
        return pane && pane->layer().id == QString::fromLatin1(id);
    }

    LayerTile *tile(const char *id) const
    {
        for (LayerTile *tile : sidebar().tiles()) {
            if (tile->layer().id == QString::fromLatin1(id))
                return tile;
        }
        return nullptr;
    }

    std::vector<QString> selectedTiles() const
    {
        std::vector<QString> ids;
        for (const LayerTile *tile : sidebar().tiles()) {
            if (tile->isSelected())
                ids.push_back(tile->layer().id);
        }
        return ids;
    }

    void select(const char *id)
    {
        click(tile(id));
        // Waits for the pane to change, since the click alone does not replace the main area at
        // once.
        ASSERT_TRUE(runUntil([this, id] { return shows(id); }));
    }

    long requestsOf(const char *command)
    {
        const std::vector<QString> commands = harness.phone().commands();
        // Counts exact matches among every command the harness's phone has recorded.
        return std::ranges::count(commands, QString::fromLatin1(command));
    }

    // Saves a screenshot of the whole window for looking at later; the save checks nothing.
    void saveShell(const QString &name) { test::saveForReview(harness.view().grab().toImage(), name); }

    test::ScreenHarness harness;
    VorlaneStudioApp *app = nullptr;
    AppShell *shell = nullptr;
};

TEST_F(AppShellTest, WithoutAPhoneItShowsThePairingScreenAndNothingToSelect)
{
    start();
    // There is nothing to wait for here, so 50 ms lets pending events settle before the checks.
    runFor(50ms);

    ASSERT_NE(mainArea<PairingView>(), nullptr);
    EXPECT_FALSE(buttonWithText(mainArea<PairingView>(), QStringLiteral("Back to layers"))->isVisibleTo(shell));
    EXPECT_EQ(sidebar().linkPill()->statusText(), QStringLiteral("Not linked"));
    EXPECT_EQ(sidebar().linkPill()->statusColor(), colors::danger);
    EXPECT_EQ(sidebar().listMessage(), QStringLiteral("Link your phone to see layers"));
    EXPECT_FALSE(sidebar().newLayerButton()->isEnabled());
    EXPECT_TRUE(sidebar().tiles().empty());
    // Before linking, the app sends the phone nothing at all.
    EXPECT_TRUE(harness.phone().commands().empty());
    saveShell(QStringLiteral("shell_unlinked"));
}

TEST_F(AppShellTest, APhoneLinkingShowsThePlaceholderAndListsItsLayersWithTheirKinds)
{
    start();
    link();

    EXPECT_NE(mainArea<EmptyContent>(), nullptr);
    // Linking asks for the list exactly once.
    EXPECT_EQ(requestsOf("listLayers"), 1);
    EXPECT_EQ(sidebar().linkPill()->statusText(), QStringLiteral("Test phone"));
    EXPECT_EQ(sidebar().linkPill()->statusColor(), colors::linked);
    EXPECT_TRUE(sidebar().newLayerButton()->isEnabled());
    const std::vector<LayerTile *> tiles = sidebar().tiles();
    // Where a hidden layer's marker sits; every tile has the same size, so the same area of every tile.
    const QRect markerArea = tile("custom_numpad")->parts().hiddenMarker.toAlignedRect();
    ASSERT_FALSE(markerArea.isEmpty());
    // Tiles are compared with phoneLayers by index, which checks the phone's order as well as each
    // kind.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const ListedLayer &expected = phoneLayers[i];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(tiles[i]->layer().id, QString::fromLatin1(expected.id)) << "the phone's order";
        EXPECT_EQ(layerKindLabel(tiles[i]->layer()), QString::fromLatin1(expected.kind));
        EXPECT_EQ(!tiles[i]->parts().hiddenMarker.isEmpty(), expected.hidden);
        EXPECT_FALSE(tiles[i]->isSelected());
        // What the tile paints there: the marker's glyph exactly for a hidden layer.
        const QImage picture = tiles[i]->grab().toImage();
        const QRgb background = test::pixelAt(picture, picture.width() - 1, 0); // above the card
        int inked = 0;
        // Counts pixels in the marker area that differ from the background by more than a
        // tolerance of 8.
        for (int y = markerArea.top(); y <= markerArea.bottom(); ++y) {
            for (int x = markerArea.left(); x <= markerArea.right(); ++x)
                inked += !test::colorNear(test::pixelAt(picture, x, y), background, 8);
        }
        // A shown layer's tile must paint nothing in that area.
        EXPECT_EQ(inked > 0, expected.hidden) << inked << " pixels differ from the background";
    }
    saveShell(QStringLiteral("shell_linked"));
}

TEST_F(AppShellTest, ATileShowsItsLayerAndAnotherTileGetsAPaneOfItsOwn)
{
    start();
    link();

    select("media");
    EXPECT_EQ(shell->selectedId(), QStringLiteral("media"));
    EXPECT_EQ(selectedTiles(), std::vector<QString>{QStringLiteral("media")});
    const QPointer<LayerPreviewPane> first = mainArea<LayerPreviewPane>();
    saveShell(QStringLiteral("shell_selected"));

    select("editing");
    EXPECT_EQ(selectedTiles(), std::vector<QString>{QStringLiteral("editing")});
    // Another tile builds a new pane instead of reusing the first one.
    EXPECT_NE(mainArea<LayerPreviewPane>(), first.data());

    // The same tile again keeps the pane.
    const QPointer<LayerPreviewPane> second = mainArea<LayerPreviewPane>();
    click(tile("editing"));
    // Gives the shell 50 ms in which it could replace the pane, so an unchanged pane means it did
    // not.
    runFor(50ms);
    EXPECT_EQ(mainArea<LayerPreviewPane>(), second.data());
}

TEST_F(AppShellTest, ThePillOpensAndClosesThePairingScreenWhileLinked)
{
    start();
    link();
    select("media");

    click(sidebar().linkPill());
    ASSERT_TRUE(runUntil([this] { return mainArea<PairingView>() != nullptr; }));
    // While linked, the pill opens the pairing screen and marks it as kept open.
    EXPECT_TRUE(shell->keepsPairingOpen());
    EXPECT_TRUE(selectedTiles().empty()) << "no highlight while the pairing screen shows";
    QPushButton *back = buttonWithText(mainArea<PairingView>(), QStringLiteral("Back to layers"));
    EXPECT_TRUE(back->isVisibleTo(shell));

    // A second click on the pill goes back to the selected layer's preview, and its tile is
    // highlighted again.
    click(sidebar().linkPill());
    ASSERT_TRUE(runUntil([this] { return shows("media"); }));
    EXPECT_EQ(selectedTiles(), std::vector<QString>{QStringLiteral("media")});

    click(sidebar().linkPill());
    ASSERT_TRUE(runUntil([this] { return mainArea<PairingView>() != nullptr; }));
    // The Back button leaves the pairing screen the same way the pill does, and clears the
    // kept-open flag.
    click(buttonWithText(mainArea<PairingView>(), QStringLiteral("Back to layers")));
    ASSERT_TRUE(runUntil([this] { return shows("media"); }));
    EXPECT_FALSE(shell->keepsPairingOpen());
}

TEST_F(AppShellTest, PairingOpenedBeforeAPhoneLinksStaysOpenWithAWayBack)
{
    start();
    click(sidebar().linkPill());
    click(sidebar().linkPill()); // still unlinked: stays open rather than toggling
    runFor(50ms);
    EXPECT_TRUE(shell->keepsPairingOpen());

    link();
    PairingView *pairing = mainArea<PairingView>();
    ASSERT_NE(pairing, nullptr);
    QPushButton *back = buttonWithText(pairing, QStringLiteral("Back to layers"));
    // The Back button only becomes visible once a phone links, so the test waits for it.
    ASSERT_TRUE(runUntil([&] { return back->isVisibleTo(shell); }));
    click(back);
    ASSERT_TRUE(runUntil([this] { return mainArea<EmptyContent>() != nullptr; }));
}

// A screen reader finds a name on every control of the home screen: unlinked with the banner, linked with a layer
// previewed, and on the pairing screen with its way back.
TEST_F(AppShellTest, EveryControlHasANameForScreenReaders)
{
    // A new main area shows once the layout gets round to it.
    const auto mainAreaShown = [this] { return shell->mainArea()->isVisible(); };
    // false means the host reports the permission missing, so the banner appears.
    start(false);
    ASSERT_TRUE(runUntil([this] { return shell->banner() != nullptr; }));
    ASSERT_TRUE(runUntil(mainAreaShown));
    EXPECT_TRUE(test::everyControlNamed(harness.view(),
                                        {"Not linked", "Refresh", "New layer", "New QR code", "Grant access"}));

    link();
    select("media");
    ASSERT_TRUE(runUntil(mainAreaShown));
    EXPECT_TRUE(test::everyControlNamed(harness.view(), {"Test phone", "Refresh", "My macros", "Media", "Numpad",
                                                         "Editing", "New layer", "Edit", "Duplicate", "Set active",
                                                         "Hide", "Revert"}));

    click(sidebar().linkPill());
    ASSERT_TRUE(runUntil([this] { return mainArea<PairingView>() != nullptr; }));
    ASSERT_TRUE(runUntil(mainAreaShown));
    EXPECT_TRUE(test::everyControlNamed(harness.view(), {"Unlink", "New QR code", "Back to layers"}));
}

// The keyboard goes through the home screen as it is shown, top to bottom: the pill, Refresh, the tiles, New layer,
// then the main area (the banner above the preview first), with no stop that shows nothing (the tiles' scrolling
// area takes no focus).
TEST_F(AppShellTest, TabGoesDownTheSidebarThenIntoTheMainArea)
{
    start(false);
    ASSERT_TRUE(runUntil([this] { return shell->banner() != nullptr; }));
    link();
    select("media");
    harness.view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.view()));
    // Tab order is checked from the pill on, so the pill itself is not in the expected list.
    sidebar().linkPill()->setFocus(Qt::TabFocusReason);

    std::vector<QWidget *> expected{sidebar().refreshButton()};
    for (LayerTile *tile : sidebar().tiles())
        expected.push_back(tile);
    expected.push_back(sidebar().newLayerButton());
    expected.push_back(shell->banner()->grantButton());
    expected.push_back(buttonWithText(mainArea<LayerPreviewPane>(), QStringLiteral("Edit")));
    for (QWidget *next : expected) {
        // Tab is sent to whatever holds the focus, as a user's key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_EQ(focused, next) << "Tab went to " << focused->metaObject()->className() << " "
                                 << focused->accessibleName().toStdString() << " instead of "
                                 << next->accessibleName().toStdString();
    }
    // And back up the same way.
    for (auto previous = expected.rbegin() + 1; previous != expected.rend(); ++previous) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), *previous);
    }
}

TEST_F(AppShellTest, WhenTheLinkDropsTheSelectionGoesAndTheListEmptiesWithoutARequest)
{
    start();
    link();
    select("media");
    click(sidebar().linkPill());
    ASSERT_TRUE(runUntil([this] { return shell->keepsPairingOpen(); }));

    // The link drops while the pairing screen is held open, to check that the flag is cleared too.
    ASSERT_TRUE(harness.dropPhone());
    ASSERT_TRUE(runUntil([this] { return sidebar().tiles().empty(); }));
    EXPECT_NE(mainArea<PairingView>(), nullptr);
    EXPECT_EQ(shell->selectedId(), std::nullopt);
    EXPECT_FALSE(shell->keepsPairingOpen());
    EXPECT_EQ(sidebar().listMessage(), QStringLiteral("Link your phone to see layers"));
    // Still one listLayers: emptying the list on a drop asks the phone nothing.
    EXPECT_EQ(requestsOf("listLayers"), 1);

    link();
    // After linking again the placeholder shows, because the drop cleared the selection.
    ASSERT_TRUE(runUntil([this] { return mainArea<EmptyContent>() != nullptr; }));
    EXPECT_TRUE(selectedTiles().empty());
}

TEST_F(AppShellTest, APhoneThatTakesTheLinkOverChangesOnlyTheLabel)
{
    start();
    link();
    select("media");
    const QPointer<LayerPreviewPane> pane = mainArea<LayerPreviewPane>();

    test::FakePhone other;
    // A second phone links to the same port with the harness's secret and a different label.
    ASSERT_TRUE(other.link(harness.linkServer().serverPort(), harness.secret(), QStringLiteral("Second phone")));
    ASSERT_TRUE(runUntil([this] { return sidebar().linkPill()->statusText() == QStringLiteral("Second phone"); }));
    // Waits 100 ms so that a refresh, had one been started, would already show in the commands.
    runFor(100ms);
    EXPECT_TRUE(other.commands().empty()) << "no refresh for a new label alone";
    EXPECT_EQ(shell->selectedId(), QStringLiteral("media"));
    EXPECT_EQ(mainArea<LayerPreviewPane>(), pane.data());
}

TEST_F(AppShellTest, AFailedListShowsItsErrorUntilRefreshGetsTheList)
{
    // listLayers now answers with the error "busy", which the sidebar shows after the prefix
    // "Studio error: ".
    harness.layers().refuse(QStringLiteral("listLayers"), QStringLiteral("busy"));
    start();
    ASSERT_TRUE(harness.linkPhone());
    ASSERT_TRUE(runUntil([this] { return sidebar().listMessage() == QStringLiteral("Studio error: busy"); }));
    EXPECT_NE(mainArea<EmptyContent>(), nullptr);

    // The phone's words are shown as they are, even when they look like markup.
    const QString markup = QStringLiteral("<b>locked</b>");
    harness.layers().refuse(QStringLiteral("listLayers"), markup);
    click(sidebar().refreshButton());
    ASSERT_TRUE(runUntil([&] { return sidebar().listMessage() == QStringLiteral("Studio error: ") + markup; }));
    const auto *message = sidebar().findChild<WrappingLabel *>(QStringLiteral("listMessage"));
    // The lines, joined, match the raw text, so the tags stayed visible as characters.
    EXPECT_EQ(message->lines().join(QString()), QStringLiteral("Studio error: ") + markup)
        << "the tags were taken as markup";

    // A word longer than the line breaks inside itself, on a line of its own, and nothing is cut.
    harness.layers().refuse(QStringLiteral("listLayers"), QStringLiteral("layer_storage_unavailable_try_again_later"));
    click(sidebar().refreshButton());
    ASSERT_TRUE(runUntil([this] { return sidebar().listMessage().endsWith(QStringLiteral("later")); }));
    const QStringList lines = message->lines();
    test::saveForReview(sidebar().grab().toImage(), QStringLiteral("sidebar-long-error"));
    // At least three lines: the prefix on a line of its own, then the long word broken over two or
    // more.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front(), QStringLiteral("Studio error: "));
    EXPECT_EQ(lines.join(QString()), QStringLiteral("Studio error: layer_storage_unavailable_try_again_later"));
    // Every line, without its surrounding spaces, must fit the label's content width.
    for (const QString &line : lines)
        EXPECT_LE(message->fontMetrics().horizontalAdvance(line.trimmed()), message->contentsRect().width())
            << line.toStdString();

    harness.layers().answerNormally(QStringLiteral("listLayers"));
    click(sidebar().refreshButton());
    ASSERT_TRUE(runUntil([this] { return sidebar().tiles().size() == std::size(phoneLayers); }));
    // reloadTick counts the three Refresh clicks in this test, the two failed ones included.
    EXPECT_EQ(shell->reloadTick(), 3);
    EXPECT_EQ(sidebar().listMessage(), QString());
}

TEST_F(AppShellTest, ARefreshGivesTheSelectedLayerAFreshPaneWhileItIsStillListed)
{
    start();
    link();
    select("media");
    const QPointer<LayerPreviewPane> before = mainArea<LayerPreviewPane>();

    click(sidebar().refreshButton());
    // The old pane is destroyed while the list loads, so its QPointer reads null before the new
    // pane shows.
    ASSERT_TRUE(runUntil([&] { return !before && shows("media"); })) << "the list passes through loading";
    // The new pane carries the number of refreshes so far: 1.
    EXPECT_EQ(mainArea<LayerPreviewPane>()->reloadToken(), 1);

    // Gone from the list: the placeholder, and no highlight, but the selection is kept for a later list.
    harness.layers().answer(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("deleteLayer")},
                                        {QStringLiteral("id"), QStringLiteral("media")}},
                            {});
    click(sidebar().refreshButton());
    ASSERT_TRUE(runUntil([this] { return sidebar().tiles().size() == std::size(phoneLayers) - 1; }));
    ASSERT_TRUE(runUntil([this] { return mainArea<EmptyContent>() != nullptr; }));
    EXPECT_TRUE(selectedTiles().empty());

    // Once media is stored again, the kept selection shows it at the next refresh.
    harness.layers().add(layerDocument(QStringLiteral("media"), QStringLiteral("Media")), true);
    click(sidebar().refreshButton());
    ASSERT_TRUE(runUntil([this] { return shows("media"); }));
    EXPECT_EQ(selectedTiles(), std::vector<QString>{QStringLiteral("media")});
}

TEST_F(AppShellTest, EditFetchesTheLayerOpensTheEditorAndRefreshesWhenItCloses)
{
    start();
    link();
    select("media");
    // Selecting a layer already fetches it once for the preview.
    ASSERT_TRUE(runUntil([this] { return requestsOf("getLayer") == 1; })) << "the preview's own fetch";

    click(buttonWithText(mainArea<LayerPreviewPane>(), QStringLiteral("Edit")));
    PageNavigator *navigator = app->navigator();
    ASSERT_TRUE(runUntil([&] { return qobject_cast<EditorScreen *>(navigator->top()) != nullptr; }));
    auto *editor = qobject_cast<EditorScreen *>(navigator->top());
    ASSERT_TRUE(editor->initialLayer().has_value());
    EXPECT_EQ(editor->initialLayer()->id, "media");
    // Edit fetches the layer again rather than reusing the preview's copy: 2 getLayer requests.
    EXPECT_EQ(requestsOf("getLayer"), 2);

    navigator->pop(editor);
    // Closing the editor starts one more list request and bumps reloadTick to 1.
    ASSERT_TRUE(runUntil([&] { return requestsOf("listLayers") == 2; }));
    EXPECT_EQ(shell->reloadTick(), 1);
    ASSERT_TRUE(runUntil([this] { return shows("media"); }));
}

TEST_F(AppShellTest, EditWhoseFetchFailsChangesNothing)
{
    start();
    link();
    select("media");
    ASSERT_TRUE(runUntil([this] { return requestsOf("getLayer") == 1; })) << "the preview's own fetch";
    const QPointer<LayerPreviewPane> pane = mainArea<LayerPreviewPane>();
    // Only Edit's fetch fails; the preview already has its layer.
    harness.layers().refuse(QStringLiteral("getLayer"), QStringLiteral("no_such_layer"));

    click(buttonWithText(pane, QStringLiteral("Edit")));
    ASSERT_TRUE(runUntil([&] { return requestsOf("getLayer") == 2; }));
    runFor(100ms);
    // No editor page is pushed, the pane and selection stay, and no refresh follows.
    EXPECT_EQ(app->navigator()->pageCount(), 0);
    EXPECT_EQ(mainArea<LayerPreviewPane>(), pane.data());
    EXPECT_EQ(shell->selectedId(), QStringLiteral("media"));
    EXPECT_EQ(shell->reloadTick(), 0);
    EXPECT_EQ(requestsOf("listLayers"), 1);
}

TEST_F(AppShellTest, NewLayerOpensAnEmptyEditorWithoutAFetchAndRefreshesWhenItCloses)
{
    start();
    link();

    click(sidebar().newLayerButton());
    PageNavigator *navigator = app->navigator();
    ASSERT_TRUE(runUntil([&] { return qobject_cast<EditorScreen *>(navigator->top()) != nullptr; }));
    auto *editor = qobject_cast<EditorScreen *>(navigator->top());
    EXPECT_FALSE(editor->initialLayer().has_value());
    // A new layer opens the editor without asking the phone for anything.
    EXPECT_EQ(requestsOf("getLayer"), 0);

    navigator->pop(editor);
    ASSERT_TRUE(runUntil([&] { return requestsOf("listLayers") == 2; }));
    EXPECT_EQ(shell->reloadTick(), 1);
}

// Where the focus goes while an action of the preview reloads the list: the preview gives way to the placeholder,
// which holds the focus (nothing that Enter presses does), and the layer's next pane gives it back to the same
// action, with the mark exactly when the keyboard had put it there; Enter then presses that action again.
struct FocusedActionCase {
    const char *name;
    const char *layer;
    LayerPreviewPane::Action action;
    bool byKeyboard; // Tab, then Enter; else a click
    const char *command; // what the action sends to the phone
    // Whether the action ends in a list reload, which replaces the pane.
    bool reloads;
};

// Lets gtest name the case in its messages.
void PrintTo(const FocusedActionCase &value, std::ostream *out)
{
    *out << value.name;
}

class FocusedActionTest : public AppShellTest, public ::testing::WithParamInterface<FocusedActionCase> {
protected:
    // The layer selected and the window active, with the list answered slowly, so that its loading shows.
    void selectInActiveWindow(const char *id)
    {
        start();
        link();
        select(id);
        harness.view().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.view()));
        // listLayers answers 200 ms late, so the placeholder stays long enough to be checked.
        harness.phone().delayAnswers(QStringLiteral("listLayers"), 200ms);
    }

    LayerPreviewPane *pane() const { return mainArea<LayerPreviewPane>(); }

    // Tabs from New layer along the preview's header to the action.
    void tabTo(QPushButton *button)
    {
        ASSERT_NE(button, nullptr);
        sidebar().newLayerButton()->setFocus(Qt::MouseFocusReason);
        // At most 8 Tab presses from New layer; the loop stops as soon as the button has the
        // focus.
        for (int stop = 0; stop < 8 && QApplication::focusWidget() != button; ++stop)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button) << "Tab did not reach " << button->text().toStdString();
        // The keyboard-focus mark must show, since the focus came by Tab.
        ASSERT_TRUE(KeyboardFocus::showsMark(button));
    }

    static void pressEnter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    // The placeholder shows and holds the focus itself.
    void expectPlaceholderHoldsTheFocus()
    {
        ASSERT_TRUE(runUntil([this] { return mainArea<EmptyContent>() != nullptr; })) << "the list did not reload";
        // The placeholder is the main area itself, so it should hold the focus.
        EXPECT_EQ(QApplication::focusWidget(), shell->mainArea())
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
    }

    // The reload that the action started (and the refresh that follows it) is over, with the layer previewed.
    void waitForTheReload()
    {
        ASSERT_TRUE(runUntil([this] {
            // reloadTick 1 means the action's reload is done. The extra 300 ms outlasts the 200 ms
            // answer delay, so the refresh that follows is over too.
            return shell->reloadTick() == 1 && harness.container().read(layersProvider).hasValue() && pane();
        })) << "the preview did not come back";
        runFor(300ms);
    }
};

TEST_P(FocusedActionTest, AReloadGivesTheFocusBackToTheSameActionShownAsItWas)
{
    const FocusedActionCase &c = GetParam();
    selectInActiveWindow(c.layer);
    const QPointer<LayerPreviewPane> before = pane();
    QPushButton *button = before->actionButton(c.action);
    const QString textBefore = button->text();
    if (c.byKeyboard) {
        tabTo(button);
        pressEnter();
    } else {
        click(button);
    }
    // Edit leaves for the editor at once; popping it back starts the reload.
    if (c.action == LayerPreviewPane::Action::edit) {
        // Left at once; the focus comes back to Edit as the editor closes.
        PageNavigator *navigator = app->navigator();
        ASSERT_TRUE(runUntil([&] { return qobject_cast<EditorScreen *>(navigator->top()) != nullptr; }));
        navigator->pop(navigator->top());
    }
    if (c.reloads) {
        expectPlaceholderHoldsTheFocus();
        waitForTheReload();
        EXPECT_FALSE(before) << "the list did not pass through loading";
    } else {
        // Set active does not reload, so the test waits for its command and then checks that the
        // pane is the same one.
        ASSERT_TRUE(runUntil([&] { return requestsOf(c.command) == 1; }));
        runFor(300ms);
        EXPECT_EQ(pane(), before.data());
    }
    ASSERT_NE(pane(), nullptr);
    QPushButton *restored = pane()->actionButton(c.action);
    ASSERT_EQ(QApplication::focusWidget(), restored)
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
    // The mark comes back only when the keyboard had put the focus there.
    EXPECT_EQ(KeyboardFocus::showsMark(restored), c.byKeyboard);
    if (c.action == LayerPreviewPane::Action::showOrHide) {
        // Show and Hide share one button whose text follows the layer's hidden flag.
        EXPECT_NE(restored->text(), textBefore) << "the layer's flag did not change";
    }
    saveShell(QStringLiteral("shell-focus-%1").arg(QString::fromLatin1(c.name)));

    // Enter presses the same action again.
    const long sent = requestsOf(c.command);
    pressEnter();
    EXPECT_TRUE(runUntil([&] { return requestsOf(c.command) == sent + 1; })) << "Enter did not press it";
    // Enter must not open the pairing screen.
    EXPECT_EQ(mainArea<PairingView>(), nullptr);
}

using Action = LayerPreviewPane::Action;

// custom_numpad is hidden, so its action there is Show. Set active is the only case that does not
// reload.
INSTANTIATE_TEST_SUITE_P(
    Actions, FocusedActionTest,
    ::testing::Values(FocusedActionCase{"hide_by_keyboard", "editing", Action::showOrHide, true, "setLayerHidden", true},
                      FocusedActionCase{"show_by_pointer", "custom_numpad", Action::showOrHide, false,
                                        "setLayerHidden", true},
                      FocusedActionCase{"duplicate_by_keyboard", "media", Action::duplicate, true, "putLayer", true},
                      FocusedActionCase{"duplicate_by_pointer", "media", Action::duplicate, false, "putLayer", true},
                      FocusedActionCase{"edit_by_keyboard", "media", Action::edit, true, "getLayer", true},
                      FocusedActionCase{"edit_by_pointer", "media", Action::edit, false, "getLayer", true},
                      FocusedActionCase{"set_active_by_keyboard", "editing", Action::setActive, true,
                                        "setActiveLayer", false}),
    [](const ::testing::TestParamInfo<FocusedActionCase> &info) { return std::string(info.param.name); });

// The focus is not taken back from a user who moved it while the list reloaded, nor given to a layer that the
// reloaded list no longer holds: the placeholder keeps it then, and Enter presses nothing.
TEST_F(FocusedActionTest, AFocusMovedMeanwhileOrALayerGoneIsLeftWhereItIs)
{
    // This layer is shown on the phone, so its action is Hide, and pressing it reloads the list.
    selectInActiveWindow("custom_1700000000000");
    tabTo(pane()->actionButton(Action::showOrHide));
    pressEnter();
    expectPlaceholderHoldsTheFocus();
    // Tab moves the focus away from the placeholder while the slowed list is still loading.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget *movedTo = QApplication::focusWidget();
    ASSERT_NE(movedTo, nullptr);
    ASSERT_NE(movedTo, shell->mainArea());
    waitForTheReload();
    // After the reload, the shell must leave the focus where the user put it.
    EXPECT_EQ(QApplication::focusWidget(), movedTo) << "the focus was taken back";

    // The layer goes from the phone while its Show has the focus; Refresh takes no focus from it.
    tabTo(pane()->actionButton(Action::showOrHide));
    // By now Hide has hidden the layer, so the button is Show; the layer is then removed from the
    // store outside the app.
    harness.layers().answer(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("deleteLayer")},
                                        {QStringLiteral("id"), QStringLiteral("custom_1700000000000")}},
                            {});
    click(sidebar().refreshButton());
    expectPlaceholderHoldsTheFocus();
    ASSERT_TRUE(runUntil([this] { return sidebar().tiles().size() == std::size(phoneLayers) - 1; }));
    runFor(300ms);
    ASSERT_NE(mainArea<EmptyContent>(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), shell->mainArea());
    // Counts every request up to now, so any request that Enter sends shows up.
    const std::size_t sent = harness.phone().requests().size();
    pressEnter();
    runFor(300ms);
    EXPECT_EQ(harness.phone().requests().size(), sent) << "Enter pressed something";
    EXPECT_EQ(mainArea<PairingView>(), nullptr);
}

// The question "Delete ...?" belongs to the window: whatever becomes of the pane that asked it while it is open,
// it stays until it is answered, and its answer acts on the layer it named.
class DeleteQuestionTest : public AppShellTest {
protected:
    // The user's own layer, hidden on the phone, selected.
    void selectHiddenLayer()
    {
        // Stores a document under hiddenId, the id of the first listed layer, marked custom and
        // hidden, before the app starts.
        harness.layers().add(layerDocument(QString::fromLatin1(hiddenId), QStringLiteral("My macros")), true, true);
        start();
        link();
        select(hiddenId);
        pane = mainArea<LayerPreviewPane>();
    }

    // An action of the pane, by its name: in a narrow pane the actions show their glyphs alone.
    QPushButton *action(const QString &name) const
    {
        for (QPushButton *button : pane->findChildren<QPushButton *>()) {
            if (button->accessibleName() == name)
                return button;
        }
        return nullptr;
    }

    // Presses the pane's "Delete" and takes the question it asks.
    void askToDelete()
    {
        click(action(QStringLiteral("Delete")));
        question = test::openQuestion();
        ASSERT_NE(question, nullptr);
        // The title quotes the layer's display name.
        ASSERT_EQ(question->title(), QStringLiteral("Delete \"My macros\"?"));
    }

    void answerDelete()
    {
        ASSERT_TRUE(question);
        // Clicks every button in the question whose text is Delete.
        for (QPushButton *button : question->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Delete"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    static constexpr const char *hiddenId = "custom_1700000000000";
    // Both pointers read null once their widget is destroyed, which is how the tests see a pane
    // rebuilt or a question closed.
    QPointer<LayerPreviewPane> pane;
    QPointer<ModalDialog> question;
};

TEST_F(DeleteQuestionTest, StaysOpenWhileARefreshRebuildsThePaneAndDeletesTheLayerItNamed)
{
    // "Show" is answered slowly, so that its refresh comes while the question is open.
    harness.phone().delayAnswers(QStringLiteral("setLayerHidden"), 200ms);
    selectHiddenLayer();
    click(action(QStringLiteral("Show")));
    askToDelete();

    // Show is answered and followed by the shell's refresh: the refreshed list shows the layer again, shown on the
    // phone now, in a pane of its own.
    ASSERT_TRUE(runUntil([this] {
        const auto *now = mainArea<LayerPreviewPane>();
        // The old pane is gone, and the new one shows the same layer, now shown on the phone
        // because Show took effect.
        return shell->reloadTick() == 1 && harness.container().read(layersProvider).hasValue() && !pane && now
               && now->layer().id == QString::fromLatin1(hiddenId) && !now->layer().hidden;
    })) << "the answer to Show did not rebuild the pane";
    runFor(100ms);
    ASSERT_TRUE(question) << "the question went with the pane";
    EXPECT_TRUE(question->isVisible());
    // openQuestion finds this same dialog, so the refresh did not open a second question.
    EXPECT_EQ(test::openQuestion(), question.data());
    EXPECT_EQ(shell->selectedId(), QString::fromLatin1(hiddenId));

    // Requests are counted from here, so only those sent after the answer are checked.
    const std::size_t sent = harness.phone().requestLines().size();
    answerDelete();
    ASSERT_TRUE(runUntil([this] { return !shell->selectedId(); }));
    const std::vector<QByteArray> after(harness.phone().requestLines().begin() + static_cast<std::ptrdiff_t>(sent),
                                        harness.phone().requestLines().end());
    // Exactly one deleteLayer request names the layer the question asked about.
    EXPECT_EQ(std::ranges::count(after, QByteArray(R"({"cmd":"deleteLayer","id":"custom_1700000000000"})")), 1);
    EXPECT_EQ(harness.layers().find(QString::fromLatin1(hiddenId)), nullptr);
    ASSERT_TRUE(runUntil([this] { return mainArea<EmptyContent>() != nullptr; }));
    // Answering closes the question.
    EXPECT_FALSE(question);
}

TEST_F(DeleteQuestionTest, AnsweredAfterTheLinkDroppedItChangesNothing)
{
    selectHiddenLayer();
    askToDelete();
    ASSERT_TRUE(harness.dropPhone());
    // Dropping the link destroys the pane and shows the pairing screen while the question is still
    // open.
    ASSERT_TRUE(runUntil([this] { return !pane && mainArea<PairingView>() != nullptr; }));
    const QPointer<PairingView> pairing = mainArea<PairingView>();
    ASSERT_TRUE(question) << "the question went with the pane";
    const std::size_t sent = harness.phone().requestLines().size();

    // The delete fails as every request without a phone does; nothing follows it.
    answerDelete();
    ASSERT_TRUE(runUntil([this] { return !question; }));
    runFor(100ms);
    // No request line is added, the pairing screen stays, and the layer remains in the store.
    EXPECT_EQ(harness.phone().requestLines().size(), sent);
    EXPECT_EQ(mainArea<PairingView>(), pairing.data());
    EXPECT_EQ(shell->selectedId(), std::nullopt);
    EXPECT_EQ(sidebar().listMessage(), QStringLiteral("Link your phone to see layers"));
    ASSERT_NE(harness.layers().find(QString::fromLatin1(hiddenId)), nullptr);
}

// The banner shows only while the host says the permission is missing.
struct BannerCase {
    const char *name;
    std::optional<bool> trusted; // none: the host's answer fails
    bool shown;
};

void PrintTo(const BannerCase &value, std::ostream *out)
{
    *out << value.name;
}

class AccessibilityBannerTest : public AppShellTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(AccessibilityBannerTest, ShowsOnlyForAMissingPermission)
{
    harness.answerAccessibility(GetParam().trusted);
    app = &harness.startApp();
    shell = qobject_cast<AppShell *>(app->home());
    // Before the host answers, there is no banner at all.
    EXPECT_EQ(shell->banner(), nullptr) << "no banner before the host has answered";

    // Waits for the host's answer to reach its provider, then 50 ms for the shell to react to it.
    ASSERT_TRUE(runUntil([this] { return harness.container().read(accessibilityTrustedProvider).hasValue(); }));
    runFor(50ms);
    EXPECT_EQ(shell->banner() != nullptr, GetParam().shown);
    if (!GetParam().shown)
        return;

    click(buttonWithText(shell->banner(), QStringLiteral("Grant access")));
    // Grant access sends exactly one request to the host.
    EXPECT_TRUE(runUntil([this] { return harness.accessibilityRequests() == 1; }));
    // Only the poll's answer takes the banner away.
    runFor(50ms);
    EXPECT_NE(shell->banner(), nullptr);
    // The window is shown only now, for the screenshot.
    harness.view().show();
    runFor(50ms);
    saveShell(QStringLiteral("shell_accessibility_banner"));
}

// A granted permission and a failed answer both leave the banner away; only a missing permission
// shows it.
INSTANTIATE_TEST_SUITE_P(Answers, AccessibilityBannerTest,
                         ::testing::Values(BannerCase{"granted", true, false}, BannerCase{"missing", false, true},
                                           BannerCase{"host_fails", std::nullopt, false}),
                         [](const ::testing::TestParamInfo<BannerCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorlane
