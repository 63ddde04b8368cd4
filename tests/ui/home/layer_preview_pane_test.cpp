// The layer preview pane on its own, in a provider scope, against a phone on loopback that holds layers: what the
// header offers for each kind of layer, the commands each action sends and what follows them, the confirmations,
// and what the body shows while the layer is fetched, fetched again and refused.
#include "studio/ui/home/layer_preview_pane.h"

#include "studio/link/link_server.h"
#include "studio/ui/cells/grid_preview.h"
#include "studio/ui/widgets/elided_label.h"
#include "studio/ui/widgets/modal_dialog.h"
#include "studio/ui/widgets/wrapping_label.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_harness.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/widget_driving.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

// Texts in failure messages as text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::runFor;
using test::runUntil;
using test::ScreenHarness;

// A document of the phone: a 3 by 2 grid with two keys, a key with a play glyph and a slider.
QByteArray document(const QString &id, const QString &name, int schemaVersion = 2)
{
    // The chained arg calls fill the markers in order: the first puts schemaVersion into %1, and
    // the second fills %2 with id and %3 with name, the lowest markers left. The default version 2
    // is one the pane shows; callers pass 3 to get a document the pane turns down with "Layer
    // schema v3 not supported".
    return QStringLiteral(R"({"schemaVersion":%1,"id":"%2","displayName":"%3","columns":3,"rows":2,"keys":[)"
                          R"({"type":"key","label":"Play","action":{"type":"consumer","usageId":205},)"
                          R"("backgroundColorValue":4280427042,"icon":58571,"col":0,"row":0},)"
                          R"({"type":"slider","rowSpan":2,"label":"Vol","action":{"type":"noop"}}]})")
        .arg(schemaVersion)
        .arg(id, name)
        .toUtf8();
}

// Counts how often each callback handed to the pane has run. The fixture holds it through a
// shared_ptr that every callback also captures, so the counts stay reachable after the pane and
// its copies of the callbacks are destroyed.
struct Calls {
    int edits = 0;
    int refreshes = 0;
    int clears = 0;
};

class LayerPreviewTest : public ::testing::Test {
protected:
    // Takes the link timings as a parameter so that a derived fixture can pass shorter ones. The
    // view is shown at once so that runUntil can wait on the pane becoming visible.
    explicit LayerPreviewTest(LinkTimings timings = ScreenHarness::patientTimings())
        : harness_(timings)
    {
        harness_.view().show();
    }

    ScreenHarness &harness() { return harness_; }
    test::PhoneLayers &phoneLayers() { return harness_.layers(); }

    // The phone with a preset "Media", a modified preset "Keys", and a layer of the user's own "Macros".
    void linkPhoneWithLayers()
    {
        // The second argument of add marks the layer as custom, as summary later reads back
        // through the custom field.
        phoneLayers().add(document(QStringLiteral("media"), QStringLiteral("Media")));
        phoneLayers().add(document(QStringLiteral("keys"), QStringLiteral("Keys")));
        phoneLayers().add(document(QStringLiteral("custom_5"), QStringLiteral("Macros")), true);
        ASSERT_TRUE(harness_.linkPhone());
        // The preset "keys" changed by the user: stored over the preset, which the phone keeps to revert to.
        const QByteArray changed = document(QStringLiteral("keys"), QStringLiteral("Keys"));
        // Stores the copy through the link server after linking, so that the phone itself records
        // "keys" as changed; test::await blocks until the put completes.
        test::await(harness_.linkServer().putLayer(LayerDefinition::fromJson(Json::parse(changed.toStdString()))));
        ASSERT_TRUE(phoneLayers().find(QStringLiteral("keys"))->custom);
    }

    // The row of the phone's list for the layer, as the shell would hand it over.
    LayerSummary summary(const QString &id)
    {
        // Reads the phone's current state on each call, so calling it again after an action gives
        // the row with the updated hidden and custom flags.
        const test::PhoneLayers::Layer *layer = phoneLayers().find(id);
        if (!layer)
            throw std::logic_error("no such layer on the phone");
        return LayerSummary{layer->id, layer->displayName, layer->custom, layer->hidden};
    }

    // Each call puts a fresh pane on the harness screen and points pane_ at it, with new callbacks
    // bound to the same shared counters; the token defaults to 0, the value reconfigure compares
    // against.
    LayerPreviewPane &open(const LayerSummary &layer, int reloadToken = 0)
    {
        pane_ = &harness_.setScreen([&](QWidget *parent) {
            return new LayerPreviewPane(layer, reloadToken, edit(), refresh(), clear(), parent);
        });
        return *pane_;
    }

