/*
 * Checks the theme's colour helpers, the dark scheme against its asset file, the palette and fonts
 * on the whole application, and the styled widgets by their pixels, signals and geometry. Several
 * checks rely on the test environment having applied the theme before any test runs. One test
 * resets the application font and then calls applyStudioTheme again, which changes global state
 * that later tests in the same process see. Widgets that are grabbed are also saved for review by
 * eye.
 */
#include "studio/ui/look/theme.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/widgets/filter_chip.h"
#include "studio/ui/widgets/form_field.h"
#include "studio/ui/widgets/segmented_control.h"
#include "studio/ui/widgets/snack_bar.h"
#include "tests/support/event_loop.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>

namespace vorlane {
namespace {

TEST(ThemeTest, OpacityReplacesTheAlpha)
{
    struct Case {
        QRgb color;
        double opacity;
        QRgb expected;
    };
    const Case cases[] = {
        {0xFFFFFFFF, 0.15, 0x26FFFFFF},
        {0xFFFFFFFF, 0.12, 0x1FFFFFFF},
        {0x80123456, 1.0, 0xFF123456}, // not 0x80 times 1
        {0x40123456, 0.5, 0x80123456}, // not 0x20
        {0x00242830, 0.5, 0x80242830},
        {0xFF00E5FF, 0.0, 0x0000E5FF},
        {0xFF00E5FF, 1.5, 0xFF00E5FF},
        {0xFF00E5FF, -1, 0x0000E5FF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withOpacity(c.color, c.opacity), c.expected) << std::hex << c.color << " at " << c.opacity;
    // Fails to compile unless withOpacity is constexpr.
    static_assert(withOpacity(colors::white, 0.5) == 0x80FFFFFF, "usable in constants");
    // storedColor keeps the low 32 bits: the bit above 0xFF112233 is dropped, and -1 becomes all
    // ones.
    EXPECT_EQ(storedColor(0x1'FF112233LL), 0xFF112233u);
    EXPECT_EQ(storedColor(-1), 0xFFFFFFFFu);
}

TEST(ThemeTest, SchemeRolesAreThoseOfTheSchemeFile)
{
    // Each VORLANE_SCHEME_ROLE line in the .inc becomes a map entry that pairs the role's name
    // with darkScheme's member. The argb argument is ignored here, so the test checks the built
    // scheme and not the literal in the .inc.
    const std::map<QString, QRgb> built = {
#define VORLANE_SCHEME_ROLE(role, argb) {QStringLiteral(#role), darkScheme.role},
#include "studio/ui/look/dark_scheme_roles.inc"
#undef VORLANE_SCHEME_ROLE
    };
    // VORLANE_ASSETS_DIR is a string literal joined to the file name at compile time.
    QFile file(QStringLiteral(VORLANE_ASSETS_DIR "/dark-scheme.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    EXPECT_EQ(in.readLine(), QStringLiteral("role\targb"));
    std::size_t rows = 0;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u'\t');
        // Asserted because fields[1] below would be out of range on a row without a tab.
        ASSERT_EQ(fields.size(), 2);
        ++rows;
        const auto found = built.find(fields[0]);
        ASSERT_NE(found, built.end()) << fields[0].toStdString();
        // Parsed as hexadecimal. A value that does not parse becomes 0 and fails the comparison.
        EXPECT_EQ(found->second, fields[1].toUInt(nullptr, 16)) << fields[0].toStdString();
    }
    // A file with fewer rows than the scheme has roles fails here, because each row matched one
    // role above.
    EXPECT_EQ(rows, built.size());
    // Pins one value on its own, so a change made to both the .inc and the file together still
    // shows up.
    EXPECT_EQ(darkScheme.primary, 0xFF82D3E1u);
}

TEST(ThemeTest, ApplicationTakesTheStudioPaletteAndFonts)
{
    // The test environment has applied the theme, as start-up does.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), colors::contentBackground);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), darkScheme.primary);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText).rgba(), darkScheme.onSurface);
    EXPECT_EQ(QApplication::font().pixelSize(), 14);
    // A return of 1 means scroll bars are transient.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ScrollBar_Transient), 1);
    EXPECT_EQ(studioFont(TextRole::headlineSmall).pixelSize(), 24);
    EXPECT_EQ(studioFont(TextRole::bodySmall).pixelSize(), 12);
    EXPECT_EQ(studioFont(TextRole::labelLarge).weight(), QFont::Medium);
}

TEST(ThemeTest, WidgetsMadeBeforeTheThemeTakeItsFont)
{
    // The program's window exists, polished under a style sheet, before the studio applies its theme.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    QWidget window;
    QPushButton *early = makeButton(ButtonKind::filled, QStringLiteral("Early"), std::nullopt, &window);
    early->ensurePolished();
    // The font was set in points, so pixelSize() is -1 here and not 14.
    ASSERT_NE(early->font().pixelSize(), 14);

    // Reapplies the theme to the whole application, which also restores the studio font for the
    // tests that follow.
    applyStudioTheme(*qApp);
    QPushButton *late = makeButton(ButtonKind::filled, QStringLiteral("Late"), std::nullopt, &window);
    late->ensurePolished();
    // The window font changes too, and not only the buttons made after the call.
    EXPECT_EQ(window.font().pixelSize(), 14);
    for (const QPushButton *button : {early, late}) {
        EXPECT_EQ(button->font().pixelSize(), 14) << button->text().toStdString();
        EXPECT_EQ(button->font().weight(), QFont::Medium) << button->text().toStdString(); // the sheet's, for buttons
    }
}

TEST(ThemeTest, ButtonKindsAreFilledOutlinedAndPlain)
{
    struct Case {
        ButtonKind kind;
        bool enabled;
        QPoint probe;    // relative to the top-centre of the button
        QRgb expected;   // over the window colour
        const char *name;
    };
    // The colour of the page behind the buttons, which the outlined and text buttons let show
    // through.
    const QRgb window = colors::contentBackground;
    // The disabled filled case expects onSurface at 12 % opacity composited over the window
    // colour.
    const Case cases[] = {
        {ButtonKind::filled, true, {0, 3}, darkScheme.primary, "filled"},
        {ButtonKind::filled, false, {0, 3}, test::over(withOpacity(darkScheme.onSurface, 0.12), window),
         "filled-disabled"},
        {ButtonKind::outlined, true, {0, 0}, darkScheme.outline, "outlined"},
        {ButtonKind::outlined, true, {0, 3}, window, "outlined-inside"},
        {ButtonKind::text, true, {0, 0}, window, "text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.setAutoFillBackground(true);
        page.resize(220, 60);
        QPushButton *button = makeButton(c.kind, QStringLiteral("New layer"), 0xE047, &page);
        button->setEnabled(c.enabled);
        button->setGeometry(10, 10, 200, 40);
        // Converted to ARGB32 so that pixel() returns plain ARGB values whatever format the grab
        // produced.
        const QImage image = page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        test::saveForReview(image, QStringLiteral("buttons/%1").arg(QLatin1String(c.name)));
        // 10 + 100 is the button's horizontal centre, and y 10 is its top edge: a probe of {0, 0}
        // lands on the outline and {0, 3} lands three pixels inside it.
        const QPoint at = QPoint(10 + 100, 10) + c.probe;
        EXPECT_TRUE(test::colorNear(image.pixel(at), c.expected, 2));
        EXPECT_EQ(button->property("buttonKind").toString().isEmpty(), false);
        // makeButton was given a code point, so the button must carry an icon.
        EXPECT_FALSE(button->icon().isNull());
    }
}

TEST(ThemeTest, SegmentedControlKeepsExactlyOneSegmentSelected)
{
    SegmentedControl control;
    QSignalSpy changes(&control, &SegmentedControl::currentValueChanged);
    control.addSegment(QStringLiteral("keystroke"), QStringLiteral("Key"));
    control.addSegment(QStringLiteral("text"), QStringLiteral("Text"));
    control.addSegment(QStringLiteral("macro"), QStringLiteral("Macro"));
    control.resize(300, SegmentedControl::controlHeight);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    EXPECT_EQ(control.currentValue(), QStringLiteral("keystroke"));
    // Adding the first segment selects it and emits once; the two later additions emit nothing.
    ASSERT_EQ(changes.size(), 1);

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center().toPoint());
    EXPECT_EQ(control.currentValue(), QStringLiteral("macro"));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("macro"));

    // Pressing the selected segment, or asking for a value that does not exist, changes nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center().toPoint());
    // A value that matches no segment is ignored.
    control.setCurrentValue(QStringLiteral("nothing"));
    EXPECT_EQ(control.currentValue(), QStringLiteral("macro"));
    // Still two, so neither the click on the selected segment nor the unknown value emitted a
    // change.
    EXPECT_EQ(changes.size(), 2);

    control.setCurrentValue(QStringLiteral("text"));
    EXPECT_EQ(control.currentValue(), QStringLiteral("text"));
    // With a width of 300 and three segments, x 1 falls in the first segment and x 299 in the
    // last.
    EXPECT_EQ(control.segmentAt(QPointF(1, 20)), 0);
    EXPECT_EQ(control.segmentAt(QPointF(299, 20)), 2);
    test::saveForReview(control.grab().toImage(), QStringLiteral("widgets/segmented-control"));
}

TEST(ThemeTest, FilterChipTogglesAndMakesRoomForItsCheckMark)
{
    FilterChip chip(QStringLiteral("Shift"));
    QSignalSpy toggles(&chip, &QAbstractButton::toggled);
    // The width before the chip is checked, kept to compare with the width once the check mark
    // shows.
    const int offWidth = chip.sizeHint().width();
    chip.resize(chip.sizeHint());
    chip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chip));
    test::saveForReview(chip.grab().toImage(), QStringLiteral("widgets/chip-off"));

    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_TRUE(chip.isChecked());
    EXPECT_GT(chip.sizeHint().width(), offWidth);
    // The hint has grown, so the chip is resized before it is grabbed and clicked again.
    chip.resize(chip.sizeHint());
    test::saveForReview(chip.grab().toImage(), QStringLiteral("widgets/chip-on"));
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(chip.width() / 2, chip.height() / 2));
    EXPECT_FALSE(chip.isChecked());
    // One toggle on, one toggle off.
    EXPECT_EQ(toggles.size(), 2);
}

TEST(ThemeTest, SnackBarShowsAlongTheBottomAndANewOneReplacesIt)
{
    QWidget page;
    page.resize(600, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    QPointer<SnackBar> first = SnackBar::showMessage(&page, QStringLiteral("Grid is full \u2014 remove a key first"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->message(), QStringLiteral("Grid is full \u2014 remove a key first"));
    // Bottom-aligned and as wide as the page.
    EXPECT_EQ(first->geometry().bottom(), page.rect().bottom());
    EXPECT_EQ(first->width(), page.width());
    EXPECT_GE(first->height(), 48);
    test::saveForReview(page.grab().toImage(), QStringLiteral("widgets/snack-bar"));

    // The bar follows the page's new size.
    page.resize(500, 300);
    EXPECT_EQ(first->geometry().bottom(), page.rect().bottom());
    EXPECT_EQ(first->width(), 500);

    // Given a lifetime of 50 ms so that it goes quickly.
    QPointer<SnackBar> second = SnackBar::showMessage(&page, QStringLiteral("Second"), std::chrono::milliseconds(50));
    // The first bar is either deleted or hidden; the null check on the QPointer comes first.
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // It goes by itself once its time is up.
    EXPECT_TRUE(test::runUntil([&] { return !second || !second->isVisible(); }));
    // deleteLater only takes effect when deferred deletes are processed, and the QPointers are
    // cleared only then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    // No snack bar is left behind as a child of the page.
    EXPECT_TRUE(page.findChildren<SnackBar *>().isEmpty());
}

TEST(ThemeTest, FormFieldCaptionTakesThePrimaryColourWhileFocused)
{
    FormField field(QStringLiteral("Label"), new QLineEdit());
    // The first QLabel child is taken to be the caption.
    QLabel *caption = field.findChild<QLabel *>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Label"));
    EXPECT_EQ(caption->palette().color(QPalette::WindowText).rgba(), darkScheme.onSurfaceVariant);

    // Focus events as the window system delivers them, so no window needs to be active.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // Sent straight to the line edit.
    QApplication::sendEvent(field.field(), &focusIn);
    EXPECT_EQ(caption->palette().color(QPalette::WindowText).rgba(), darkScheme.primary);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field.field(), &focusOut);
    EXPECT_EQ(caption->palette().color(QPalette::WindowText).rgba(), darkScheme.onSurfaceVariant);

    // The helper text is read back exactly as it was set.
    field.setHelperText(QStringLiteral("Host pixels moved per phone pixel dragged"));
    EXPECT_EQ(field.helperText(), QStringLiteral("Host pixels moved per phone pixel dragged"));
}

} // namespace
} // namespace vorlane
