// The editor as a page on a navigator, against the fake phone: the push and its confirmation, the name, the grid
// size, and the canvas and side panel driven with the mouse and with drag events as the window system sends them.
#include "studio/ui/editor/editor_screen.h"

#include "domain/json.h"
#include "domain/layers/grid_packing.h"
#include "studio/ui/cells/cell_visual.h"
#include "studio/ui/editor/editor_canvas.h"
#include "studio/ui/editor/inspector/key_editor_panel.h"
#include "studio/ui/editor/palette_entry.h"
#include "studio/ui/editor/widget_palette.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/models/editor_drag_data.h"
#include "studio/ui/widgets/color_swatch_row.h"
#include "studio/ui/widgets/modal_dialog.h"
#include "studio/ui/widgets/page_navigator.h"
#include "studio/ui/widgets/slider_value_bubble.h"
#include "studio/ui/widgets/snack_bar.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_harness.h"
#include "tests/ui/shown_controls.h"
#include "tests/ui/ui_test_support.h"
#include "tests/ui/widget_driving.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QtMath>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using test::runFor;
using test::runUntil;
using namespace std::chrono_literals;

SmartKey keyAt(std::string label, int col, int row)
{
    SmartKey key;
    key.label = std::move(label);
    key.col = col;
    key.row = row;
    return key;
}

LayerDefinition layerOf(std::string id, std::string name, int cols, int rows, std::vector<SmartKey> keys = {})
{
    return LayerDefinition{.schemaVersion = 2,
                           .id = std::move(id),
                           .displayName = std::move(name),
                           .columns = cols,
                           .rows = rows,
                           .keys = std::move(keys)};
}

QCoro::Task<> pushAndWatch(PageNavigator &navigator, QWidget *page, std::shared_ptr<bool> closed)
{
    co_await navigator.push(page);
    *closed = true;
}

class EditorScreenTest : public ::testing::Test {
protected:
    void open(std::optional<LayerDefinition> layer = std::nullopt)
    {
        navigator = &harness.setScreen([](QWidget *parent) { return new PageNavigator(new QWidget, parent); });
        harness.view().show();
        editor = new EditorScreen(std::move(layer));
        pushAndWatch(*navigator, editor, closed);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&harness.view()));
        QCoreApplication::processEvents();
        ASSERT_TRUE(harness.linkPhone());
    }

    QPushButton *pushButton() const { return editor->findChild<QPushButton *>(QStringLiteral("pushToPhone")); }
    QLineEdit *nameField() const { return editor->findChild<QLineEdit *>(QStringLiteral("layerName")); }
    EditorCanvas *canvas() const { return editor->findChild<EditorCanvas *>(); }
    WidgetPalette *palette() const { return editor->findChild<WidgetPalette *>(); }
    KeyEditorPanel *inspector() const { return editor->findChild<KeyEditorPanel *>(); }
    // The question asked over the editor's window.
    ModalDialog *dialog() const
    {
        return navigator->window()->findChild<ModalDialog *>(QStringLiteral("replaceDialog"));
    }

    PaletteEntry *entry(const QString &label) const
    {
        for (PaletteEntry *e : palette()->entries()) {
            if (e->text() == label)
                return e;
        }
        return nullptr;
    }

    QPushButton *button(QWidget *in, const QString &text) const
    {
        for (QPushButton *b : in->findChildren<QPushButton *>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    // Layer commands the phone received (the link's own lines left out).
    std::vector<QString> layerCommands() { return harness.phone().commands(); }

    QJsonObject lastRequest(const QString &command)
    {
        const auto &requests = harness.phone().requests();
        for (auto r = requests.rbegin(); r != requests.rend(); ++r) {
            if (r->value(QStringLiteral("cmd")).toString() == command)
                return *r;
        }
        return {};
    }

    // Runs the deletions that widgets left for the event loop (a replaced inspector, a closed page).
    static void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void clickCell(int col, int row)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, cellCentre(col, row));
        flushDeletions();
    }

    void clickPush()
    {
        QTest::mouseClick(pushButton(), Qt::LeftButton);
    }

    // The centre of a cell of the grid, in the canvas.
    QPoint cellCentre(int col, int row) const
    {
        const GridGeometry grid = canvas()->grid();
        return (grid.area(col, row).center() + canvas()->gridRect().topLeft()).toPoint();
    }

    // Every cell the canvas draws is the key at its place: its placements are what packing the key list gives now,
    // and at each of them it paints that key. The caller's keys tell themselves apart by colour or kind, at a point
    // of the cell that no caption reaches.
    void expectEveryCellIsTheKeyAtItsPlace()
    {
        const EditorState &state = editor->state();
        std::vector<KeyPlacement> packed;
        for (const PlacedWidget &p : packWidgets(state.cols(), state.rows(), state.keys())) {
            packed.push_back(KeyPlacement{static_cast<int>(p.smartKey - state.keys().data()), p.col, p.row,
                                          p.colSpan, p.rowSpan});
        }
        ASSERT_EQ(canvas()->placed().size(), packed.size());
        for (std::size_t i = 0; i < packed.size(); ++i) {
            const KeyPlacement &p = canvas()->placed()[i];
            ASSERT_TRUE(p == packed[i]) << "placement " << i << ": key " << p.index << " at " << p.col << "," << p.row
                                        << ", packing gives key " << packed[i].index << " at " << packed[i].col << ","
                                        << packed[i].row;
        }

        const QImage drawn = harness.view().grab().toImage();
        const QPointF grid = canvas()->mapTo(&harness.view(), canvas()->gridRect().topLeft().toPoint());
        for (const KeyPlacement &p : packed) {
            const SmartKey &key = state.keys()[p.index];
            const QRectF cell = canvas()->grid().insetArea(p.col, p.row, p.colSpan, p.rowSpan);
            QImage alone(cell.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            alone.fill(argbColor(colors::contentBackground));
            QPainter painter(&alone);
            CellVisual().paint(painter, QRectF(QPointF(), cell.size()), key,
                               CellState{.selected = p.index == state.selectedIndex(), .editing = true});
            painter.end();
            const QPoint at(qRound(cell.width() / 4), qRound(cell.height() * 0.7));
            const QPoint there = (grid + cell.topLeft()).toPoint() + at;
            const QRgb expected = test::pixelAt(alone, at.x(), at.y());
            EXPECT_TRUE(test::colorNear(test::pixelAt(drawn, there.x(), there.y()), expected, 3))
                << "key " << p.index << " \"" << key.label << "\" at " << p.col << "," << p.row;
        }
    }

    // The keyboard, in the editor's window, as the active window.
    void useKeyboard()
    {
        harness.view().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&harness.view()));
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the focus";
        QTest::keyClick(focused, key, modifiers);
    }
    // Presses Tab until the focus is on target, at most once round the window.
    static bool tabTo(const QWidget *target)
    {
        for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    QToolButton *backButton() const { return editor->findChild<QToolButton *>(QStringLiteral("back")); }
    QScrollArea *inspectorScroll() const
    {
        return inspector() ? inspector()->findChild<QScrollArea *>(QStringLiteral("inspectorScroll")) : nullptr;
    }
    // The control lies wholly within the inspector's scrolling area as it shows.
    ::testing::AssertionResult inSight(const QWidget *control) const
    {
        const QScrollArea *scroll = inspectorScroll();
        if (!scroll)
            return ::testing::AssertionFailure() << "no inspector";
        const QRect rect(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        if (scroll->viewport()->rect().contains(rect))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "it lies from " << rect.top() << " to " << rect.bottom()
                                             << " in a viewport " << scroll->viewport()->height() << " high";
    }

    test::ScreenHarness harness;
    PageNavigator *navigator = nullptr;
    QPointer<EditorScreen> editor;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
};

TEST_F(EditorScreenTest, ANewLayerIsPushedWithoutAQuestionAndBecomesActive)
{
    open();
    EXPECT_EQ(nameField()->text(), QStringLiteral("My Layer"));
    EXPECT_EQ(editor->state().rows(), 2);
    EXPECT_EQ(editor->state().cols(), 2);
    EXPECT_TRUE(canvas()->placed().empty());
    EXPECT_TRUE(palette()->isVisible());

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    clickPush();
    EXPECT_EQ(pushButton()->text(), QStringLiteral("Pushing…"));
    EXPECT_FALSE(pushButton()->isEnabled());
    EXPECT_FALSE(dialog()) << "a new layer replaces nothing";
    ASSERT_TRUE(runUntil([&] { return *closed; })) << "the page closes after the push";
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    ASSERT_EQ(layerCommands(), (std::vector<QString>{QStringLiteral("putLayer"), QStringLiteral("setActiveLayer")}));
    const QRegularExpression putLine(
        QString::fromUtf8(R"re(^\{"cmd":"putLayer","definition":\{"schemaVersion":2,"id":"(custom_(\d+))",)re"
                          R"re("displayName":"My Layer","columns":2,"rows":2,"keys":\[\]\}\}$)re"));
    const QRegularExpressionMatch id = putLine.match(QString::fromUtf8(harness.phone().requestLines()[0]));
    ASSERT_TRUE(id.hasMatch()) << harness.phone().requestLines()[0].toStdString();
    EXPECT_GE(id.captured(2).toLongLong(), before);
    EXPECT_LE(id.captured(2).toLongLong(), after);
    EXPECT_EQ(harness.phone().requestLines()[1],
              QStringLiteral(R"({"cmd":"setActiveLayer","id":"%1"})").arg(id.captured(1)).toUtf8());
}

TEST_F(EditorScreenTest, ABlankNameSendsNothingAndAPaddedOneIsPushedTrimmed)
{
    open();
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        nameField()->setText(blank);
        clickPush();
        runFor(100ms);
        EXPECT_TRUE(layerCommands().empty()) << "name \"" << blank.toStdString() << "\"";
        EXPECT_TRUE(pushButton()->isEnabled());
        EXPECT_EQ(navigator->top(), editor.data());
    }
    nameField()->setText(QStringLiteral("  Desk  "));
    clickPush();
    ASSERT_TRUE(runUntil([&] { return *closed; }));
    EXPECT_EQ(lastRequest(QStringLiteral("putLayer"))[QStringLiteral("definition")][QStringLiteral("displayName")],
              QStringLiteral("Desk"));
}