    // Opens the pane and waits for its grid.
    LayerPreviewPane &openShown(const QString &id)
    {
        open(summary(id));
        // Throws rather than asserting, because gtest's ASSERT macros can only be used in
        // functions that return void, and this one returns a reference.
        if (!runUntil([this] { return pane_->isVisible() && gridShown(); }))
            throw std::runtime_error("the layer was not shown");
        return *pane_;
    }

    // Changes the existing pane in place rather than building a new one, which is how the tests
    // check that the header follows a new row and that only a changed token fetches again.
    void reconfigure(const LayerSummary &layer, int reloadToken)
    {
        pane_->setConfiguration(layer, reloadToken, edit(), refresh(), clear());
    }

    // The init-capture copies the shared_ptr into each callback, so the callback keeps the
    // counters alive on its own.
    std::function<void()> edit() { return [calls = calls_] { ++calls->edits; }; }
    std::function<void()> refresh() { return [calls = calls_] { ++calls->refreshes; }; }
    std::function<void()> clear() { return [calls = calls_] { ++calls->clears; }; }
    const Calls &calls() const { return *calls_; }

    // The header's buttons shown, left to right.
    std::vector<QPushButton *> headerButtons() const
    {
        std::vector<QPushButton *> shown;
        // Only the pane's direct children are searched, so buttons nested inside its other
        // widgets, such as those of the body, are not counted as header buttons.
        for (QPushButton *button : pane_->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo leaves out the buttons hidden for this kind of layer, and it answers the
            // same whether or not the window is on screen.
            if (button->isVisibleTo(pane_))
                shown.push_back(button);
        }
        // Projection form of ranges::sort with the default less comparison: sorting by x gives the
        // on-screen order from left to right.
        std::ranges::sort(shown, {}, [](const QPushButton *b) { return b->x(); });
        return shown;
    }

    QPushButton *button(const QString &text) const
    {
        // Searches recursively and matches the label text, so it finds a button only while that
        // button shows its label; a glyph-only button has empty text and is not found.
        for (QPushButton *button : pane_->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisibleTo(pane_))
                return button;
        }
        // An unknown label escapes as an exception, which gtest reports as a failure of the
        // running test.
        throw std::logic_error("no button " + text.toStdString());
    }

    void press(const QString &text) const { QTest::mouseClick(button(text), Qt::LeftButton); }

    GridPreview *grid() const { return pane_->findChild<GridPreview *>(QStringLiteral("gridPreview")); }
    // Empty while no definition has been fetched, so comparing it with a name also fails while the
    // pane is still waiting.
    std::string shownName() const { return grid()->definition() ? grid()->definition()->displayName : ""; }
    QLabel *errorLabel() const { return pane_->findChild<QLabel *>(QStringLiteral("errorText")); }
    ElidedLabel *nameLabel() const { return pane_->findChild<ElidedLabel *>(QStringLiteral("layerName")); }
    WrappingLabel *kindLabel() const { return pane_->findChild<WrappingLabel *>(QStringLiteral("layerKind")); }
    // Grid and error visibility are checked against the pane, so they reflect the pane's own show
    // and hide calls.
    bool gridShown() const { return grid()->isVisibleTo(pane_); }
    bool errorShown() const { return errorLabel()->isVisibleTo(pane_); }
    // Neither the grid nor the error is showing, which is the state in which the pane shows its
    // progress indicator.
    bool waiting() const { return !gridShown() && !errorShown(); }

    // The commands the phone has received from the index on.
    std::vector<QString> commandsFrom(std::size_t first) const
    {
        const std::vector<QString> all = phone().commands();
        // first is clamped to the size, so an index past the end gives an empty list rather than
        // an iterator out of range: with first 5 and 3 commands, the range is begin plus 3 to end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }
    std::size_t commandCount() const { return phone().commands().size(); }
    test::FakePhone &phone() const { return harness_.phone(); }

    // Saves what the view shows, for a person to look at.
    void saveView(const QString &name) { test::saveForReview(harness_.view().grab().toImage(), name); }

    // Returns the question dialog currently open, or nullptr when there is none, so it also serves
    // as a condition to poll for the dialog closing.
    static ModalDialog *dialog() { return test::openQuestion(); }

protected:
    // Mutable so that const helpers such as phone and commandsFrom can reach the harness's
    // non-const accessors.
    mutable ScreenHarness harness_;
    LayerPreviewPane *pane_ = nullptr;
    std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
};

