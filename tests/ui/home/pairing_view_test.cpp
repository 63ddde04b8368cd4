/*
 * Tests for the pairing screen, run inside a ScreenHarness that hosts the view and provides a link
 * server, a shared secret and a fake phone. Each test builds the view with show(), drives the
 * event loop with runUntil or runFor, then checks the status text, the glyph colour, which buttons
 * are visible and the QR card. The card is checked by decoding a grab of it. Expected values are
 * built on their own terms: the secret is read from its file in the application support directory
 * and the port comes from the harness's server. Tests that need a LAN address skip when
 * findLanAddress returns nothing.
 */
#include "studio/link/lan_address.h"
#include "studio/link/link_server.h"
#include "studio/platform/application_support_directory.h"
#include "studio/state/detached_task.h"
#include "studio/state/provider_container.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/home/pairing_view.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/widgets/elided_label.h"
#include "studio/ui/widgets/glyph_label.h"
#include "studio/ui/widgets/qr_code_view.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_harness.h"
#include "tests/ui/qr_decoder.h"
#include "tests/ui/ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace vorlane {
namespace {

using namespace std::chrono_literals;
using test::runFor;
using test::runUntil;

void click(QWidget *widget)
{
    // A fatal assertion in a void helper only returns from click, so a missing widget skips the
    // click but the calling test keeps running.
    ASSERT_NE(widget, nullptr);
    // Clicking the centre of the widget's own rect keeps the press inside it whatever its size.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

class PairingViewTest : public ::testing::Test {
protected:
    void show(std::function<void()> onBack = {})
    {
        // The factory gets the harness's parent widget, so the view is built as its child and this
        // fixture only keeps its address.
        view = &harness.setScreen([&](QWidget *parent) { return new PairingView(std::move(onBack), parent); });
        harness.view().show();
    }

    QPushButton *button(const QString &text) const
    {
        // Returns the first push button whose text matches exactly, or nullptr when none does.
        for (QPushButton *button : view->findChildren<QPushButton *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    // The buttons that are shown, top to bottom.
    std::vector<QString> shownButtons() const
    {
        std::vector<QString> texts;
        // The order of this list is the top-to-bottom order the tests compare against.
        // shownButtons dereferences each lookup, so all three buttons must exist even while they
        // are hidden.
        for (const QString &text : {QStringLiteral("Unlink"), QStringLiteral("New QR code"),
                                   QStringLiteral("Back to layers")}) {
            if (button(text)->isVisibleTo(view))
                texts.push_back(text);
        }
        return texts;
    }

    const GlyphLabel &statusGlyph() const
    {
        // The glyph is found as a sibling: go from the ElidedLabel named pairingStatus up to its
        // parent, then take the first GlyphLabel under that parent.
        return *view->findChild<ElidedLabel *>(QStringLiteral("pairingStatus"))
                    ->parentWidget()
                    ->findChild<GlyphLabel *>();
    }

    // The white card as the phone sees it, decoded.
    std::vector<QString> decodedCard() const
    {
        // Decoding the grabbed pixels tests what a camera would read, not the string the view was
        // given.
        return test::decodeQrCodes(view->findChild<QWidget *>(QStringLiteral("qrCard"))->grab().toImage());
    }

    std::optional<QString> decodedText() const
    {
        const std::vector<QString> texts = decodedCard();
        // No code (for example while the spinner shows) and more than one code both count as no
        // answer.
        if (texts.size() != 1)
            return std::nullopt;
        return texts.front();
    }

    static QString storedSecret()
    {
        QFile file(QDir(ApplicationSupportDirectory::instance().path()).filePath(QStringLiteral("link_secret")));
        // A missing or unreadable file gives an empty string, which would leave the expected code
        // ending in "&secret=".
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::ScreenHarness harness;
    PairingView *view = nullptr;
};

TEST_F(PairingViewTest, TheCodeCarriesTheAddressPortAndStoredSecret)
{
    const std::optional<QString> lanAddress = findLanAddress();
    if (!lanAddress)
        GTEST_SKIP() << "this machine has no LAN address to advertise";
    show();
    // Decoding is only meaningful once the spinner has given way to the card.
    ASSERT_TRUE(runUntil([this] { return !view->showsProgress(); }));

    const QString expected = QStringLiteral("vorlane://link?host=") + *lanAddress + QStringLiteral("&port=")
                             + QString::number(harness.linkServer().serverPort()) + QStringLiteral("&secret=")
                             + storedSecret();
    EXPECT_EQ(storedSecret().size(), 16);
    EXPECT_EQ(decodedText(), expected);
    EXPECT_EQ(view->qrCode()->accessibleName(), QStringLiteral("qr code"));
    test::saveForReview(view->grab().toImage(), QStringLiteral("pairing_unlinked"));
}

TEST_F(PairingViewTest, LinkStateShowsInTheStatusRowAndTheButtons)
{
    show();
    // With no phone linked, the status waits, the glyph uses the danger colour and only New QR
    // code is offered.
    EXPECT_EQ(view->statusText(), QStringLiteral("Waiting for Vorlane on your phone…"));
    EXPECT_EQ(statusGlyph().color(), colors::danger);
    EXPECT_EQ(shownButtons(), std::vector<QString>{QStringLiteral("New QR code")});

    ASSERT_TRUE(harness.linkPhone(QStringLiteral("Pixel 8")));
    ASSERT_TRUE(runUntil([this] { return view->statusText() == QStringLiteral("Linked to Pixel 8"); }));
    EXPECT_EQ(statusGlyph().color(), colors::linked);
    EXPECT_EQ(shownButtons(), (std::vector<QString>{QStringLiteral("Unlink"), QStringLiteral("New QR code")}))
        << "no way back unless the shell gives one";

    bool wentBack = false;
    // The Back button must appear as soon as setOnBack runs; no event loop turn happens before the
    // next check.
    view->setOnBack([&wentBack] { wentBack = true; });
    EXPECT_EQ(shownButtons(), (std::vector<QString>{QStringLiteral("Unlink"), QStringLiteral("New QR code"),
                                                    QStringLiteral("Back to layers")}));
    click(button(QStringLiteral("Back to layers")));
    EXPECT_TRUE(wentBack);

    // A label longer than the row is cut on one line.
    test::FakePhone other;
    const QString longName = QStringLiteral("A phone whose name goes on and on well past the width of the box");
    // A second phone links with the harness's secret, and the status now names it instead of Pixel
    // 8.
    ASSERT_TRUE(other.link(harness.linkServer().serverPort(), harness.secret(), longName));
    ASSERT_TRUE(runUntil([&] { return view->statusText() == QStringLiteral("Linked to ") + longName; }));
    // A short turn of the event loop lets the layout settle before the elided text and geometry
    // are read.
    runFor(20ms);
    const auto *status = view->findChild<ElidedLabel *>(QStringLiteral("pairingStatus"));
    EXPECT_TRUE(status->shownText().endsWith(QStringLiteral("…"))) << status->shownText().toStdString();
    // The cut label must still end inside the view's width.
    EXPECT_LE(status->geometry().right(), view->width());
    test::saveForReview(view->grab().toImage(), QStringLiteral("pairing_linked"));
}

TEST_F(PairingViewTest, UnlinkKeepsTheCodeAndNewQrCodeReplacesItsSecret)
{
    if (!findLanAddress())
        GTEST_SKIP() << "this machine has no LAN address to advertise";
    show();
    ASSERT_TRUE(harness.linkPhone());
    // Unlink becoming visible is the sign that the link is up.
    ASSERT_TRUE(runUntil([this] { return button(QStringLiteral("Unlink"))->isVisibleTo(view); }));
    const std::optional<QString> first = decodedText();
    ASSERT_TRUE(first.has_value());

    // Unlinking drops the phone but keeps the secret, so the card must decode to the same text as
    // before.
    click(button(QStringLiteral("Unlink")));
    ASSERT_TRUE(runUntil([this] { return !harness.phone().isConnected(); }));
    ASSERT_TRUE(runUntil([this] { return !button(QStringLiteral("Unlink"))->isVisibleTo(view); }));
    EXPECT_EQ(view->statusText(), QStringLiteral("Waiting for Vorlane on your phone…"));
    EXPECT_EQ(decodedText(), first);

    // While linked: the link drops, the buttons of a link go and the code carries a new secret.
    ASSERT_TRUE(harness.linkPhone());
    // Setting onBack makes Back one of the buttons, so three visible buttons means the link is up
    // again.
    view->setOnBack([] {});
    ASSERT_TRUE(runUntil([this] { return shownButtons().size() == 3; }));
    click(button(QStringLiteral("New QR code")));
    // The card is decoded on each check until its text differs from the first code.
    ASSERT_TRUE(runUntil([&] { return decodedText() != first; }));
    const std::optional<QString> second = decodedText();
    ASSERT_TRUE(second.has_value());
    // section keeps everything before the first "&secret=", that is the scheme, host and port, and
    // the new code must keep them unchanged.
    const QString prefix = first->section(QStringLiteral("&secret="), 0, 0);
    EXPECT_TRUE(second->startsWith(prefix + QStringLiteral("&secret="))) << second->toStdString();
    // The new secret is exactly 16 lowercase hex digits at the end of the text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("&secret=[0-9a-f]{16}$")).match(*second).hasMatch());
    // A new secret drops the current link, so the phone disconnects and the view falls back to the
    // unlinked buttons and glyph.
    ASSERT_TRUE(runUntil([this] { return !harness.phone().isConnected(); }));
    ASSERT_TRUE(runUntil([this] { return shownButtons() == std::vector<QString>{QStringLiteral("New QR code")}; }));
    EXPECT_EQ(statusGlyph().color(), colors::danger);
}

TEST_F(PairingViewTest, ShowsTheSpinnerUntilTheSecretIsKnownAndTheCodeAtTheNextLinkStateEvent)
{
    // The link controller runs on a server of its own, so the one the screen reads is not started.
    harness.container().overrideWith(connectionProvider, [](ProviderRef &) {
        // The controller's server listens on LocalHost with the harness's patient timings and is
        // never started here.
        return std::make_shared<LinkController>(std::make_shared<LinkServer>(
            QHostAddress(QHostAddress::LocalHost), 0, test::ScreenHarness::patientTimings()));
    });
    show();
    const std::shared_ptr<LinkServer> &server = harness.container().read(linkServerProvider);
    // Giving the loop time first shows that the spinner stays up on its own, not just because the
    // view was checked too early.
    runFor(50ms);
    EXPECT_FALSE(server->hasPairingSecret());
    EXPECT_TRUE(view->showsProgress());
    EXPECT_EQ(shownButtons(), std::vector<QString>{QStringLiteral("New QR code")});

    // The skip comes after the spinner checks so those checks still run on a machine without a LAN
    // address.
    if (!findLanAddress())
        GTEST_SKIP() << "this machine has no LAN address to advertise";
    // Starting ends with a link-state event, which brings the code.
    runDetached(server->start(), "the test's link server");
    EXPECT_TRUE(runUntil([this] { return !view->showsProgress() && decodedText().has_value(); }));
}

TEST_F(PairingViewTest, ANarrowWindowNarrowsTheBoxAndALowOneScrolls)
{
    show();
    // At 380 by 420 the content no longer fits, so the scroll area must gain a range.
    harness.view().resize(380, 420);
    runFor(50ms);
    const auto *scroll = view->findChild<QScrollArea *>();
    const QWidget *card = view->findChild<QWidget *>(QStringLiteral("qrCard"));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The box is the window less 32 on each side, so 380 - 64 = 316 caps the button width.
    EXPECT_LE(button(QStringLiteral("New QR code"))->width(), 380 - 2 * 32);
    // The card keeps its full size: a 256-pixel code plus 12 of padding on each side, 280 in all.
    EXPECT_EQ(card->width(), 256 + 2 * 12);
    const QImage low = harness.view().grab().toImage();
    test::saveForReview(low, QStringLiteral("pairing_small_window"));
    // The scroll bar is the theme's thin handle along the right edge, with nothing drawn beside it.
    const QRgb background = colors::contentBackground;
    // x = 377 lies 3 pixels in from the right edge of the 380-wide window. It must show onSurface
    // at 25% opacity over the background, within a tolerance of 2.
    EXPECT_TRUE(test::colorNear(test::pixelAt(low, 377, 150),
                                test::over(withOpacity(darkScheme.onSurface, 0.25), background), 2));
    // x = 368, 12 pixels in from the edge, must be plain background.
    EXPECT_TRUE(test::colorNear(test::pixelAt(low, 368, 150), background));

    harness.view().resize(1100, 700);
    runFor(50ms);
    // At 1100 by 700 everything fits, so there is nothing to scroll.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // In a wide window the box stops at 440, so the button is 440 - 64 = 376 wide.
    EXPECT_EQ(button(QStringLiteral("New QR code"))->width(), 440 - 2 * 32);
}

} // namespace
} // namespace vorlane