// "Pushing…" is narrower than "Push to phone": the button keeps its width, so the name field beside it and the
// field's glyph stay where they were.
TEST_F(EditorScreenTest, TheNameFieldStaysPutWhileAPushRuns)
{
    harness.layers().ignore(QStringLiteral("putLayer"));
    open();
    QWidget *bar = nameField()->parentWidget();
    auto *glyph = nameField()->findChild<QToolButton *>();
    ASSERT_TRUE(glyph);
    const QRect field = nameField()->geometry();
    const QRect glyphBox(glyph->mapTo(bar, QPoint(0, 0)), glyph->size());
    const QImage idle = bar->grab().toImage();

    clickPush();
    ASSERT_EQ(pushButton()->text(), QStringLiteral("Pushing…"));
    bar->layout()->activate();
    QCoreApplication::processEvents();
    const QImage pushing = bar->grab().toImage();
    test::saveForReview(idle, QStringLiteral("editor-app-bar-idle"));
    test::saveForReview(pushing, QStringLiteral("editor-app-bar-pushing"));

    EXPECT_EQ(nameField()->x(), field.x());
    EXPECT_EQ(nameField()->width(), field.width());
    EXPECT_EQ(glyph->mapTo(bar, QPoint(0, 0)).x(), glyphBox.x());
    EXPECT_TRUE(pushing.copy(glyphBox) == idle.copy(glyphBox)) << "the glyph is drawn where it was";
}

