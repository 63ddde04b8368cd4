#pragma once

#include "studio/link/link_timings.h"
#include "studio/platform/method_channel.h"
#include "tests/support/fake_phone.h"
#include "tests/support/phone_layers.h"
#include "tests/support/temporary_support_directory.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vorlane {
class LinkServer;
class ProviderContainer;
class ProviderScope;
class VorlaneStudioApp;
} // namespace vorlane

namespace vorlane::test {

// The studio's providers around a screen under test: a link server on loopback on a free port, a key receiver
// that is never started, a host of the test's own that answers the accessibility question as the test says, a
// private application-support directory, and a phone on loopback that holds layers.
//
// Either the whole application runs in the view (startApp), or one screen is put into a provider scope
// (setScreen). Either way nothing is created before the test asks.
class ScreenHarness {
public:
    // Times that never run out during a test unless the test shortens them.
    static LinkTimings patientTimings();

    explicit ScreenHarness(LinkTimings timings = patientTimings());
    ~ScreenHarness();

    // The top-level widget everything is shown in, 1100 by 700 unless resized.
    QWidget &view() { return view_; }

    // Runs the application in the view; its first build happens here.
    VorlaneStudioApp &startApp();
    // Puts a screen made by make (given its parent, a provider scope) into the view, in place of any earlier one.
    template <typename Make>
    auto &setScreen(Make make)
    {
        auto *screen = make(screenParent());
        placeScreen(screen);
        return *screen;
    }

    ProviderContainer &container();
    // The scope of the screen or of the application.
    ProviderScope &scope();
    // The one link server, started if nobody has started it yet.
    LinkServer &linkServer();
    QString secret();

    // How the host answers "accessibilityTrusted": true, false, or a failure (none). Before this is called the
    // host has no handler, so the question fails, which counts as trusted.
    void answerAccessibility(std::optional<bool> trusted);
    int accessibilityRequests() const { return accessibilityRequests_; }

    FakePhone &phone() { return *phone_; }
    PhoneLayers &layers() { return *layers_; }
    // Links the phone (a new connection each time) and waits until the studio shows it as linked.
    bool linkPhone(const QString &device = QStringLiteral("Test phone"));
    // The phone goes away; waits until the studio shows no phone.
    bool dropPhone();

private:
    void overrideEnvironment(ProviderContainer &container);
    QWidget *screenParent();
    void placeScreen(QWidget *screen);

    LinkTimings timings_;
    TemporarySupportDirectory supportDirectory_;
    ChannelMessenger messenger_;
    QWidget view_;
    ProviderScope *scope_ = nullptr;
    std::unique_ptr<FakePhone> phone_;
    std::unique_ptr<PhoneLayers> layers_;
    std::optional<bool> trusted_;
    int accessibilityRequests_ = 0;
};

} // namespace vorlane::test