// Whether a widget draws anything in the destructive red.
bool drawsRed(QWidget *widget)
{
    // Converting to ARGB32 gives every grab the same pixel format before pixelColor reads it.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A single strongly red pixel is enough: (220, 60, 60) counts, while (220, 130, 60)
            // does not, because its green is 120 or above.
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120)
                return true;
        }
    }
    return false;
}

TEST_F(LayerPreviewTest, HeaderNamesTheKindAndOffersTheButtonsOfEachKindOfLayer)
{
    struct Case {
        LayerSummary layer;
        const char *kind;
        std::vector<QString> buttons;
    };
    // No phone is linked here: the pane is given these rows directly. The second row has a
    // "custom_" id but custom set to false and is named "Preset", so the kind follows the flags
    // and not the id.
    const Case cases[] = {
        {{"media", "Media", false, false}, "Preset", {"Edit", "Duplicate", "Set active", "Hide"}},
        {{"custom_3", "Hidden preset", false, true},
         "Preset \u00B7 hidden on phone",
         {"Edit", "Duplicate", "Set active", "Show"}},
        {{"custom_5", "Macros", true, false}, "Custom", {"Edit", "Duplicate", "Set active", "Hide", "Delete"}},
        {{"keys", "Keys", true, true},
         "Modified preset \u00B7 hidden on phone",
         {"Edit", "Duplicate", "Set active", "Show", "Revert"}},
    };
    // Edit's tooltip is empty. at() throws on a label missing from this map, so an unexpected
    // button fails the test.
    const std::map<QString, QString> tooltips = {
        {"Edit", ""},           {"Duplicate", "Duplicate as custom"}, {"Set active", "Set active on phone"},
        {"Show", "Show on phone"}, {"Hide", "Hide on phone"},         {"Revert", "Revert to default"},
        {"Delete", "Delete"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layer.id.toStdString());
        open(c.layer);
        ASSERT_TRUE(runUntil([this] { return pane_->isVisible(); }));
        EXPECT_EQ(nameLabel()->text(), c.layer.displayName);
        // text is the full name, while shownText is what the label actually draws after any
        // eliding.
        EXPECT_EQ(nameLabel()->shownText(), c.layer.displayName) << "not cut";
        EXPECT_EQ(kindLabel()->text(), QString::fromUtf8(c.kind));
        std::vector<QString> shown;
        for (QPushButton *b : headerButtons()) {
            shown.push_back(b->text());
            EXPECT_EQ(b->toolTip(), tooltips.at(b->text())) << b->text().toStdString();
            EXPECT_TRUE(b->isEnabled());
            const bool destructive = b->text() == "Revert" || b->text() == "Delete";
            // Only Revert and Delete may draw in red; every other header button must contain no
            // red pixel at all.
            EXPECT_EQ(drawsRed(b), destructive) << b->text().toStdString();
        }
        EXPECT_EQ(shown, c.buttons);
        saveView(QStringLiteral("layer-preview-header-") + c.layer.id);
    }

    // A name longer than the room beside the buttons is cut with an ellipsis.
    const QString longName = QStringLiteral("A layer whose name goes on and on, far beyond the width of the header");
    // A custom layer that is not hidden, so the header keeps all five of its buttons beside the
    // cut name.
    open({QStringLiteral("custom_8"), longName, true, false});
    ASSERT_TRUE(runUntil([this] { return pane_->isVisible(); }));
    EXPECT_EQ(nameLabel()->text(), longName);
    EXPECT_TRUE(nameLabel()->shownText().endsWith(QChar(0x2026))) << nameLabel()->shownText().toStdString();
    // chopped(1) drops the ellipsis, so the part still shown must be a prefix of the full name.
    EXPECT_TRUE(longName.startsWith(nameLabel()->shownText().chopped(1)));
    EXPECT_EQ(headerButtons().size(), 5u);
    saveView(QStringLiteral("layer-preview-header-long-name"));
}