TEST_F(EditorScreenTest, TheNameTakesAtMostTwentyCharacters)
{
    open(layerOf("custom_1", "A name the phone gave, longer than twenty", 2, 2));
    EXPECT_EQ(nameField()->text(), QStringLiteral("A name the phone gave, longer than twenty"))
        << "a long name the layer came with is kept until it is edited";
    // It may shrink but not grow: a character typed into it is refused, and nothing of the name is lost.
    nameField()->setCursorPosition(0);
    QTest::keyClicks(nameField(), QStringLiteral("Z"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("A name the phone gave, longer than twenty"));
    nameField()->end(false);
    QTest::keyClick(nameField(), Qt::Key_Backspace);
    EXPECT_EQ(nameField()->text(), QStringLiteral("A name the phone gave, longer than twent"));

    nameField()->clear();
    QTest::keyClicks(nameField(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("abcdefghijklmnopqrst"));
    nameField()->setCursorPosition(5);
    QTest::keyClicks(nameField(), QStringLiteral("XY"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("abcdefghijklmnopqrst")) << "a full name refuses more";
    EXPECT_EQ(nameField()->cursorPosition(), 5);

    // Characters as the user sees them: a flag is one character though it takes four UTF-16 units.
    nameField()->clear();
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    QTest::keyClicks(nameField(), QString(19, QLatin1Char('a')));
    nameField()->insert(flag);
    EXPECT_EQ(nameField()->text(), QString(19, QLatin1Char('a')) + flag);
}

struct ReplaceCase {
    const char *name;
    const char *id;
    const char *title;
    const char *body;
};

class ReplaceWordingTest : public EditorScreenTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceWordingTest, AsksWithTheNameTheLayerHadAndPushesOnlyOnReplace)
{
    const ReplaceCase &c = GetParam();
    open(layerOf(c.id, "Desk", 2, 2, {keyAt("A", 0, 0)}));
    nameField()->setText(QStringLiteral("Renamed"));

    clickPush();
    ASSERT_TRUE(runUntil([&] { return dialog() && dialog()->isVisible(); }));
    EXPECT_EQ(dialog()->title(), QString::fromUtf8(c.title));
    bool bodyShown = false;
    for (QLabel *label : dialog()->findChildren<QLabel *>())
        bodyShown = bodyShown || label->text() == QString::fromUtf8(c.body);
    EXPECT_TRUE(bodyShown) << c.body;
    EXPECT_TRUE(pushButton()->isEnabled()) << "the push starts only after the answer";

    QTest::mouseClick(button(dialog(), QStringLiteral("Cancel")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !dialog(); }));
    runFor(100ms);
    EXPECT_TRUE(layerCommands().empty());
    EXPECT_EQ(navigator->top(), editor.data());

    // Dismissed by a press outside the card: no answer, nothing sent.
    clickPush();
    ASSERT_TRUE(runUntil([&] { return dialog() && dialog()->isVisible(); }));
    QTest::mousePress(dialog(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(runUntil([&] { return !dialog(); }));
    runFor(100ms);
    EXPECT_TRUE(layerCommands().empty());

    clickPush();
    ASSERT_TRUE(runUntil([&] { return dialog() && dialog()->isVisible(); }));
    QTest::mouseClick(button(dialog(), QStringLiteral("Replace")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return *closed; }));
    const QJsonObject definition = lastRequest(QStringLiteral("putLayer"))[QStringLiteral("definition")].toObject();
    EXPECT_EQ(definition[QStringLiteral("id")], QString::fromUtf8(c.id)) << "an existing layer keeps its identity";
    EXPECT_EQ(definition[QStringLiteral("displayName")], QStringLiteral("Renamed"));
    EXPECT_EQ(lastRequest(QStringLiteral("setActiveLayer"))[QStringLiteral("id")], QString::fromUtf8(c.id));
}

INSTANTIATE_TEST_SUITE_P(
    Wordings, ReplaceWordingTest,
    ::testing::Values(
        ReplaceCase{"CustomLayer", "custom_1700000000000", "Replace layer on phone?",
                    "This replaces \"Desk\" on the phone with your changes."},
        ReplaceCase{"Preset", "media", "Replace preset on phone?",
                    "This overwrites the built-in \"Desk\" preset on the phone with your changes. You can revert to "
                    "the original anytime from the layer list."},
        ReplaceCase{"CapitalisedPrefixIsAPreset", "Custom_1", "Replace preset on phone?",
                    "This overwrites the built-in \"Desk\" preset on the phone with your changes. You can revert to "
                    "the original anytime from the layer list."}),
    [](const ::testing::TestParamInfo<ReplaceCase> &info) { return std::string(info.param.name); });

TEST_F(EditorScreenTest, AFailingPutLeavesThePageOpenWithItsEdits)
{
    harness.layers().refuse(QStringLiteral("putLayer"), QStringLiteral("storage_full"));
    open();
    nameField()->setText(QStringLiteral("Macros"));
    QTest::mouseClick(entry(QStringLiteral("Key")), Qt::LeftButton);
    clickPush();
    ASSERT_TRUE(runUntil([&] { return !layerCommands().empty() && pushButton()->isEnabled(); }));
    runFor(100ms);

    EXPECT_EQ(layerCommands(), std::vector<QString>{QStringLiteral("putLayer")}) << "no set-active after a failed put";
    EXPECT_FALSE(*closed);
    EXPECT_EQ(navigator->top(), editor.data());
    EXPECT_EQ(pushButton()->text(), QStringLiteral("Push to phone"));
    EXPECT_EQ(nameField()->text(), QStringLiteral("Macros"));
    ASSERT_EQ(editor->state().keys().size(), 1u);
    EXPECT_EQ(editor->state().keys()[0].label, "Key");
    EXPECT_FALSE(editor->findChild<SnackBar *>()) << "the editor shows no message";

    harness.layers().answerNormally(QStringLiteral("putLayer"));
    clickPush();
    ASSERT_TRUE(runUntil([&] { return *closed; })) << "the edits can be pushed again";
}

TEST_F(EditorScreenTest, APageClosedDuringThePushIsLeftAlone)
{
    harness.layers().ignore(QStringLiteral("putLayer"));
    open();
    clickPush();
    ASSERT_TRUE(runUntil([&] { return !layerCommands().empty(); }));
    navigator->pop(editor);
    flushDeletions();
    ASSERT_FALSE(editor);
    // The unanswered put fails once the phone goes; the push must not touch the page that is gone.
    ASSERT_TRUE(harness.dropPhone());
    runFor(100ms);
    EXPECT_EQ(layerCommands(), std::vector<QString>{QStringLiteral("putLayer")});
}

TEST_F(EditorScreenTest, APageClosedWhileItAsksToReplaceIsLeftAloneAndSendsNothing)
{
    const LayerDefinition layer = layerOf("custom_1", "Desk", 2, 2, {keyAt("A", 0, 0)});
    open(layer);
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "closed just after Replace" : "closed with the question open");
        if (!editor) { // a second page on the same navigator
            editor = new EditorScreen(layer);
            pushAndWatch(*navigator, editor, closed);
        }
        clickPush();
        ASSERT_TRUE(runUntil([&] { return dialog() && dialog()->isVisible(); }));
        const QPointer<ModalDialog> question = dialog();
        if (answered)
            QTest::mouseClick(button(question, QStringLiteral("Replace")), Qt::LeftButton);
        // The page goes before the event loop hands the answer over.
        navigator->pop(editor);
        flushDeletions();
        ASSERT_FALSE(editor);
        EXPECT_FALSE(question) << "the question goes with its page";
        runFor(100ms);
        EXPECT_EQ(test::openQuestion(), nullptr);
        EXPECT_TRUE(layerCommands().empty());
    }
}

