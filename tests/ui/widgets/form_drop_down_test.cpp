#include "studio/ui/widgets/form_drop_down.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "tests/support/event_loop.h"
#include "tests/ui/ui_test_support.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using test::runUntil;

// An open list shows the drop-down's current item in the primary colour and highlights the row that the keyboard or
// the pointer is on, which is the one Enter picks.
TEST(FormDropDownTest, AnOpenListShowsTheCurrentItemAndTheRowTheKeyboardOrThePointerIsOn)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *types = new FormDropDown(&window);
    for (const char *name : {"Key", "Slider", "Jog dial", "D-Pad", "Toggle", "Label", "Trackpad"})
        types->addItem(QString::fromLatin1(name));
    types->setCurrentIndex(1);
    column->addWidget(types);
    column->addStretch();
    window.resize(280, 360);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    types->showPopup();
    QAbstractItemView *list = types->view();
    ASSERT_TRUE(runUntil([list] { return list->isVisible(); }));
    const QRgb listColour = darkScheme.surfaceContainer;
    const QRgb highlight = test::over(withOpacity(darkScheme.onSurface, pressedStateOpacity), listColour);
    // The row's fill at its far end, and whether its text is drawn in the primary colour.
    const auto row = [list](int index) {
        const QImage picture = list->viewport()->grab().toImage();
        const QRect rect = list->visualRect(list->model()->index(index, 0));
        const qreal scale = picture.devicePixelRatio();
        bool primaryText = false;
        for (int x = rect.left(); x < rect.left() + 80 && !primaryText; ++x) {
            for (int y = rect.top(); y <= rect.bottom() && !primaryText; ++y)
                primaryText = test::colorNear(test::pixelAt(picture, qRound(x * scale), qRound(y * scale)),
                                              darkScheme.primary, 24);
        }
        return std::pair{test::pixelAt(picture, qRound((rect.right() - 4) * scale), qRound(rect.center().y() * scale)),
                         primaryText};
    };

    // On opening, the current item is the highlighted row.
    EXPECT_TRUE(test::colorNear(row(1).first, highlight, 2));
    EXPECT_TRUE(row(1).second);
    EXPECT_TRUE(test::colorNear(row(0).first, listColour, 2));
    EXPECT_FALSE(row(0).second);

    // Down moves the highlight; the current item keeps its colour.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(test::colorNear(row(2).first, highlight, 2));
    EXPECT_FALSE(row(2).second);
    EXPECT_TRUE(test::colorNear(row(1).first, listColour, 2));
    EXPECT_TRUE(row(1).second);
    test::saveForReview(list->window()->grab().toImage(), QStringLiteral("lists/widget-type-after-down"));

    // The pointer takes the highlight along, and Enter picks the highlighted row.
    QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(4, 0)).center());
    EXPECT_TRUE(runUntil([&] { return test::colorNear(row(4).first, highlight, 2); }));
    EXPECT_TRUE(test::colorNear(row(2).first, listColour, 2));
    QSignalSpy picks(types, &QComboBox::activated);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.front().front().toInt(), 4);
    EXPECT_EQ(types->currentText(), QStringLiteral("Toggle"));
}

} // namespace
} // namespace vorlane
