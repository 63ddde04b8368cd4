#pragma once

#include <QColor>
#include <QImage>
#include <QRgb>
#include <QString>

#include <gtest/gtest.h>

namespace vorlane::test {

// Installs the studio's theme on the test application once, before any test of this executable runs.
class StudioThemeEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
};

// A transparent ARGB image of the given logical size.
QImage transparentImage(int width, int height);

// The colour of a pixel, not premultiplied.
QRgb pixelAt(const QImage &image, int x, int y);

// top laid over an opaque bottom colour.
QRgb over(QRgb top, QRgb bottom);

// Whether two colours agree in every channel within tolerance; on failure the message shows both in hex.
::testing::AssertionResult colorNear(QRgb actual, QRgb expected, int tolerance = 1);

// Saves the image under the build folder's cells/ directory, for a person to look at.
void saveForReview(const QImage &image, const QString &name);

} // namespace vorlane::test