TEST_F(EditorScreenTest, ShrinkingTheGridShowsFewerKeysButPushesThemAll)
{
    std::vector<SmartKey> keys;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            keys.push_back(keyAt(std::to_string(row * 4 + col), col, row));
    }
    const LayerDefinition layer = layerOf("custom_7", "Grid", 4, 4, keys);
    open(layer);
    EXPECT_EQ(canvas()->placed().size(), 16u);

    QSlider *rows = editor->findChild<QSlider *>(QStringLiteral("rowsSlider"));
    QSlider *cols = editor->findChild<QSlider *>(QStringLiteral("colsSlider"));
    rows->setValue(2);
    cols->setValue(2);
    EXPECT_EQ(canvas()->placed().size(), 4u);
    EXPECT_EQ(editor->state().keys().size(), 16u);

    clickPush();
    ASSERT_TRUE(runUntil([&] { return dialog() && dialog()->isVisible(); }));
    QTest::mouseClick(button(dialog(), QStringLiteral("Replace")), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return *closed; }));

    LayerDefinition expected = layer;
    expected.columns = 2;
    expected.rows = 2;
    const test::PhoneLayers::Layer *stored = harness.layers().find(QStringLiteral("custom_7"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->definition.toStdString(), expected.toJson().dump());
}

TEST_F(EditorScreenTest, NewWidgetsAreWrittenWithTheirParameters)
{
    open();
    editor->findChild<QSlider *>(QStringLiteral("rowsSlider"))->setValue(4);
    QTest::mouseClick(entry(QStringLiteral("Jog dial")), Qt::LeftButton);
    QTest::mouseClick(entry(QStringLiteral("Trackpad")), Qt::LeftButton);
    clickPush();
    ASSERT_TRUE(runUntil([&] { return *closed; }));
    const QByteArray line = harness.phone().requestLines()[0];
    EXPECT_TRUE(line.contains(R"({"type":"jogDial","colSpan":2,"rowSpan":2,"label":"Jog","subLabel":null,)"
                              R"("action":{"type":"noop"},"backgroundColorValue":null,"labelColorValue":null,)"
                              R"("icon":null,"params":{"left":80,"right":79,"detents":24}})"))
        << line.toStdString();
    EXPECT_TRUE(line.contains(R"("label":"Trackpad",)")) << line.toStdString();
    EXPECT_TRUE(line.contains(R"("params":{"gain":2.0}})")) << "the gain is a real number: " << line.toStdString();
}

TEST_F(EditorScreenTest, TapsSelectAndClearAndThePanelFollowsTheSelection)
{
    open(layerOf("custom_1", "Taps", 3, 2, {keyAt("A", 0, 0), keyAt("B", 2, 1)}));
    EXPECT_FALSE(inspector());

    clickCell(2, 1);
    EXPECT_EQ(editor->state().selectedIndex(), 1);
    QPointer<KeyEditorPanel> first = inspector();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(palette()->isVisible());
    EXPECT_EQ(first->smartKey().label, "B");

    // Another cell while one is selected: a new panel for the other index.
    clickCell(0, 0);
    EXPECT_EQ(editor->state().selectedIndex(), 0);
    EXPECT_FALSE(first);
    QPointer<KeyEditorPanel> second = inspector();
    ASSERT_TRUE(second);

    // Apply keeps the panel and the selection.
    QTest::mouseClick(button(second, QStringLiteral("Apply")), Qt::LeftButton);
    flushDeletions();
    EXPECT_EQ(inspector(), second.data());
    EXPECT_EQ(editor->state().selectedIndex(), 0);

    // An empty slot, and the space around the grid, clear the selection.
    clickCell(1, 1);
    EXPECT_FALSE(editor->state().selectedIndex());
    EXPECT_TRUE(palette()->isVisible());
    clickCell(0, 0);
    EXPECT_TRUE(editor->state().selectedIndex());
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(5, canvas()->height() - 5));
    flushDeletions();
    EXPECT_FALSE(editor->state().selectedIndex());

    // Delete removes the key and brings the palette back.
    clickCell(2, 1);
    QTest::mouseClick(button(inspector(), QStringLiteral("Delete")), Qt::LeftButton);
    flushDeletions();
    EXPECT_FALSE(editor->state().selectedIndex());
    ASSERT_EQ(editor->state().keys().size(), 1u);
    EXPECT_EQ(editor->state().keys()[0].label, "A");
    EXPECT_FALSE(inspector());
    EXPECT_TRUE(palette()->isVisible());
}

// A screen reader finds a name on every control of the editor, with the palette and with the inspector.
TEST_F(EditorScreenTest, EveryControlHasANameForScreenReaders)
{
    open(layerOf("custom_1", "Names", 2, 1, {keyAt("A", 0, 0)}));
    EXPECT_TRUE(test::everyControlNamed(*editor, {"Back", "Layer name", "Push to phone", "Rows", "Cols", "Key",
                                                  "Slider", "Jog dial", "D-Pad", "Toggle", "Label", "Trackpad"}));

    clickCell(0, 0);
    ASSERT_TRUE(inspector());
    EXPECT_TRUE(test::everyControlNamed(*editor, {"Back", "Rows", "Close (deselect)", "Choose icon",
                                                  "Theme default", "Apply"}));
}