TEST_F(LayerPreviewTest, InTheNarrowestWindowTheActionsShowTheirGlyphsWholeBesideTheKindLine)
{
    // The main area of the smallest window (900 wide, less the sidebar's 240), which the window keeps whatever
    // its content asks for.
    harness().view().setFixedSize(660, 560);
    const LayerSummary layers[] = {
        {"custom_5", "Macros", true, false}, {"keys", "Keys", true, true}, {"media", "Media", false, true}};
    for (const LayerSummary &layer : layers) {
        SCOPED_TRACE(layer.id.toStdString());
        open(layer);
        ASSERT_TRUE(runUntil([this] { return pane_->isVisible(); }));
        // Gives the layout time to settle at the fixed size before sizes and positions are read.
        runFor(20ms);
        const std::vector<QPushButton *> buttons = headerButtons();
        ASSERT_GE(buttons.size(), 4u);
        for (QPushButton *b : buttons) {
            SCOPED_TRACE(b->accessibleName().toStdString());
            // The width must be at least the size hint, so that the glyph or label is not cut.
            EXPECT_GE(b->width(), b->sizeHint().width()) << "squeezed";
            // The button's right edge must leave 24 pixels before the pane's right edge: in a pane
            // 660 wide, no button may reach past x 636.
            EXPECT_LE(b->geometry().right(), pane_->width() - 24);
        }
        // Edit keeps its label; the other actions keep their glyph and say what they do in their tooltip.
        EXPECT_EQ(buttons.front()->text(), QStringLiteral("Edit"));
        // Every action after the first, Edit, must have empty text and keep both an accessible
        // name and a tooltip, so it still says what it does.
        for (auto it = buttons.begin() + 1; it != buttons.end(); ++it) {
            EXPECT_TRUE((*it)->text().isEmpty()) << (*it)->text().toStdString();
            EXPECT_FALSE((*it)->accessibleName().isEmpty());
            EXPECT_FALSE((*it)->toolTip().isEmpty());
        }
        // The wrapped lines joined back together must equal the full text, so wrapping never drops
        // characters.
        EXPECT_EQ(kindLabel()->lines().join(QString()), kindLabel()->text());
        EXPECT_EQ(nameLabel()->shownText(), layer.displayName);
        saveView(QStringLiteral("layer-preview-narrow-") + layer.id);
    }

    // In the main area of the standard window (1100 wide) every layer's actions show their labels, those of the
    // widest header too; a kind line without room beside them wraps, whole.
    harness().view().setFixedSize(860, 680);
    // The modified, hidden preset, whose header has the most buttons and the longest kind line.
    open(layers[1]);
    ASSERT_TRUE(runUntil([this] { return pane_->isVisible(); }));
    runFor(20ms);
    for (QPushButton *b : headerButtons()) {
        // Once labels fit, every label except Edit's equals the button's accessible name.
        EXPECT_EQ(b->text(), b == headerButtons().front() ? QStringLiteral("Edit") : b->accessibleName());
        EXPECT_GE(b->width(), b->sizeHint().width());
    }
    EXPECT_EQ(kindLabel()->lines(),
              (QStringList{QStringLiteral("Modified preset \u00B7 hidden "), QStringLiteral("on phone")}));
    // The label must be at least as tall as its wrapped text needs at its current width, so the
    // second line is not clipped.
    EXPECT_GE(kindLabel()->height(), kindLabel()->heightForWidth(kindLabel()->width())) << "both lines in sight";
    saveView(QStringLiteral("layer-preview-widest-header"));
}

TEST_F(LayerPreviewTest, ShowAndHideSendTheFlagThenRefresh)
{
    linkPhoneWithLayers();
    // Overwrites the "media" entry with a hidden one before the pane opens, so the row from
    // summary says hidden.
    phoneLayers().add(document(QStringLiteral("media"), QStringLiteral("Media")), false, true);
    openShown(QStringLiteral("media"));
    EXPECT_EQ(kindLabel()->text(), QStringLiteral("Preset \u00B7 hidden on phone"));

    // Raw request lines are compared as bytes, so the exact JSON of each command is checked, not
    // only its name.
    std::size_t sent = phone().requestLines().size();
    press(QStringLiteral("Show"));
    ASSERT_TRUE(runUntil([this] { return calls().refreshes == 1; }));
    // The flag is sent first, then the list is fetched again, and only after that does the refresh
    // callback run.
    EXPECT_EQ(std::vector<QByteArray>(phone().requestLines().begin() + sent, phone().requestLines().end()),
              (std::vector<QByteArray>{R"({"cmd":"setLayerHidden","id":"media","hidden":false})",
                                       R"({"cmd":"listLayers"})"}));
    EXPECT_FALSE(phoneLayers().find(QStringLiteral("media"))->hidden);

    // The shell hands over the refreshed row (with the counter it bumped): the header follows it in place.
    reconfigure(summary(QStringLiteral("media")), 1);
    EXPECT_EQ(kindLabel()->text(), QStringLiteral("Preset"));
    sent = phone().requestLines().size();
    press(QStringLiteral("Hide"));
    ASSERT_TRUE(runUntil([this] { return calls().refreshes == 2; }));
    // Index sent holds the getLayer caused by the bumped token, so setLayerHidden lands at sent +
    // 1.
    EXPECT_EQ(phone().requestLines()[sent + 1], R"({"cmd":"setLayerHidden","id":"media","hidden":true})")
        << "after the refetch of the bumped counter";
    EXPECT_TRUE(phoneLayers().find(QStringLiteral("media"))->hidden);
    // Show and Hide only refresh: they never clear the selection or open the editor.
    EXPECT_EQ(calls().clears, 0);
    EXPECT_EQ(calls().edits, 0);
}

