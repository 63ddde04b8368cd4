/*
 * Shows the layer's display name in the large title font and an Edit button. setConfiguration
 * replaces the stored layer, reload token and callbacks in place, keeping the widgets built by the
 * constructor.
 */
#include "studio/ui/layer_preview.h"

#include "studio/ui/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlane {

LayerPreviewPane::LayerPreviewPane(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                                   std::function<void()> onRefresh, std::function<void()> onCleared, QWidget *parent)
    : QWidget(parent)
    , layer_(std::move(layer))
    , reloadToken_(reloadToken)
    , onEdit_(std::move(onEdit))
    , onRefresh_(std::move(onRefresh))
    , onCleared_(std::move(onCleared))
{
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(layer_.displayName, this);
    name->setFont(studioFont(TextRole::titleLarge));
    layout->addWidget(name);
    // This code point is the same as glyphs::editOutlined.
    QPushButton *edit = makeButton(ButtonKind::filled, QStringLiteral("Edit"), 0xF00D, this);
    // The call goes through onEdit_, so a callback replaced by setConfiguration is the one a later
    // click runs.
    connect(edit, &QPushButton::clicked, this, [this] { onEdit_(); });
    layout->addWidget(edit, 0, Qt::AlignLeft);
    layout->addStretch();
}

// onRefresh and onCleared are only stored here and in the constructor; no widget of this pane
// calls them.
void LayerPreviewPane::setConfiguration(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                                        std::function<void()> onRefresh, std::function<void()> onCleared)
{
    layer_ = std::move(layer);
    reloadToken_ = reloadToken;
    onEdit_ = std::move(onEdit);
    onRefresh_ = std::move(onRefresh);
    onCleared_ = std::move(onCleared);
}

} // namespace vorlane