TEST_F(EditorScreenTest, APaletteTapSelectsTheNewWidgetAndAFullGridSaysSo)
{
    open(layerOf("custom_1", "Full", 2, 1, {keyAt("A", 0, 0)}));
    QTest::mouseClick(entry(QStringLiteral("Toggle")), Qt::LeftButton);
    EXPECT_EQ(editor->state().selectedIndex(), 1);
    ASSERT_TRUE(inspector());
    EXPECT_EQ(inspector()->smartKey().label, "Toggle");
    EXPECT_FALSE(editor->findChild<SnackBar *>());

    QTest::mouseClick(entry(QStringLiteral("Key")), Qt::LeftButton);
    SnackBar *bar = editor->findChild<SnackBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), QStringLiteral("Grid is full — remove a key first"));
    EXPECT_EQ(editor->state().keys().size(), 3u);
    EXPECT_EQ(editor->state().selectedIndex(), 2) << "the new key is selected, though it has no place";
    EXPECT_EQ(canvas()->placed().size(), 2u);
}

TEST_F(EditorScreenTest, ThePaletteOffersTheSevenTypesEachWithItsGlyph)
{
    struct Entry {
        const char *label;
        std::int64_t glyph;
        bool mirrored;
        LayerWidgetType type;
    };
    const Entry expected[] = {
        {"Key", 0xE1AE, false, LayerWidgetType::key},
        {"Slider", 0xE37F, false, LayerWidgetType::slider},
        {"Jog dial", 0xE503, false, LayerWidgetType::jogDial},
        {"D-Pad", 0xF0BD, false, LayerWidgetType::dpad},
        {"Toggle", 0xE66C, false, LayerWidgetType::toggle},
        {"Label", 0xE364, true, LayerWidgetType::label},
        {"Trackpad", 0xF1F1, false, LayerWidgetType::trackpad},
    };
    open();
    const std::vector<PaletteEntry *> &entries = palette()->entries();
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(entries[i]->text(), QString::fromUtf8(expected[i].label));
        EXPECT_EQ(entries[i]->glyph(), materialIcon(expected[i].glyph, expected[i].mirrored));
        EXPECT_EQ(entries[i]->type(), expected[i].type);
    }
}

// The side panel is one colour from top to bottom wherever no control lies: down its left inset, through the grid
// section and then the palette, or the inspector of a selected key (dividers aside).
TEST_F(EditorScreenTest, TheSidePanelIsOneColourUnderThePaletteAndTheInspector)
{
    open(layerOf("custom_1", "Panel", 2, 2, {keyAt("A", 0, 0)}));
    const auto offColour = [&](const QString &picture) {
        const QImage image = harness.view().grab().toImage();
        test::saveForReview(image, picture);
        auto *panel = editor->findChild<QWidget *>(QStringLiteral("sidePanel"));
        const QRect area(panel->mapTo(&harness.view(), QPoint(0, 0)), panel->size());
        const int x = area.left() + 8;
        std::vector<QRect> dividers;
        for (QFrame *frame : panel->findChildren<QFrame *>()) {
            if (frame->isVisible() && frame->height() == 1)
                dividers.emplace_back(frame->mapTo(&harness.view(), QPoint(0, 0)), frame->size());
        }
        std::vector<int> rows; // down from the panel's top
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const bool onDivider = std::ranges::any_of(dividers, [&](const QRect &d) { return d.contains(x, y); });
            if (!onDivider && !test::colorNear(test::pixelAt(image, x, y), colors::sidePanel))
                rows.push_back(y - area.top());
        }
        return rows;
    };
    const std::vector<int> underPalette = offColour(QStringLiteral("editor-side-panel-palette"));
    EXPECT_TRUE(underPalette.empty()) << underPalette.size() << " rows from " << underPalette.front();
    clickCell(0, 0);
    ASSERT_TRUE(inspector());
    const std::vector<int> underInspector = offColour(QStringLiteral("editor-side-panel-inspector"));
    EXPECT_TRUE(underInspector.empty()) << underInspector.size() << " rows from " << underInspector.front();
}

// While a grid slider is held, its value shows over the handle in the theme's colours, not in the platform's
// tooltip; it goes when the slider is let go.
TEST_F(EditorScreenTest, AHeldGridSliderShowsItsValueInTheTheme)
{
    open();
    QSlider *rows = editor->findChild<QSlider *>(QStringLiteral("rowsSlider"));
    auto *bubble = editor->findChild<SliderValueBubble *>();
    ASSERT_TRUE(bubble);
    EXPECT_FALSE(bubble->isVisible());
    const int y = rows->height() / 2;
    QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(rows->width() / 2, y));
    QTest::mouseMove(rows, QPoint(rows->width() * 3 / 4, y));
    ASSERT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->text(), QString::number(rows->sliderPosition()));
    EXPECT_EQ(editor->state().rows(), rows->sliderPosition());
    EXPECT_FALSE(QToolTip::isVisible());

    const QImage image = harness.view().grab().toImage();
    auto *panel = editor->findChild<QWidget *>(QStringLiteral("sidePanel"));
    test::saveForReview(image.copy(QRect(panel->mapTo(&harness.view(), QPoint(0, 0)), QSize(panel->width(), 140))),
                        QStringLiteral("editor-slider-value"));
    // The drop stands over the handle, filled with the primary colour beside its number.
    const QPoint drop = bubble->mapTo(&harness.view(), QPoint(0, 0));
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, drop.x() + 5, drop.y() + SliderValueBubble::diameter / 2),
                                darkScheme.primary));
    const QPoint handle = rows->mapTo(&harness.view(), QPoint(0, 0));
    EXPECT_LT(drop.y() + bubble->height(), handle.y() + y);

    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(rows->width() * 3 / 4, y));
    EXPECT_FALSE(bubble->isVisible());
}

// A drag over the canvas as the window system reports it: the pointer, and the data the drag carries.
class DragOver {
public:
    DragOver(QWidget *target, const EditorDragData &data)
        : DragOver(target, std::unique_ptr<QMimeData>(data.toMimeData()))
    {
    }

    DragOver(QWidget *target, std::unique_ptr<QMimeData> mime)
        : target_(target)
        , mime_(std::move(mime))
    {
    }

    bool moveTo(QPoint pointer, bool entering = false)
    {
        if (entering) {
            QDragEnterEvent enter(pointer, actions, mime_.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target_, &enter);
            return enter.isAccepted();
        }
        QDragMoveEvent move(pointer, actions, mime_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target_, &move);
        return move.isAccepted();
    }