TEST_F(LayerPreviewTest, DuplicateStoresACopyOfTheFetchedLayerThenRefreshes)
{
    linkPhoneWithLayers();
    openShown(QStringLiteral("media"));
    saveView(QStringLiteral("layer-preview-grid"));
    const std::size_t sent = commandCount();
    press(QStringLiteral("Duplicate"));
    ASSERT_TRUE(runUntil([this] { return calls().refreshes == 1; }));
    // The copy is built from a fresh fetch of the layer, stored with putLayer, and followed by a
    // list fetch before the refresh.
    EXPECT_EQ(commandsFrom(sent), (std::vector<QString>{"getLayer", "putLayer", "listLayers"}));

    // requests() holds the parsed commands; the one at sent + 1 is the putLayer, whose definition
    // field carries the copy.
    const QJsonObject copy = phone().requests()[sent + 1].value("definition").toObject();
    // The copy gets a new id with the custom prefix, and its name is the original's with " Copy"
    // appended.
    EXPECT_TRUE(copy.value("id").toString().startsWith("custom_"));
    EXPECT_EQ(copy.value("displayName").toString(), QStringLiteral("Media Copy"));
    EXPECT_EQ(copy.value("schemaVersion").toInt(), 2);
    const QJsonArray keys = copy.value("keys").toArray();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].toObject().value("label").toString(), QStringLiteral("Play"));
    EXPECT_EQ(keys[1].toObject().value("type").toString(), QStringLiteral("slider"));
    // The copy really exists on the phone under the id that was sent.
    EXPECT_NE(phoneLayers().find(copy.value("id").toString()), nullptr);
    // The preview stays on the original.
    EXPECT_EQ(shownName(), "Media");
}

// Edit only runs its callback; Set active sends a single command with no follow-up refresh.
TEST_F(LayerPreviewTest, EditAndSetActiveSendNothingElseAndChangeNothingVisible)
{
    linkPhoneWithLayers();
    openShown(QStringLiteral("custom_5"));
    const std::size_t sent = commandCount();

    press(QStringLiteral("Edit"));
    // Checked without running the event loop, so the edit callback must run while the click is
    // handled.
    EXPECT_EQ(calls().edits, 1);

    press(QStringLiteral("Set active"));
    ASSERT_TRUE(runUntil([this] { return phoneLayers().activeId() == QStringLiteral("custom_5"); }));
    // Leaves time for any follow-up command, so that its absence below means something.
    runFor(100ms);
    EXPECT_EQ(commandsFrom(sent), std::vector<QString>{"setActiveLayer"});
    EXPECT_EQ(phone().requestLines().back(), R"({"cmd":"setActiveLayer","id":"custom_5"})");
    EXPECT_EQ(calls().refreshes, 0);
    EXPECT_EQ(calls().clears, 0);
    EXPECT_EQ(shownName(), "Macros");
}

// One row per destructive action: the title, message and confirming label its dialog must show,
// where the confirming label is also the header button's label.
struct Confirmation {
    const char *id;
    const char *title;
    const char *message;
    const char *confirm;
};

const Confirmation confirmations[] = {
    {"custom_5", "Delete \"Macros\"?", "This removes the layer from the phone.", "Delete"},
    {"keys", "Revert \"Keys\" to default?",
     "Your modifications are removed; the preset returns to its default layout.", "Revert"},
};

// Buttons are sorted by their position mapped into the window, so their order is left to right
// even if they sit in different parent widgets.
std::vector<QString> actionTexts(ModalDialog *dialog)
{
    std::vector<QPushButton *> buttons;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        buttons.push_back(b);
    std::ranges::sort(buttons, {}, [](const QPushButton *b) { return b->mapTo(b->window(), QPoint()).x(); });
    std::vector<QString> texts;
    for (const QPushButton *b : buttons)
        texts.push_back(b->text());
    return texts;
}

// Returns the first button with that text anywhere in the dialog, hidden or not.
QPushButton *actionButton(ModalDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    throw std::logic_error("no action " + text.toStdString());
}

