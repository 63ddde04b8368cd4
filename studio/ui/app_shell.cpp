/*
 * Shows the link label and the layer list, rebuilding both labels from watched providers. The
 * constructor lays out the two labels and queues the first layer refresh for a later turn. It also
 * listens for a phone linking or unlinking so the layers refresh again. It then runs the first
 * build, which subscribes to the link, layer and accessibility providers.
 */
#include "studio/ui/app_shell.h"

#include "studio/state/detached_task.h"
#include "studio/state/microtask.h"
#include "studio/state/studio_providers.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

namespace vorlane {

AppShell::AppShell(QWidget *parent)
    : QWidget(parent)
    , ref_(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    linkLabel_ = new QLabel(this);
    layersLabel_ = new QLabel(this);
    layersLabel_->setWordWrap(true);
    layout->addWidget(linkLabel_);
    layout->addWidget(layersLabel_, 1, Qt::AlignTop);

    // Only queued here, so the refresh runs after construction and after the first build.
    initState();
    // The first use of the link state creates the link controller, which starts the phone link.
    ref_.listen(connectionProvider, [this](const std::optional<QString> &previous, const std::optional<QString> &next) {
        // A phone has just linked, or the link is gone; a change of label alone changes nothing.
        if (!previous || !next)
            refresh();
    });
    // This first call makes the watches, and every later rebuild depends on them; without it no
    // change would reach the labels.
    build();
}

void AppShell::initState()
{
    scheduleMicrotask(this, [this] { refresh(); });
}

void AppShell::refresh()
{
    // The refresh task runs detached. Its outcome reaches the labels only through the watched
    // layer provider.
    runDetached(ref_.read(layersProvider.notifier).refresh(), "the layer list's refresh");
}

void AppShell::build()
{
    const std::optional<QString> &peer = ref_.watch(connectionProvider);
    const auto &layers = ref_.watch(layersProvider);
    // Watched only so that a permission change triggers a rebuild; its value is not shown.
    ref_.watch(accessibilityTrustedProvider);

    linkLabel_->setText(peer ? *peer : QStringLiteral("No phone linked"));
    if (layers.isLoading()) {
        layersLabel_->setText(QStringLiteral("Loading layers…"));
    } else if (layers.hasError()) {
        layersLabel_->setText(layers.errorText());
    } else {
        QStringList names;
        for (const LayerSummary &layer : layers.value())
            names << layer.displayName;
        layersLabel_->setText(names.isEmpty() ? QStringLiteral("No layers") : names.join(QLatin1Char('\n')));
    }
}

QString AppShell::linkText() const
{
    return linkLabel_->text();
}

QString AppShell::layersText() const
{
    return layersLabel_->text();
}

} // namespace vorlane