    bool dropAt(QPoint pointer)
    {
        QDropEvent drop(QPointF(pointer), actions, mime_.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target_, &drop);
        return drop.isAccepted();
    }

private:
    static constexpr Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    QWidget *target_;
    std::unique_ptr<QMimeData> mime_;
};

TEST_F(EditorScreenTest, ADroppedItemLandsWhereItsCornerIsNotWhereThePointerIs)
{
    open(layerOf("custom_1", "Drops", 4, 4, {keyAt("A", 0, 0)}));
    EditorCanvas *target = canvas();
    const QRectF grid = target->gridRect();
    const qreal cw = grid.width() / 4;
    const qreal ch = grid.height() / 4;

    // A palette entry grabbed 120 px right of its corner: the chip's corner is what snaps.
    const QPointF grab(120, 18);
    DragOver palette(target, EditorDragData{LayerWidgetType::jogDial, grab});
    const QPointF corner = grid.topLeft() + QPointF(2.8 * cw, 3.2 * ch);
    EXPECT_TRUE(palette.moveTo((corner + grab).toPoint(), true));
    EXPECT_TRUE(palette.moveTo((corner + grab).toPoint()));
    EXPECT_EQ(editor->state().hover(), (DropHover{2, 2, ItemSpan{2, 2}}));
    EXPECT_TRUE(palette.dropAt((corner + grab).toPoint()));
    ASSERT_EQ(editor->state().keys().size(), 2u);
    EXPECT_EQ(editor->state().keys()[1].label, "Jog");
    EXPECT_EQ(editor->state().keys()[1].col, 2);
    EXPECT_EQ(editor->state().keys()[1].row, 2);
    EXPECT_EQ(editor->state().selectedIndex(), 1);
    EXPECT_FALSE(editor->state().hover());
    ASSERT_TRUE(inspector());

    // A placed key, selected and given a caption not yet applied, grabbed in its middle and moved 0.6 of a cell
    // right and down: it keeps its inspector, and the inspector keeps the caption.
    clickCell(0, 0);
    QPointer<KeyEditorPanel> panel = inspector();
    ASSERT_TRUE(panel);
    QLineEdit *caption = test::fieldControl<QLineEdit>(*panel, QStringLiteral("Label"));
    ASSERT_TRUE(caption);
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Moved"));
    const QPointF keyGrab(cw / 2, ch / 2);
    DragOver moved(target, EditorDragData{0, keyGrab});
    const QPointF start = grid.topLeft() + keyGrab;
    EXPECT_TRUE(moved.moveTo(start.toPoint(), true));
    EXPECT_EQ(editor->state().grabOffset(), (GridCell{0, 0}));
    EXPECT_TRUE(moved.dropAt((start + QPointF(0.6 * cw, 0.6 * ch)).toPoint()));
    flushDeletions();
    EXPECT_EQ(editor->state().keys()[0].col, 1);
    EXPECT_EQ(editor->state().keys()[0].row, 1);
    EXPECT_EQ(editor->state().selectedIndex(), 0);
    EXPECT_EQ(inspector(), panel.data());
    ASSERT_TRUE(panel);
    EXPECT_EQ(caption->text(), QStringLiteral("Moved"));
    EXPECT_EQ(editor->state().keys()[0].label, "A") << "nothing is applied by the move";

    // A pointer in the padding around the grid is off the drop target: no highlight, and a drop there is refused.
    DragOver outside(target, EditorDragData{LayerWidgetType::key, QPointF(4, 4)});
    EXPECT_TRUE(outside.moveTo(QPoint(5, 5), true));
    EXPECT_FALSE(outside.moveTo(QPoint(5, 5)));
    EXPECT_FALSE(editor->state().hover());
    EXPECT_FALSE(outside.dropAt(QPoint(5, 5)));
    EXPECT_EQ(editor->state().keys().size(), 2u);

    // What another program drags in shows where it would land, but its drop is refused and changes nothing.
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("hello"));
    DragOver foreign(target, std::move(text));
    const QPoint pointer = (grid.topLeft() + QPointF(3.2 * cw, 0.2 * ch)).toPoint(); // held by its corner
    EXPECT_TRUE(foreign.moveTo(pointer, true));
    EXPECT_TRUE(foreign.moveTo(pointer));
    EXPECT_EQ(editor->state().hover(), (DropHover{3, 0, ItemSpan{1, 1}}));
    EXPECT_FALSE(foreign.dropAt(pointer));
    EXPECT_EQ(editor->state().keys().size(), 2u);
    EXPECT_FALSE(editor->state().hover());
}

// A change the cell shows, applied in the inspector, is drawn anew: the canvas then shows exactly what the painter
// draws of the key as it is, not a picture it kept of the key as it was.
TEST_F(EditorScreenTest, AnAppliedChangeToWhatACellShowsIsDrawnAnew)
{
    open(layerOf("custom_1", "Looks", 2, 1, {keyAt("A", 0, 0), keyAt("B", 1, 0)}));
    clickCell(0, 0);
    QPointer<KeyEditorPanel> panel = inspector();
    ASSERT_TRUE(panel);
    const KeyPlacement place = canvas()->placed()[0];
    ASSERT_EQ(place.index, 0);
    const QRectF cell = canvas()->grid().insetArea(place.col, place.row, place.colSpan, place.rowSpan);
    const QPoint corner =
        canvas()->mapTo(&harness.view(), (canvas()->gridRect().topLeft() + cell.topLeft()).toPoint());
    const QRect box(corner, QSize(qCeil(cell.width()), qCeil(cell.height())));
    // The cell as drawn, and how many of the pixels the painter fills for the key now it shows otherwise.
    const auto drawn = [&] { return harness.view().grab().toImage().copy(box).convertToFormat(QImage::Format_ARGB32); };
    const auto pixelsUnlikeThePainter = [&] {
        QImage painted = test::transparentImage(box.width(), box.height());
        QPainter painter(&painted);
        CellVisual().paint(painter, QRectF(QPointF(), cell.size()), editor->state().keys()[0],
                           CellState{.selected = true, .editing = true});
        painter.end();
        painted = painted.convertToFormat(QImage::Format_ARGB32);
        const QImage shown = drawn();
        int unlike = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x)
                unlike += qAlpha(painted.pixel(x, y)) == 255 && shown.pixel(x, y) != painted.pixel(x, y);
        }
        return unlike;
    };
    EXPECT_EQ(pixelsUnlikeThePainter(), 0);

    QImage before = drawn();
    QLineEdit *caption = test::fieldControl<QLineEdit>(*panel, QStringLiteral("Label"));
    ASSERT_TRUE(caption);
    caption->selectAll();
    QTest::keyClicks(caption, QStringLiteral("Z"));
    QTest::mouseClick(button(panel, QStringLiteral("Apply")), Qt::LeftButton);
    flushDeletions();
    ASSERT_EQ(editor->state().keys()[0].label, "Z");
    EXPECT_TRUE(drawn() != before) << "the new caption is drawn";
    EXPECT_EQ(pixelsUnlikeThePainter(), 0);

    before = drawn();
    auto *background = panel->findChild<ColorSwatchRow *>(QStringLiteral("backgroundSwatches"));
    ASSERT_TRUE(background);
    QTest::mouseClick(background, Qt::LeftButton, {}, background->itemRect(3).center());
    QTest::mouseClick(button(panel, QStringLiteral("Apply")), Qt::LeftButton);
    flushDeletions();
    ASSERT_TRUE(editor->state().keys()[0].backgroundColorValue);
    EXPECT_TRUE(drawn() != before) << "the new background is drawn";
    EXPECT_EQ(pixelsUnlikeThePainter(), 0);
    test::saveForReview(harness.view().grab().toImage(), QStringLiteral("editor-cell-drawn-anew"));
}