// True when any label in the dialog shows exactly this text.
bool hasLabel(ModalDialog *dialog, const QString &text)
{
    return std::ranges::any_of(dialog->findChildren<QLabel *>(), [&](const QLabel *l) { return l->text() == text; });
}

TEST_F(LayerPreviewTest, ACancelledOrDismissedConfirmationSendsNothing)
{
    linkPhoneWithLayers();
    // Three dismissals for each of the two confirmations give six runs, each on a freshly opened
    // pane.
    enum class Dismissal { cancel, pressOutside, escape };
    for (const Confirmation &c : confirmations) {
        for (const Dismissal dismissal : {Dismissal::cancel, Dismissal::pressOutside, Dismissal::escape}) {
            // The enum is printed as its integer, since it has no output operator of its own.
            SCOPED_TRACE(testing::Message() << c.id << " dismissal " << static_cast<int>(dismissal));
            openShown(QString::fromLatin1(c.id));
            const std::size_t sent = commandCount();
            press(QString::fromLatin1(c.confirm));
            ModalDialog *shown = dialog();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->title(), QString::fromLatin1(c.title));
            EXPECT_TRUE(hasLabel(shown, QString::fromLatin1(c.message)));
            EXPECT_EQ(actionTexts(shown), (std::vector<QString>{"Cancel", QString::fromLatin1(c.confirm)}));
            if (dismissal == Dismissal::cancel)
                test::saveForReview(shown->window()->grab().toImage(), QStringLiteral("layer-preview-confirm-") + c.id);

            switch (dismissal) {
            case Dismissal::cancel:
                QTest::mouseClick(actionButton(shown, QStringLiteral("Cancel")), Qt::LeftButton);
                break;
            case Dismissal::pressOutside:
                // Makes sure the point (4, 4) lies outside the dialog's card, so the click below
                // counts as a press outside.
                ASSERT_FALSE(shown->cardGeometry().contains(QPoint(4, 4)));
                QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, 4));
                break;
            case Dismissal::escape:
                QTest::keyClick(shown, Qt::Key_Escape);
                break;
            }
            // Waits for the dialog to close, then gives a late command time to show up before the
            // count is compared.
            ASSERT_TRUE(runUntil([] { return dialog() == nullptr; }));
            runFor(100ms);
            EXPECT_EQ(commandCount(), sent);
            EXPECT_EQ(calls().clears, 0);
            EXPECT_EQ(calls().refreshes, 0);
        }
    }
}

TEST_F(LayerPreviewTest, AConfirmedDeleteOrRevertSendsDeleteAndClearsTheSelection)
{
    linkPhoneWithLayers();
    // The clears counter keeps growing across the cases, so each case waits for exactly one more
    // than before.
    int cleared = 0;
    for (const Confirmation &c : confirmations) {
        SCOPED_TRACE(c.id);
        openShown(QString::fromLatin1(c.id));
        const std::size_t sent = phone().requestLines().size();
        press(QString::fromLatin1(c.confirm));
        ASSERT_NE(dialog(), nullptr);
        QTest::mouseClick(actionButton(dialog(), QString::fromLatin1(c.confirm)), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return calls().clears == cleared + 1; }));
        ++cleared;
        // Revert sends deleteLayer as well: the phone drops the changed copy and falls back to the
        // preset it kept.
        EXPECT_EQ(std::vector<QByteArray>(phone().requestLines().begin() + sent, phone().requestLines().end()),
                  (std::vector<QByteArray>{QStringLiteral(R"({"cmd":"deleteLayer","id":"%1"})")
                                               .arg(QString::fromLatin1(c.id))
                                               .toUtf8(),
                                           R"({"cmd":"listLayers"})"}));
        // These actions clear the selection instead of refreshing it.
        EXPECT_EQ(calls().refreshes, 0);
    }
    // The phone removed the layer of the user's own and returned the modified preset to its default.
    EXPECT_EQ(phoneLayers().find(QStringLiteral("custom_5")), nullptr);
    ASSERT_NE(phoneLayers().find(QStringLiteral("keys")), nullptr);
    EXPECT_FALSE(phoneLayers().find(QStringLiteral("keys"))->custom);
}

