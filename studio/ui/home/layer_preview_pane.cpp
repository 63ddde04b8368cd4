#include "studio/ui/home/layer_preview_pane.h"

#include "studio/link/link_server.h"
#include "studio/state/detached_task.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/cells/grid_preview.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/models/layer_kind.h"
#include "studio/ui/widgets/circular_progress_indicator.h"
#include "studio/ui/widgets/elided_label.h"
#include "studio/ui/widgets/glyph_label.h"
#include "studio/ui/widgets/modal_dialog.h"
#include "studio/ui/widgets/text_label.h"
#include "studio/ui/widgets/wrapping_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace vorlane {

namespace {

// The header.
constexpr int headerLeft = 24;
constexpr int headerTop = 20;
constexpr int headerRight = 24;
constexpr int headerBottom = 16;
constexpr int nameGap = 4;      // between the name and the kind line
constexpr int buttonsGap = 16;  // between the name column and the buttons
constexpr int buttonSpacing = 8;
constexpr double kindOpacity = 0.55;
constexpr int editGlyphSize = 18;
constexpr int actionGlyphSize = 16;
// The least width the name and the kind line keep beside the actions' labels; with less room the actions show
// their glyphs alone.
constexpr int leastTitleWidth = 120;

// The error body.
constexpr int errorGlyphSize = 24; // the theme's default icon size
constexpr double errorGlyphOpacity = 0.4;
constexpr int errorTextGap = 12;
constexpr double errorTextOpacity = 0.6;
constexpr int retryGap = 16;
constexpr int retryGlyphSize = 18;

// The layer's name: the theme's large title at weight 600.
QFont nameFont()
{
    QFont font = studioFont(TextRole::titleLarge);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Waits for a layer action and then runs what follows it. A failed action ends here, with what follows left
// undone, and its error goes on to whoever runs this task.
template<typename T>
QCoro::Task<> thenRun(QCoro::Task<T> action, std::function<void()> next)
{
    co_await std::move(action);
    if (next)
        next();
}

} // namespace

LayerPreviewPane::LayerPreviewPane(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                                   std::function<void()> onRefresh, std::function<void()> onCleared, QWidget *parent)
    : QWidget(parent)
    , ref_(this)
    , layer_(std::move(layer))
    , reloadToken_(reloadToken)
    , onEdit_(std::move(onEdit))
    , onRefresh_(std::move(onRefresh))
    , onCleared_(std::move(onCleared))
    , name_(new ElidedLabel(nameFont(), darkScheme.onSurface, this))
    , kind_(new WrappingLabel(QString(), studioFont(TextRole::bodySmall), withOpacity(colors::white, kindOpacity),
                              this))
    , body_(new QStackedWidget(this))
    , waiting_(new QWidget(body_))
    , failure_(new QWidget(body_))
    , errorText_(new TextLabel(QString(), studioFont(TextRole::bodyMedium),
                               withOpacity(colors::white, errorTextOpacity), failure_))
    , grid_(new GridPreview(body_))
{
    // The header: the name (cut with an ellipsis) over the kind line (wrapped), then the actions.
    name_->setObjectName(QStringLiteral("layerName"));
    kind_->setObjectName(QStringLiteral("layerKind"));

    // Centred in the header's height by stretches rather than by alignment, which would hold the column to the
    // height of a kind line on one line.
    auto *titles = new QVBoxLayout();
    titles->setSpacing(0);
    titles->addStretch(1);
    titles->addWidget(name_);
    titles->addSpacing(nameGap);
    titles->addWidget(kind_);
    titles->addStretch(1);

    auto *header = new QHBoxLayout();
    header->setContentsMargins(headerLeft, headerTop, headerRight, headerBottom);
    header->setSpacing(0);
    header->addLayout(titles, 1);
    header->addSpacing(buttonsGap);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(buttonSpacing);
    editButton_ = makeButton(ButtonKind::filled, QStringLiteral("Edit"), glyphs::editOutlined, this, editGlyphSize);
    connect(editButton_, &QPushButton::clicked, this, [this] {
        if (onEdit_)
            onEdit_();
    });
    buttons->addWidget(editButton_);
    duplicateButton_ = addActionButton(buttons, glyphs::contentCopyOutlined, false, QStringLiteral("Duplicate"),
                                       QStringLiteral("Duplicate as custom"), false, &LayerPreviewPane::duplicate);
    setActiveButton_ = addActionButton(buttons, glyphs::playCircleOutline, false, QStringLiteral("Set active"),
                                       QStringLiteral("Set active on phone"), false, &LayerPreviewPane::setActive);
    showButton_ = addActionButton(buttons, glyphs::visibilityOffOutlined, false, QStringLiteral("Show"),
                                  QStringLiteral("Show on phone"), false, &LayerPreviewPane::showOnPhone);
    hideButton_ = addActionButton(buttons, glyphs::visibilityOutlined, false, QStringLiteral("Hide"),
                                  QStringLiteral("Hide on phone"), false, &LayerPreviewPane::hideOnPhone);
    revertButton_ = addActionButton(buttons, glyphs::undo, true, QStringLiteral("Revert"),
                                    QStringLiteral("Revert to default"), true, &LayerPreviewPane::confirmDelete);
    deleteButton_ = addActionButton(buttons, glyphs::deleteOutline, false, QStringLiteral("Delete"),
                                    QStringLiteral("Delete"), true, &LayerPreviewPane::confirmDelete);
    header->addLayout(buttons);
    header->setAlignment(buttons, Qt::AlignVCenter);

    // The body: waiting for the first result, the error with "Retry", or the grid.
    auto *waitingLayout = new QVBoxLayout(waiting_);
    waitingLayout->addWidget(new CircularProgressIndicator(waiting_), 0, Qt::AlignCenter);

    auto *glyph =
        new GlyphLabel(glyphs::errorOutline, errorGlyphSize, withOpacity(colors::white, errorGlyphOpacity), failure_);
    errorText_->setObjectName(QStringLiteral("errorText"));
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    QPushButton *retry = makeButton(ButtonKind::outlined, QStringLiteral("Retry"), glyphs::refresh, failure_,
                                    retryGlyphSize);
    connect(retry, &QPushButton::clicked, this, &LayerPreviewPane::load);
    auto *failureLayout = new QVBoxLayout(failure_);
    failureLayout->setSpacing(0);
    failureLayout->addStretch(1);
    failureLayout->addWidget(glyph, 0, Qt::AlignHCenter);
    failureLayout->addSpacing(errorTextGap);
    failureLayout->addWidget(errorText_);
    failureLayout->addSpacing(retryGap);
    failureLayout->addWidget(retry, 0, Qt::AlignHCenter);
    failureLayout->addStretch(1);

    grid_->setObjectName(QStringLiteral("gridPreview"));
    body_->addWidget(waiting_);
    body_->addWidget(failure_);
    body_->addWidget(grid_);
    body_->setCurrentWidget(waiting_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(makeDivider(this));
    layout->addWidget(body_, 1);

    build();
    load();
}

QPushButton *LayerPreviewPane::addActionButton(QBoxLayout *row, std::int64_t glyph, bool mirrored,
                                               const QString &label, const QString &tooltip, bool destructive,
                                               void (LayerPreviewPane::*pressed)())
{
    QPushButton *button = makeButton(ButtonKind::outlined, label, std::nullopt, this);
    const QRgb content = destructive ? colors::danger : plainButtonContent;
    button->setIcon(glyphIcon(materialIcon(glyph, mirrored), content));
    button->setIconSize(QSize(actionGlyphSize, actionGlyphSize));
    button->setToolTip(tooltip);
    button->setAccessibleName(label);
    if (destructive)
        setDestructive(button);
    connect(button, &QPushButton::clicked, this, pressed);
    row->addWidget(button);
    ActionButton action{button, label, 0};
    styleAction(action, true);
    action.fullWidth = button->sizeHint().width();
    actions_.push_back(action);
    return button;
}

void LayerPreviewPane::styleAction(const ActionButton &action, bool labelled)
{
    // Without its label the button is a round one around its glyph.
    setButtonShape(action.button, labelled ? ButtonShape::regular : ButtonShape::round);
    action.button->setText(labelled ? action.label : QString());
}

void LayerPreviewPane::setConfiguration(LayerSummary layer, int reloadToken, std::function<void()> onEdit,
                                        std::function<void()> onRefresh, std::function<void()> onCleared)
{
    const bool refetch = layer.id != layer_.id || reloadToken != reloadToken_;
    layer_ = std::move(layer);
    reloadToken_ = reloadToken;
    onEdit_ = std::move(onEdit);
    onRefresh_ = std::move(onRefresh);
    onCleared_ = std::move(onCleared);
    build();
    if (refetch)
        load();
}

void LayerPreviewPane::build()
{
    name_->setText(layer_.displayName);
    kind_->setText(layerKindLabel(layer_)
                   + (layer_.hidden ? QStringLiteral(" \u00B7 hidden on phone") : QString()));
    // Of the buttons that take turns, the ones of the layer's flag and kind.
    const QPushButton *toggle = actionButton(Action::showOrHide);
    const QPushButton *destructive = actionButton(Action::revertOrDelete);
    for (QPushButton *button : {showButton_, hideButton_, revertButton_, deleteButton_})
        button->setVisible(button == toggle || button == destructive);
    fitActions();
}

QPushButton *LayerPreviewPane::actionButton(Action action) const
{
    switch (action) {
    case Action::edit:
        return editButton_;
    case Action::duplicate:
        return duplicateButton_;
    case Action::setActive:
        return setActiveButton_;
    case Action::showOrHide:
        return layer_.hidden ? showButton_ : hideButton_;
    case Action::revertOrDelete:
        switch (layerKind(layer_)) {
        case LayerKind::modifiedPreset:
            return revertButton_;
        case LayerKind::custom:
            return deleteButton_;
        case LayerKind::preset:
            return nullptr;
        }
    }
    return nullptr;
}

std::optional<LayerPreviewPane::Action> LayerPreviewPane::focusedAction() const
{
    const QWidget *focused = window()->focusWidget();
    if (!focused)
        return std::nullopt;
    for (Action action : {Action::edit, Action::duplicate, Action::setActive, Action::showOrHide,
                          Action::revertOrDelete}) {
        if (focused == actionButton(action))
            return action;
    }
    return std::nullopt;
}

void LayerPreviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitActions();
}

void LayerPreviewPane::fitActions()
{
    int needed = editButton_->sizeHint().width();
    for (const ActionButton &action : actions_) {
        if (!action.button->isHidden())
            needed += buttonSpacing + action.fullWidth;
    }
    const bool labelled = headerLeft + leastTitleWidth + buttonsGap + needed + headerRight <= width();
    if (labelled == actionsLabelled_)
        return;
    actionsLabelled_ = labelled;
    for (const ActionButton &action : actions_)
        styleAction(action, labelled);
}

void LayerPreviewPane::load()
{
    fetch(++fetches_, layer_.id);
}

QCoro::Task<> LayerPreviewPane::fetch(quint64 request, QString id)
{
    const QPointer<LayerPreviewPane> self(this);
    // The frame holds the server, so that the request may finish after the pane and the container are gone.
    const std::shared_ptr<LinkServer> server = ref_.read(linkServerProvider);
    AsyncValue<LayerDefinition> result;
    try {
        auto layer = server->getLayer(std::move(id));
        result = AsyncValue<LayerDefinition>::fromData(co_await std::move(layer));
    } catch (...) {
        result = AsyncValue<LayerDefinition>::fromError(std::current_exception());
    }
    if (self && request == fetches_)
        showResult(result);
}

void LayerPreviewPane::showResult(const AsyncValue<LayerDefinition> &result)
{
    if (result.hasError()) {
        errorText_->setText(result.errorText());
        body_->setCurrentWidget(failure_);
    } else {
        grid_->setDefinition(result.value());
        body_->setCurrentWidget(grid_);
    }
}

LayersController &LayerPreviewPane::layers() const
{
    return ref_.read(layersProvider.notifier);
}

void LayerPreviewPane::duplicate()
{
    runDetached(thenRun(layers().duplicateAsCustom(layer_.id), onRefresh_), "duplicating a layer");
}

void LayerPreviewPane::setActive()
{
    runDetached(thenRun(layers().setActive(layer_.id), {}), "setting the active layer");
}

void LayerPreviewPane::showOnPhone()
{
    runDetached(thenRun(layers().setHidden(layer_.id, false), onRefresh_), "showing a layer");
}

void LayerPreviewPane::hideOnPhone()
{
    runDetached(thenRun(layers().setHidden(layer_.id, true), onRefresh_), "hiding a layer");
}

void LayerPreviewPane::confirmDelete()
{
    const bool revert = layerKind(layer_) == LayerKind::modifiedPreset;
    const QString quoted = QLatin1Char('"') + layer_.displayName + QLatin1Char('"');

    // The question belongs to the window, not to this pane: a refresh (say, the answer to an earlier "Show")
    // may replace the pane while the question is open, and the question stays until it is answered.
    auto *dialog = new ModalDialog(window());
    dialog->setTitle(revert ? QStringLiteral("Revert ") + quoted + QStringLiteral(" to default?")
                            : QStringLiteral("Delete ") + quoted + QStringLiteral("?"));
    auto *message = new TextLabel(revert ? QStringLiteral("Your modifications are removed; the preset returns to "
                                                          "its default layout.")
                                         : QStringLiteral("This removes the layer from the phone."),
                                  studioFont(TextRole::bodyMedium), darkScheme.onSurfaceVariant);
    message->setTextFormat(Qt::PlainText);
    dialog->setContent(message);
    connect(dialog->addAction(ButtonKind::text, QStringLiteral("Cancel")), &QPushButton::clicked, dialog,
            &ModalDialog::reject);
    connect(dialog->addAction(ButtonKind::filled, revert ? QStringLiteral("Revert") : QStringLiteral("Delete")),
            &QPushButton::clicked, dialog, &ModalDialog::accept);
    // Only the confirming button goes on; Cancel, Escape and a press outside end the dialog with nothing sent.
    // The answer takes what it needs along, so that it never reaches back into a pane that may be gone by then;
    // it is dropped if the window went first.
    QCoro::connect(dialog->ask(), window(),
                   [layers = layers().shared_from_this(), id = layer_.id,
                    onCleared = onCleared_](std::optional<int> answer) {
                       if (answer == ModalDialog::Accepted)
                           runDetached(thenRun(layers->deleteLayer(id), onCleared), "deleting a layer");
                   });
}

} // namespace vorlane
