// The home screen of the real program under a private X server: the pairing code it shows, the phone's layers in
// the sidebar once the phone links with the stored secret, and a tile selected with the real pointer.

#include "tests/program/studio_program.h"
#include "tests/ui/qr_decoder.h"

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vorlane::test {
namespace {

using namespace std::chrono_literals;

constexpr QRgb sidebarColor = 0xFF0B0B12;
constexpr QRgb selectionColor = 0xFF00E5FF;
constexpr int sidebarWidth = 240;

// Where the sidebar's list begins below the top of the sidebar: the header (20 + 40 + 12), the link pill (37), a
// gap of 20, the section header (28) and a gap of 4.
constexpr int listTop = 161;
constexpr int tileHeight = 50;

QByteArray layerDocument(const char *id, const char *name)
{
    return QStringLiteral(R"({"schemaVersion":2,"id":"%1","displayName":"%2","columns":2,"rows":1,"keys":[]})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(name))
        .toUtf8();
}

bool near(QRgb a, QRgb b)
{
    const auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b));
}

// The first row of the window that belongs to the sidebar: the menu bar takes the rows above it.
std::optional<int> sidebarTop(const QImage &window)
{
    for (int y = 0; y < window.height(); ++y) {
        if (near(window.pixel(sidebarWidth / 2, y), sidebarColor))
            return y;
    }
    return std::nullopt;
}

// The rows of the sidebar where the cyan selection bar shows.
std::vector<int> selectionRows(const QImage &window)
{
    std::vector<int> rows;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < 16; ++x) {
            if (near(window.pixel(x, y), selectionColor)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST(ShellProgramTest, ShowsThePairingCodeThenThePhonesLayersAndSelectsATileThatIsClicked)
{
    StudioProgram studio;
    if (const QString reason = studio.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();

    // Unlinked: the pairing code of the stored secret, on the machine's LAN address.
    std::vector<QString> codes;
    ASSERT_TRUE(StudioProgram::waitFor([&] { return (codes = decodeQrCodes(studio.screenshot())).size() == 1; }))
        << "no QR code in the window";
    const QString tail = QStringLiteral("&port=47822&secret=") + QString::fromLatin1(StudioProgram::secret);
    if (qEnvironmentVariable("VORLANE_PRIVATE_NETWORK") == QStringLiteral("1"))
        EXPECT_EQ(codes.front(), QStringLiteral("vorlane://link?host=192.0.2.1") + tail);
    else
        EXPECT_TRUE(codes.front().startsWith(QStringLiteral("vorlane://link?host="))) << codes.front().toStdString();
    EXPECT_TRUE(codes.front().endsWith(tail)) << codes.front().toStdString();
    const QImage unlinked = studio.screenshot();
    StudioProgram::save(unlinked, QStringLiteral("shell_unlinked"));
    const std::optional<int> top = sidebarTop(unlinked);
    ASSERT_TRUE(top.has_value()) << "no sidebar in the window";
    EXPECT_TRUE(selectionRows(unlinked).empty());

    studio.layers().add(layerDocument("custom_1700000000000", "My macros"), true);
    studio.layers().add(layerDocument("media", "Media"), true);
    studio.layers().add(layerDocument("numpad", "Numpad"), false, true);
    ASSERT_TRUE(studio.linkPhone(QStringLiteral("Pixel 8")));
    ASSERT_TRUE(StudioProgram::waitFor([&] {
        const std::vector<QString> commands = studio.phone().commands();
        return std::ranges::count(commands, QStringLiteral("listLayers")) == 1;
    })) << "the list was not asked for when the phone linked";
    StudioProgram::pause(500ms);
    StudioProgram::save(studio.screenshot(), QStringLiteral("shell_linked"));
    // The placeholder replaces the pairing code.
    EXPECT_TRUE(decodeQrCodes(studio.screenshot()).empty());

    // The second tile, clicked with the pointer, gets the selection bar.
    const int secondTile = *top + listTop + tileHeight + tileHeight / 2;
    studio.click(QPoint(120, secondTile));
    std::vector<int> rows;
    ASSERT_TRUE(StudioProgram::waitFor([&] { return !(rows = selectionRows(studio.screenshot())).empty(); }))
        << "no tile was selected";
    EXPECT_LE(rows.front(), secondTile);
    EXPECT_GE(rows.back(), secondTile);
    EXPECT_GT(rows.front(), *top + listTop + tileHeight) << "the bar belongs to the second tile";
    StudioProgram::pause(300ms);
    StudioProgram::save(studio.screenshot(), QStringLiteral("shell_selected"));

    EXPECT_TRUE(studio.quit());
}

} // namespace
} // namespace vorlane::test
