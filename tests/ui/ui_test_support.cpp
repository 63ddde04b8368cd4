/*
 * Helpers for pixel tests of the studio's UI. A global gtest environment applies the studio theme
 * before any test runs, and small functions make transparent canvases, read pixels, blend colours,
 * compare them within a tolerance and save images to a build-time directory.
 */
#include "tests/ui/ui_test_support.h"

#include "studio/ui/look/theme.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace vorlane::test {

namespace {

// Registered during static initialisation so gtest calls SetUp before the first test; gtest takes
// ownership of the environment.
[[maybe_unused]] const auto *const themeEnvironment = ::testing::AddGlobalTestEnvironment(new StudioThemeEnvironment());

QString hex(QRgb color)
{
    // Eight upper-case hex digits after a lower-case prefix, for example 0xFF00FF80.
    return QStringLiteral("0x%1").arg(color, 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"),
                                                                                         QLatin1String("0x"));
}

} // namespace

void StudioThemeEnvironment::SetUp()
{
    applyStudioTheme(*qApp);
}

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).rgba();
}

QRgb over(QRgb top, QRgb bottom)
{
    // Blends each colour channel of top over bottom with rounding and keeps bottom's alpha. For
    // example, red 255 at alpha 128 over red 0 gives 0 + 255 × 0.502 + 0.5 = 128.5, which
    // truncates to 128.
    const double a = qAlpha(top) / 255.0;
    const auto mix = [a](int under, int over) { return static_cast<int>(under + (over - under) * a + 0.5); };
    return qRgba(mix(qRed(bottom), qRed(top)), mix(qGreen(bottom), qGreen(top)), mix(qBlue(bottom), qBlue(top)),
                 qAlpha(bottom));
}

::testing::AssertionResult colorNear(QRgb actual, QRgb expected, int tolerance)
{
    // Every channel, alpha included, must lie within the tolerance on its own.
    const bool near = std::abs(qRed(actual) - qRed(expected)) <= tolerance
                      && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
                      && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
                      && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << hex(actual).toStdString() << ", expected "
                                         << hex(expected).toStdString() << " (tolerance " << tolerance << ")";
}

void saveForReview(const QImage &image, const QString &name)
{
    // The directory is fixed at build time and created if missing; a failed save fails the test
    // and reports the path.
    const QString path = QDir(QStringLiteral(VORLANE_CELL_IMAGE_DIR)).filePath(name + QStringLiteral(".png"));
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

} // namespace vorlane::test
