/*
 * Lays out a warning glyph, a wrapped message that takes the spare width and a filled "Grant
 * access" button in a padded row, and paints a translucent danger tint behind them. Pressing the
 * button only starts a detached access request over the injector channel; it never hides the
 * banner. That is left to whoever shows the banner.
 */
#include "studio/ui/home/accessibility_banner.h"

#include "studio/state/accessibility_poll.h"
#include "studio/state/detached_task.h"
#include "studio/state/studio_providers.h"
#include "studio/state/widget_ref.h"
#include "studio/ui/home/shell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/widgets/glyph_label.h"
#include "studio/ui/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace vorlane {

using namespace shellmetrics;

AccessibilityBanner::AccessibilityBanner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("accessibilityBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(bannerHorizontalPadding, bannerVerticalPadding, bannerHorizontalPadding,
                            bannerVerticalPadding);
    row->setSpacing(0);
    row->addWidget(new GlyphLabel(glyphs::warningAmber, bannerGlyphSize, colors::danger, this));
    row->addSpacing(bannerGap);
    auto *text = new TextLabel(QStringLiteral("Keystrokes are blocked: Vorlane Studio needs Accessibility access "
                                              "(System Settings → Privacy & Security → Accessibility)."),
                               studioFont(bannerTextSize), std::nullopt, this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addSpacing(bannerGap);
    grant_ = makeButton(ButtonKind::filled, QStringLiteral("Grant access"), std::nullopt, this);
    row->addWidget(grant_);

    // The host's answer does not matter: the banner goes once the permission poll reports it granted.
    const WidgetRef ref(this);
    // The channel is read once, during construction, and captured by value. Construction therefore
    // needs a provider scope, and every later click reuses the same channel.
    connect(grant_, &QPushButton::clicked, this, [channel = ref.read(studioEnvironmentProvider).injectorChannel] {
        runDetached(requestAccessibilityAccess(channel), "the accessibility request");
    });
}

void AccessibilityBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A plain QWidget draws no background of its own, so the tint is filled here over the whole
    // rect, under the child widgets.
    painter.fillRect(rect(), argbColor(withOpacity(colors::danger, bannerFillOpacity)));
}

} // namespace vorlane
