#include "studio/ui/widgets/color_swatch_row.h"

#include "studio/ui/look/studio_colors.h"
#include "tests/ui/ui_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vorlane {
namespace {

// A row of three colours between two fields, whose owner takes each pick as the new choice, as the inspector does.
class ColorSwatchRowTest : public ::testing::Test {
protected:
    static constexpr QRgb dark = 0xFF242830;
    static constexpr QRgb purple = 0xFF3B2F4F;
    static constexpr QRgb light = 0xFFE8EAF0;

    void SetUp() override
    {
        auto *column = new QVBoxLayout(&host);
        before = new QLineEdit(&host);
        row = new ColorSwatchRow({dark, purple, light}, &host);
        after = new QLineEdit(&host);
        column->addWidget(before);
        column->addWidget(row);
        column->addWidget(after);
        QObject::connect(row, &ColorSwatchRow::picked, row, [this](std::optional<std::int64_t> colour) {
            picks.push_back(colour);
            row->setSelected(colour);
        });
        host.resize(240, 120);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Tabs from the field before the row into it.
    void tabIn()
    {
        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), row);
    }

    QWidget host;
    QLineEdit *before = nullptr;
    ColorSwatchRow *row = nullptr;
    QLineEdit *after = nullptr;
    std::vector<std::optional<std::int64_t>> picks;
};

TEST_F(ColorSwatchRowTest, TabLandsOnTheChoiceAndTheArrowsWithSpaceOrEnterChoose)
{
    row->setSelected(purple);
    tabIn();
    EXPECT_EQ(row->focusedItem(), 2);

    struct Press {
        Qt::Key key;
        int focused;
    };
    const Press moves[] = {{Qt::Key_Left, 1}, {Qt::Key_Left, 0}, {Qt::Key_Left, 0}, {Qt::Key_End, 3},
                           {Qt::Key_Right, 3}, {Qt::Key_Home, 0}, {Qt::Key_Right, 1}};
    for (const Press &press : moves) {
        QTest::keyClick(row, press.key);
        EXPECT_EQ(row->focusedItem(), press.focused) << QKeySequence(press.key).toString().toStdString();
    }
    EXPECT_TRUE(picks.empty()) << "moving chooses nothing";

    QTest::keyClick(row, Qt::Key_Space);
    QTest::keyClick(row, Qt::Key_Home);
    QTest::keyClick(row, Qt::Key_Return);
    QTest::keyClick(row, Qt::Key_End);
    QTest::keyClick(row, Qt::Key_Enter);
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>>{dark, std::nullopt, light}));

    // One stop of the Tab key: on to the next field, and back onto the choice.
    QTest::keyClick(row, Qt::Key_Left);
    QTest::keyClick(row, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), row);
    EXPECT_EQ(row->focusedItem(), 3);

    // A choice that no swatch shows: Tab lands on the first.
    row->setSelected(0xFF123456);
    tabIn();
    EXPECT_EQ(row->focusedItem(), 0);
}

TEST_F(ColorSwatchRowTest, AScreenReaderFindsEverySwatchByNameAndChoosesWithIt)
{
    row->setAccessibleName(QStringLiteral("Background"));
    row->setSelected(purple);
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Background"));
    ASSERT_EQ(group->childCount(), 4);
    const QString names[] = {QStringLiteral("Theme default"), QStringLiteral("#242830"), QStringLiteral("#3B2F4F"),
                             QStringLiteral("#E8EAF0")};
    for (int i = 0; i < group->childCount(); ++i) {
        QAccessibleInterface *swatch = group->child(i);
        SCOPED_TRACE(i);
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->text(QAccessible::Name), names[i]);
        EXPECT_EQ(swatch->role(), QAccessible::RadioButton);
        EXPECT_EQ(swatch->state().checked, i == 2);
        EXPECT_FALSE(swatch->state().focused);
        const QRect item = row->itemRect(i);
        EXPECT_EQ(swatch->rect(), QRect(row->mapToGlobal(item.topLeft()), item.size()));
        EXPECT_EQ(group->childAt(swatch->rect().center().x(), swatch->rect().center().y()), swatch);
        EXPECT_EQ(group->indexOfChild(swatch), i);
    }

    // The reader finds where the keyboard is.
    tabIn();
    EXPECT_EQ(group->focusChild(), group->child(2));
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(group->focusChild(), group->child(3));
    EXPECT_TRUE(group->child(3)->state().focused);
    EXPECT_FALSE(group->child(2)->state().focused);

    // Its press chooses, as a click does.
    QAccessibleActionInterface *press = group->child(1)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>>{dark}));
    EXPECT_TRUE(group->child(1)->state().checked);
    EXPECT_FALSE(group->child(2)->state().checked);
}

// A screen reader, told that the focus moved within the row, finds the swatch the keyboard is on: the theme default
// (the first item) too, on which Tab lands while nothing is chosen, and to which Home goes back.
TEST_F(ColorSwatchRowTest, AScreenReaderFindsTheFocusedSwatchTheFirstOneToo)
{
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(row);
    ASSERT_NE(group, nullptr);
    const auto focusedSwatch = [group] {
        QAccessibleInterface *swatch = group->focusChild();
        EXPECT_TRUE(!swatch || swatch->state().focused);
        return swatch ? group->indexOfChild(swatch) : -1;
    };
    EXPECT_EQ(focusedSwatch(), -1);
    tabIn();
    EXPECT_EQ(focusedSwatch(), 0);
    EXPECT_EQ(group->focusChild()->text(QAccessible::Name), QStringLiteral("Theme default"));
    QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(focusedSwatch(), 1);
    EXPECT_FALSE(group->child(0)->state().focused);
    QTest::keyClick(row, Qt::Key_Home);
    EXPECT_EQ(focusedSwatch(), 0);
}

// A ring in the primary colour shows the swatch that has the keyboard's focus, and only while the row has it: a
// click picks without the focus, and the row looks as before once the focus has gone.
TEST_F(ColorSwatchRowTest, TheFocusRingShowsOnlyWhileTheKeyboardIsOnTheRow)
{
    QTest::mouseClick(row, Qt::LeftButton, {}, row->itemRect(2).center());
    EXPECT_EQ(picks, (std::vector<std::optional<std::int64_t>>{purple}));
    EXPECT_NE(QApplication::focusWidget(), row);
    const QImage withoutFocus = row->grab().toImage();

    tabIn();
    EXPECT_EQ(row->focusedItem(), 2) << "the swatch clicked";
    const QImage withFocus = row->grab().toImage();
    test::saveForReview(withFocus, QStringLiteral("swatch-row-focus"));
    const auto ringAt = [this](const QImage &picture, int item) {
        const QRect box = row->itemRect(item);
        const qreal scale = picture.devicePixelRatio();
        return test::colorNear(test::pixelAt(picture, qRound((box.left() + 1) * scale),
                                             qRound(box.center().y() * scale)),
                               darkScheme.primary, 24);
    };
    EXPECT_TRUE(ringAt(withFocus, 2));
    EXPECT_FALSE(ringAt(withoutFocus, 2));
    EXPECT_FALSE(ringAt(withFocus, 1));

    QTest::keyClick(row, Qt::Key_Tab);
    EXPECT_TRUE(row->grab().toImage() == withoutFocus);
}

} // namespace
} // namespace vorlane
