#include "studio/ui/look/studio_colors.h"
#include "studio/ui/widgets/qr_code_view.h"
#include "tests/ui/qr_decoder.h"
#include "tests/ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vorlane {
namespace {

constexpr int side = 256;
constexpr int margin = 10;

// A symbol drawn by the view, read back from its pixels alone.
struct DrawnSymbol {
    QImage image;
    int modules;

    bool dark(int column, int row) const
    {
        const int inner = side - 2 * margin;
        const int x = margin + (2 * column + 1) * inner / (2 * modules);
        const int y = margin + (2 * row + 1) * inner / (2 * modules);
        return test::pixelAt(image, x, y) == colors::black;
    }

    // The error correction level from the format bits beside the top-left finder pattern: after the format
    // mask, the modules at (0, 8) and (1, 8) read dark-dark for L, dark-light for M, light-dark for Q and
    // light-light for H.
    char level() const
    {
        static constexpr char levels[2][2] = {{'H', 'Q'}, {'M', 'L'}};
        return levels[dark(0, 8)][dark(1, 8)];
    }
};

struct SymbolCase {
    const char *name;
    const char *text;
    int modules; // of the smallest version that holds the text at level L
};

void PrintTo(const SymbolCase &value, std::ostream *out)
{
    *out << value.name;
}

class QrCodeViewTest : public ::testing::TestWithParam<SymbolCase> {};

// Each text would fit the same version at a stronger level too, which must not be used.
TEST_P(QrCodeViewTest, DrawsTheSmallestLevelLSymbolInPlainBlackAndWhiteInsideTheMargin)
{
    QrCodeView view(side, margin);
    view.setText(QString::fromUtf8(GetParam().text));
    const DrawnSymbol symbol{view.grab().toImage(), view.moduleCount()};
    ASSERT_EQ(symbol.image.size(), QSize(side, side));

    EXPECT_EQ(test::decodeQrCodes(symbol.image), std::vector<QString>{QString::fromUtf8(GetParam().text)});
    EXPECT_EQ(symbol.modules, GetParam().modules);
    EXPECT_EQ(symbol.level(), 'L');
    EXPECT_EQ(view.accessibleName(), QStringLiteral("qr code"));

    bool onlyBlackAndWhite = true;
    bool marginWhite = true;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = test::pixelAt(symbol.image, x, y);
            onlyBlackAndWhite &= pixel == colors::black || pixel == colors::white;
            if (x < margin || y < margin || x >= side - margin || y >= side - margin)
                marginWhite &= pixel == colors::white;
        }
    }
    EXPECT_TRUE(onlyBlackAndWhite) << "no grey seams between modules";
    EXPECT_TRUE(marginWhite);
    // The finder patterns reach the corners of the square inside the margin.
    const int last = side - margin - 1;
    for (const QPoint corner : {QPoint(margin, margin), QPoint(last, margin), QPoint(margin, last)}) {
        EXPECT_EQ(test::pixelAt(symbol.image, corner.x(), corner.y()), colors::black)
            << corner.x() << "," << corner.y();
    }
    test::saveForReview(symbol.image, QStringLiteral("qr_") + QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QrCodeViewTest,
    ::testing::Values(SymbolCase{"one_character", "x", 21},
                      SymbolCase{"pairing_url_without_address",
                                 "vorlane://link?host=0.0.0.0&port=47822&secret=0123456789abcdef", 33},
                      SymbolCase{"pairing_url_longest_address",
                                 "vorlane://link?host=255.255.255.255&port=47822&secret=0123456789abcdef", 33}),
    [](const ::testing::TestParamInfo<SymbolCase> &info) { return std::string(info.param.name); });

TEST(QrCodeViewTextTest, ATextNoSymbolCanHoldLeavesTheSquareWhite)
{
    QrCodeView view(side, margin);
    view.setText(QStringLiteral("x"));
    view.setText(QString(3000, QLatin1Char('a')));
    EXPECT_EQ(view.moduleCount(), 0);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32).copy(0, 0, 1, 1).pixel(0, 0), colors::white);
    EXPECT_TRUE(test::decodeQrCodes(image).empty());
}

} // namespace
} // namespace vorlane
