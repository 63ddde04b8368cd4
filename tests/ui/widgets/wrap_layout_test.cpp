#include "studio/ui/widgets/wrap_layout.h"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(WrapLayoutTest, ItemsWrapWhenTheWidthRunsOutAndAreCentredInTheirLine)
{
    struct Case {
        const char *name;
        std::vector<QSize> sizes;
        int width;
        Qt::Alignment alignment;
        std::vector<QRect> expected;
    };
    // 48 + 4 + 48 is exactly 100 and fits, but 48 + 4 + 49 is 101 and wraps to y = 10 + 6 = 16;
    // centred, 40 + 4 + 40 = 84 leaves (100 - 84) / 2 = 8 on the left.
    const Case cases[] = {
        {"all on one line, the shorter item centred across it", {{20, 10}, {30, 20}}, 100, Qt::AlignLeft,
         {{0, 5, 20, 10}, {24, 0, 30, 20}}},
        {"exactly as wide as the width", {{48, 10}, {48, 10}}, 100, Qt::AlignLeft, {{0, 0, 48, 10}, {52, 0, 48, 10}}},
        {"a spacing too wide wraps", {{48, 10}, {49, 10}}, 100, Qt::AlignLeft, {{0, 0, 48, 10}, {0, 16, 49, 10}}},
        {"an item wider than the width has a line of its own", {{150, 10}, {10, 10}}, 100, Qt::AlignLeft,
         {{0, 0, 150, 10}, {0, 16, 10, 10}}},
        {"centred lines", {{40, 10}, {40, 10}, {40, 10}}, 100, Qt::AlignHCenter,
         {{8, 0, 40, 10}, {52, 0, 40, 10}, {30, 16, 40, 10}}},
        {"nothing", {}, 100, Qt::AlignLeft, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QRect> rects = WrapLayout::arrange(c.sizes, c.width, 4, 6, c.alignment);
        EXPECT_EQ(rects, c.expected);
        // QRect::bottom() is y + height - 1, hence the + 1; no items give height 0.
        const int height = c.expected.empty() ? 0 : c.expected.back().bottom() + 1;
        EXPECT_EQ(WrapLayout::heightOf(rects), height);
    }
}

} // namespace
} // namespace vorlane