// The key list changes under the canvas (a drop that unpins a key, fillers given up for new widgets, a deletion that
// shifts the keys after it); after each change every cell drawn is the key now at that index, at its packed place.
TEST_F(EditorScreenTest, EveryDrawnCellIsTheKeyAtItsPlaceAfterTheListChanges)
{
    const auto coloured = [](SmartKey key, std::int64_t color) {
        key.backgroundColorValue = color;
        return key;
    };
    SmartKey filler;
    filler.label = EditorState::fillerLabel;
    SmartKey unplaced;
    unplaced.label = "C";
    // Six keys fill the 3 by 2 grid; three are fillers.
    open(layerOf("custom_1", "Changes", 3, 2,
                 {coloured(keyAt("A", 0, 0), 0xFFC62828), coloured(filler, 0xFF2E7D32),
                  coloured(keyAt("B", 2, 0), 0xFF1565C0), coloured(filler, 0xFFF9A825), coloured(unplaced, 0xFF6A1B9A),
                  coloured(filler, 0xFF00838F)}));
    const auto labels = [&] {
        std::vector<std::string> result;
        for (const SmartKey &key : editor->state().keys())
            result.push_back(key.label);
        return result;
    };
    const std::string dot = EditorState::fillerLabel;
    expectEveryCellIsTheKeyAtItsPlace();

    // A dropped on B's place: B loses its place and flows into a free one.
    const QRectF grid = canvas()->gridRect();
    const QPointF grab(grid.width() / 6, grid.height() / 4);
    DragOver moved(canvas(), EditorDragData{0, grab});
    EXPECT_TRUE(moved.moveTo((grid.topLeft() + grab).toPoint(), true));
    EXPECT_TRUE(moved.dropAt((grid.topLeft() + QPointF(grid.width() * 2 / 3, 0) + grab).toPoint()));
    flushDeletions();
    EXPECT_EQ(editor->state().keys()[0].col, 2);
    EXPECT_FALSE(editor->state().keys()[2].col);
    expectEveryCellIsTheKeyAtItsPlace();

    // Palette taps on the full grid: the last filler goes for each new widget, the second time from before C.
    QTest::mouseClick(entry(QStringLiteral("Key")), Qt::LeftButton);
    flushDeletions();
    EXPECT_EQ(labels(), (std::vector<std::string>{"A", dot, "B", dot, "C", "Key"}));
    expectEveryCellIsTheKeyAtItsPlace();
    QTest::mouseClick(entry(QStringLiteral("Label")), Qt::LeftButton);
    flushDeletions();
    EXPECT_EQ(labels(), (std::vector<std::string>{"A", dot, "B", "C", "Key", "Label"}));
    EXPECT_EQ(editor->state().selectedIndex(), 5);
    expectEveryCellIsTheKeyAtItsPlace();

    // The remaining filler deleted: every key after it moves up the list.
    const auto fillerPlace =
        std::ranges::find_if(canvas()->placed(), [](const KeyPlacement &p) { return p.index == 1; });
    ASSERT_NE(fillerPlace, canvas()->placed().end());
    clickCell(fillerPlace->col, fillerPlace->row);
    ASSERT_EQ(editor->state().selectedIndex(), 1);
    QTest::mouseClick(button(inspector(), QStringLiteral("Delete")), Qt::LeftButton);
    flushDeletions();
    EXPECT_EQ(labels(), (std::vector<std::string>{"A", "B", "C", "Key", "Label"}));
    expectEveryCellIsTheKeyAtItsPlace();
    test::saveForReview(harness.view().grab().toImage(), QStringLiteral("editor-list-changed"));
}