TEST_F(LayerPreviewTest, AFailedActionChangesNothing)
{
    linkPhoneWithLayers();
    struct Case {
        const char *button;
        const char *refused; // the command the phone refuses
        bool confirm;
    };
    // Duplicate is refused once at each of its two steps, so neither a failed fetch nor a failed
    // store may go on to the next command.
    const Case cases[] = {
        {"Duplicate", "getLayer", false}, {"Duplicate", "putLayer", false}, {"Set active", "setActiveLayer", false},
        {"Hide", "setLayerHidden", false}, {"Delete", "deleteLayer", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " refused at " << c.refused);
        openShown(QStringLiteral("custom_5"));
        const std::size_t sent = commandCount();
        // From here the phone answers this command with the error "busy".
        phoneLayers().refuse(QString::fromLatin1(c.refused), QStringLiteral("busy"));
        press(QString::fromLatin1(c.button));
        if (c.confirm) {
            ASSERT_NE(dialog(), nullptr);
            // Accepted directly instead of clicking its button; this test is about the refused
            // command, not about the dialog.
            dialog()->accept();
        }
        // Waits until the refused command has been sent, then leaves 200 ms for anything that
        // would follow it.
        ASSERT_TRUE(runUntil([&] {
            const std::vector<QString> sentNow = commandsFrom(sent);
            return std::ranges::find(sentNow, QString::fromLatin1(c.refused)) != sentNow.end();
        }));
        runFor(200ms);
        // Normal answers are restored before the next case, whose openShown needs getLayer
        // answered, even after the case that refuses getLayer itself.
        phoneLayers().answerNormally(QString::fromLatin1(c.refused));

        const std::vector<QString> after = commandsFrom(sent);
        EXPECT_EQ(after.back(), QString::fromLatin1(c.refused)) << "nothing follows the refused command";
        EXPECT_EQ(std::ranges::count(after, QStringLiteral("listLayers")), 0);
        EXPECT_EQ(calls().refreshes, 0);
        EXPECT_EQ(calls().clears, 0);
        // After a refusal the pane shows the grid of the unchanged layer, with no error in place
        // of it and no dialog left open.
        EXPECT_TRUE(gridShown());
        EXPECT_EQ(shownName(), "Macros");
        EXPECT_EQ(kindLabel()->text(), QStringLiteral("Custom"));
        EXPECT_EQ(dialog(), nullptr);
    }
    // Still the three layers that linkPhoneWithLayers stored, so neither refused Duplicate left a
    // copy behind.
    EXPECT_EQ(phoneLayers().layers().size(), 3u) << "no copy was stored";
    EXPECT_EQ(phoneLayers().activeId(), std::nullopt);
}

// Requests that time out quickly.
class LayerPreviewQuickTimeoutTest : public LayerPreviewTest {
protected:
    // The base fixture's constructor takes the timings, so this class only has to pass them on.
    LayerPreviewQuickTimeoutTest()
        : LayerPreviewTest(LinkTimings{5s, 300ms, 1h, 150ms})
    {
    }
};

TEST_F(LayerPreviewQuickTimeoutTest, RetryFetchesAgainAndEachResultReplacesTheLast)
{
    // The phone does not answer: the progress indicator until the first result, the time-out.
    linkPhoneWithLayers();
    // The phone never answers getLayer, so the first fetch can only end by timing out.
    phoneLayers().ignore(QStringLiteral("getLayer"));
    open(summary(QStringLiteral("custom_5")));
    // Still waiting after 100 ms, so the time-out is longer than that, and the pane shows no error
    // before it.
    EXPECT_TRUE(waiting());
    runFor(100ms);
    EXPECT_TRUE(waiting());
    ASSERT_TRUE(runUntil([this] { return errorShown(); }));
    EXPECT_EQ(errorLabel()->text(), QStringLiteral("The phone didn't answer in time."));
    saveView(QStringLiteral("layer-preview-error"));

    struct Step {
        const char *errorText; // what the pane shows after "Retry"; none for the grid
        std::function<void()> arrange;
    };
    // Makes a step that has the phone refuse getLayer with the given error, which the pane shows
    // after "Studio error: ".
    const auto refuse = [this](const char *error) {
        return [this, error] { phoneLayers().refuse(QStringLiteral("getLayer"), QString::fromLatin1(error)); };
    };
    // Makes a step that restores normal answers and replaces the stored layer with a document of
    // the given schema version.
    const auto store = [this](int schemaVersion) {
        return [this, schemaVersion] {
            phoneLayers().answerNormally(QStringLiteral("getLayer"));
            phoneLayers().add(document(QStringLiteral("custom_5"), QStringLiteral("Macros"), schemaVersion), true);
        };
    };
    // The steps run in order, each changing the phone before "Retry" is pressed; the fourth drops
    // the phone and the last stores a good layer and links it again.
    const Step steps[] = {
        {"Studio error: busy", refuse("busy")},
        {"Studio error: locked", refuse("locked")},
        {"Layer schema v3 not supported", store(3)},
        {"No phone linked \u2014 scan the QR code first.", [this] { ASSERT_TRUE(harness().dropPhone()); }},
        {nullptr,
         [&] {
             // store returns a step, which is run here at once, before the phone is linked again.
             store(2)();
             ASSERT_TRUE(harness().linkPhone());
         }},
    };
    // The error last shown, which must stay in place while the next retry waits for its answer.
    QString shownError = errorLabel()->text();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.errorText ? step.errorText : "grid");
        step.arrange();
        const std::size_t sent = commandCount();
        press(QStringLiteral("Retry"));
        // While the phone has still to answer, the last error stays; no progress indicator.
        if (harness().phone().isConnected()) {
            EXPECT_TRUE(errorShown());
            EXPECT_EQ(errorLabel()->text(), shownError);
        }
        if (step.errorText) {
            ASSERT_TRUE(runUntil([&] { return errorLabel()->text() == QString::fromUtf8(step.errorText); }));
            shownError = errorLabel()->text();
        } else {
            ASSERT_TRUE(runUntil([this] { return gridShown(); }));
            EXPECT_FALSE(errorShown());
            EXPECT_EQ(shownName(), "Macros");
        }
        if (harness().phone().isConnected()) {
            // Each retry sends exactly one getLayer, for this layer's id.
            EXPECT_EQ(commandsFrom(sent), std::vector<QString>{"getLayer"});
            EXPECT_EQ(phone().requestLines().back(), R"({"cmd":"getLayer","id":"custom_5"})");
        }
    }
}