// Where the focus goes when the side panel changes under it, by the keyboard and by the pointer: after a palette
// entry, to the new widget's Label with its text selected, so that typing names it; after the inspector's close
// button or Delete, to the palette's first entry, with the mark only when the user acted by the keyboard. Never to
// the Back arrow, whose Enter would leave the editor and drop its edits: the next Enter adds a key from the palette
// after the keyboard, and does nothing after the pointer.
TEST_F(EditorScreenTest, TheFocusStaysInTheSidePanelAfterAddingClosingAndDeleting)
{
    enum class Act { add, close, remove };
    struct Case {
        const char *what;
        Act act;
        bool byKeyboard;
    };
    const Case cases[] = {
        {"Enter on the palette's Key", Act::add, true},  {"a click on the palette's Key", Act::add, false},
        {"Enter on the close button", Act::close, true}, {"a click on the close button", Act::close, false},
        {"Enter on Delete", Act::remove, true},          {"a click on Delete", Act::remove, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        closed = std::make_shared<bool>(false);
        open(layerOf("custom_1", "Focus", 3, 2, {keyAt("A", 0, 0)}));
        useKeyboard();
        if (c.act != Act::add) {
            clickCell(0, 0);
            ASSERT_TRUE(inspector());
        }
        QAbstractButton *acted = nullptr;
        switch (c.act) {
        case Act::add:
            acted = entry(QStringLiteral("Key"));
            break;
        case Act::close:
            acted = inspector()->findChild<QToolButton *>(QStringLiteral("closeButton"));
            break;
        case Act::remove:
            acted = button(inspector(), QStringLiteral("Delete"));
            break;
        }
        ASSERT_TRUE(acted);
        const std::size_t keysBefore = editor->state().keys().size();
        if (c.byKeyboard) {
            ASSERT_TRUE(tabTo(acted));
            press(Qt::Key_Return);
        } else {
            QTest::mouseClick(acted, Qt::LeftButton);
        }
        ASSERT_TRUE(runUntil([&] { return editor->state().selectedIndex().has_value() == (c.act == Act::add); }));
        flushDeletions();
        QWidget *focused = QApplication::focusWidget();
        EXPECT_NE(focused, backButton());

        if (c.act == Act::add) {
            auto *label = inspector()->findChild<QLineEdit *>(QStringLiteral("labelField"));
            ASSERT_EQ(focused, label) << "the focus is not on the new widget's Label";
            EXPECT_EQ(label->selectedText(), QStringLiteral("Key"));
            QTest::keyClicks(label, QStringLiteral("Play"));
            EXPECT_EQ(label->text(), QStringLiteral("Play"));
            press(Qt::Key_Return);
            runFor(300ms);
            EXPECT_FALSE(*closed);
            EXPECT_EQ(inspector()->findChild<QLineEdit *>(QStringLiteral("labelField")), label);
            continue;
        }
        ASSERT_EQ(focused, entry(QStringLiteral("Key"))) << "the focus is not on the palette";
        EXPECT_EQ(KeyboardFocus::showsMark(focused), c.byKeyboard);
        const std::size_t keysAfter = editor->state().keys().size();
        EXPECT_EQ(keysAfter, c.act == Act::remove ? keysBefore - 1 : keysBefore);
        press(Qt::Key_Return);
        runFor(300ms);
        EXPECT_FALSE(*closed) << "Enter left the editor";
        EXPECT_EQ(editor->state().keys().size(), keysAfter + (c.byKeyboard ? 1 : 0));
    }
}

// Tab goes round the editor with a key's inspector taller than its scrolling area (a macro of three steps): each
// control of the inspector that it reaches is scrolled into sight, the Label too as the focus comes round to it from
// the close button, and every control that shows a mark shows it, the area having scrolled under it or not.
TEST_F(EditorScreenTest, TabRoundTheInspectorBringsEachControlIntoSightWithItsMark)
{
    SmartKey macro = SmartKey::fromJson(Json::parse(R"({"label": "Deploy", "action": {"type": "macro", "steps": [
        {"keyCode": 4, "modifiers": 1, "delayAfterMs": 40}, {"keyCode": 5, "modifiers": 0, "delayAfterMs": 40},
        {"keyCode": 6, "modifiers": 0, "delayAfterMs": 40}]}})"));
    open(layerOf("custom_1", "Round", 2, 1, {macro.withPosition(0, 0)}));
    useKeyboard();
    clickCell(0, 0);
    ASSERT_TRUE(inspectorScroll());
    QScrollArea *scroll = inspectorScroll();
    ASSERT_GT(scroll->widget()->height(), scroll->viewport()->height() * 2) << "the inspector does not scroll";
    auto *close = inspector()->findChild<QToolButton *>(QStringLiteral("closeButton"));
    ASSERT_TRUE(tabTo(close));
    int stops = 0;
    int inside = 0;
    do {
        press(Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        SCOPED_TRACE(stops);
        SCOPED_TRACE(focused->accessibleName().isEmpty() ? focused->metaObject()->className()
                                                         : focused->accessibleName().toStdString());
        if (scroll->widget()->isAncestorOf(focused)) {
            EXPECT_TRUE(inSight(focused));
            ++inside;
        }
        if (focusOutline(focused)) {
            EXPECT_TRUE(KeyboardFocus::showsMark(focused));
        }
        test::saveForReview(harness.view().grab().toImage(),
                            QStringLiteral("editor-tab-round/%1").arg(stops, 2, 10, QLatin1Char('0')));
        ++stops;
    } while (QApplication::focusWidget() != close && stops < 100);
    ASSERT_EQ(QApplication::focusWidget(), close) << "Tab did not come round";
    EXPECT_GE(inside, 9 + 3 * 7) << "fewer stops in the inspector than its controls";
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the area never scrolled";

    // Round again, from the close button (outside the area) to the Label, at the top of the area scrolled down.
    press(Qt::Key_Tab);
    QWidget *label = inspector()->findChild<QLineEdit *>(QStringLiteral("labelField"));
    ASSERT_EQ(QApplication::focusWidget(), label);
    EXPECT_TRUE(inSight(label));
    test::saveForReview(harness.view().grab().toImage(), QStringLiteral("editor-tab-round/label-again"));
}

TEST_F(EditorScreenTest, LooksLikeTheEditor)
{
    SmartKey colored = keyAt("Copy", 1, 0);
    colored.backgroundColorValue = 0xFF3B2F4F;
    SmartKey dial = EditorState::newWidget(LayerWidgetType::jogDial).withPosition(2, 1);
    SmartKey slider = EditorState::newWidget(LayerWidgetType::slider).withPosition(0, 1);
    open(layerOf("custom_1", "Studio", 4, 3, {keyAt("Esc", 0, 0), colored, dial, slider}));
    test::saveForReview(harness.view().grab().toImage(), QStringLiteral("editor-palette"));
    clickCell(1, 0);
    DragOver hovering(canvas(), EditorDragData{LayerWidgetType::key, QPointF(10, 10)});
    hovering.moveTo(cellCentre(3, 0), true);
    const QImage image = harness.view().grab().toImage();
    test::saveForReview(image, QStringLiteral("editor-screen"));
    EXPECT_EQ(editor->state().hover(), (DropHover{3, 0, ItemSpan{1, 1}}));
}

} // namespace
} // namespace vorlane