TEST_F(LayerPreviewQuickTimeoutTest, ABumpedReloadTokenFetchesAgainWhileTheOldGridStays)
{
    linkPhoneWithLayers();
    LayerPreviewPane &pane = openShown(QStringLiteral("media"));
    ASSERT_EQ(shownName(), "Media");
    // Counts every getLayer sent since the phone was linked, so each new fetch adds one.
    const auto getLayers = [this] { return std::ranges::count(phone().commands(), QStringLiteral("getLayer")); };

    // The same layer and counter again fetch nothing.
    reconfigure(summary(QStringLiteral("media")), 0);
    runFor(100ms);
    EXPECT_EQ(getLayers(), 1);

    // The phone changes the layer and is slow to answer: the old grid stays while the new request waits.
    phoneLayers().add(document(QStringLiteral("media"), QStringLiteral("Media v2")));
    phoneLayers().ignore(QStringLiteral("getLayer"));
    reconfigure(summary(QStringLiteral("media")), 1);
    EXPECT_EQ(pane.reloadToken(), 1);
    // The bumped token sends a second getLayer; the phone ignores it, and the grid keeps showing
    // the first result.
    ASSERT_TRUE(runUntil([&] { return getLayers() == 2; }));
    runFor(100ms);
    EXPECT_TRUE(gridShown());
    EXPECT_EQ(shownName(), "Media");

    // Bumped again before that request has timed out: its failure is dropped, and the newest result shows.
    reconfigure(summary(QStringLiteral("media")), 2);
    phoneLayers().answerNormally(QStringLiteral("getLayer"));
    ASSERT_TRUE(runUntil([this] { return shownName() == "Media v2"; }));
    EXPECT_EQ(getLayers(), 3);
    EXPECT_TRUE(gridShown());
    // The error label was never set, so the ignored request's failure never reached the pane.
    EXPECT_TRUE(errorLabel()->text().isEmpty()) << "no error was ever shown";
}

TEST_F(LayerPreviewTest, WhatFollowsAnActionRunsAfterThePaneIsGone)
{
    linkPhoneWithLayers();
    openShown(QStringLiteral("media"));
    // The pane is replaced before the phone has answered Hide, and the next pane is replaced while
    // its own fetch is still on its way.
    press(QStringLiteral("Hide"));
    // Another layer is selected at once; the old pane goes before its action has been answered, and so does a
    // pane whose fetch is still on its way.
    open(summary(QStringLiteral("custom_5")));
    harness().setScreen([](QWidget *parent) { return new QWidget(parent); });
    // The refresh still runs after both panes are gone, counted through the shared counters that
    // the callbacks keep alive.
    ASSERT_TRUE(runUntil([this] { return calls().refreshes == 1; }));
    EXPECT_TRUE(phoneLayers().find(QStringLiteral("media"))->hidden);
}

} // namespace
} // namespace vorlane
