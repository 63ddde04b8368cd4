/*
 * Builds and runs the layer editor page. The constructor lays out the app bar over a body holding
 * the canvas and the side panel. Every change (a canvas edit, a slider move, a palette pick, an
 * inspector callback) updates the shared EditorState and then calls build, which redraws
 * everything from that state. The side panel shows the palette when no key is selected; otherwise
 * it shows a KeyEditorPanel tied to the selected key's KeyId. Pushing runs save as a detached
 * coroutine: it confirms before replacing an existing layer, marks saving_, sends the layer, makes
 * it active, then pops the page.
 */
#include "studio/ui/editor/editor_screen.h"

#include "studio/link/link_server.h"
#include "studio/state/detached_task.h"
#include "studio/state/provider_scope.h"
#include "studio/state/studio_providers.h"
#include "studio/ui/editor/editor_canvas.h"
#include "studio/ui/editor/editor_metrics.h"
#include "studio/ui/editor/inspector/key_editor_panel.h"
#include "studio/ui/editor/palette_entry.h"
#include "studio/ui/editor/widget_palette.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/widgets/character_limit_validator.h"
#include "studio/ui/widgets/control_names.h"
#include "studio/ui/widgets/modal_dialog.h"
#include "studio/ui/widgets/page_navigator.h"
#include "studio/ui/widgets/section_header.h"
#include "studio/ui/widgets/slider_value_bubble.h"
#include "studio/ui/widgets/snack_bar.h"
#include "studio/ui/widgets/text_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

namespace vorlane {

using namespace editormetrics;

namespace {

// Ids of new layers start with this prefix, followed by the current milliseconds since the epoch.
// confirmReplace treats any id without it as a built-in preset.
const char *const customPrefix = "custom_";

// The palette's Window colour only shows because autoFillBackground is on; without it the box
// would stay see-through.
QWidget *filledBox(QWidget *parent, QRgb color)
{
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, argbColor(color));
    box->setPalette(palette);
    return box;
}

// The glyph at the end of the name field, at its own size in the field's icon slot.
QIcon nameFieldGlyph(qreal devicePixelRatio)
{
    // The pixmap is allocated in device pixels and then tagged with the ratio, so it still covers
    // nameGlyphBox logical pixels: at ratio 2, a 16-pixel slot becomes a 32×32 pixmap. The
    // transparent fill leaves only the glyph visible.
    QPixmap pixmap(QSize(nameGlyphBox, nameGlyphBox) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, QRectF(0, 0, nameGlyphBox, nameGlyphBox), materialIcon(glyphs::editOutlined), nameGlyphSize,
              argbColor(withOpacity(colors::white, nameGlyphOpacity)));
    return QIcon(pixmap);
}

// These are the only two labels the push button switches between; makeAppBar measures both of them
// to size the button.
QString pushButtonText(bool saving)
{
    return saving ? QStringLiteral("Pushing…") : QStringLiteral("Push to phone");
}

} // namespace

// Members are initialised in declaration order, and initialLayer_ is declared before state_. So
// state_ is built from the already moved-in layer, not from the moved-from parameter.
EditorScreen::EditorScreen(std::optional<LayerDefinition> initialLayer, QWidget *parent)
    : QWidget(parent)
    , initialLayer_(std::move(initialLayer))
    , state_(initialLayer_)
{
    setObjectName(QStringLiteral("editorScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, argbColor(colors::contentBackground));
    setPalette(background);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(makeAppBar());
    auto *body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The canvas is created between the app bar and the side panel. build at the end dereferences
    // pushButton_, both sliders, canvas_ and palette_, so it can only run once all three makers
    // have run.
    canvas_ = new EditorCanvas(state_, this);
    connect(canvas_, &EditorCanvas::edited, this, &EditorScreen::build);
    connect(canvas_, &EditorCanvas::gridFull, this, &EditorScreen::showGridFull);
    body->addWidget(canvas_, 1);
    body->addWidget(makeSidePanel());
    page->addLayout(body, 1);
    // The first build sets the sliders, the canvas and the side panel from the initial state.
    build();
}

QWidget *EditorScreen::makeAppBar()
{
    QWidget *bar = filledBox(this, darkScheme.surface);
    bar->setFixedHeight(appBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(appBarStartInset, 0, 0, 0);
    row->setSpacing(0);

    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("back"));
    setToolTipAndName(back, QStringLiteral("Back"));
    back->setIcon(glyphIcon(materialIcon(glyphs::arrowBack), darkScheme.onSurface));
    back->setIconSize(QSize(backGlyphSize, backGlyphSize));
    back->setFixedSize(backButtonSize, backButtonSize);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] {
        // When the screen is not inside a PageNavigator, the click does nothing.
        if (PageNavigator *navigator = PageNavigator::of(this))
            navigator->pop(this);
    });
    row->addWidget(back);
    row->addSpacing(appBarGap);

    name_ = new QLineEdit(bar);
    name_->setObjectName(QStringLiteral("layerName"));
    name_->setPlaceholderText(QStringLiteral("Layer name"));
    setTitleField(name_);
    name_->setText(initialLayer_ ? QString::fromStdString(initialLayer_->displayName) : QStringLiteral("My Layer"));
    // Moving the cursor to 0 makes a name longer than the field show from its start instead of its
    // end.
    name_->setCursorPosition(0);
    name_->addAction(nameFieldGlyph(devicePixelRatioF()), QLineEdit::TrailingPosition);
    setTextFieldName(name_, QStringLiteral("Layer name"));
    // At most 20 characters can be typed. A longer name the layer came with stays whole: it may shrink but not grow.
    new CharacterLimitValidator(name_, maxNameLength);
    row->addWidget(name_, 1);
    row->addSpacing(appBarGap);

    pushButton_ = makeButton(ButtonKind::text, pushButtonText(false), glyphs::cloudUploadOutlined, bar);
    pushButton_->setObjectName(QStringLiteral("pushToPhone"));
    // As wide as its wider text, so that the name field beside it keeps its place while a push runs.
    int pushWidth = 0;
    // Each label is set in turn and its size hint is read. The loop ends on false, so the button
    // is left showing "Push to phone".
    for (const bool saving : {true, false}) {
        pushButton_->setText(pushButtonText(saving));
        pushWidth = std::max(pushWidth, pushButton_->sizeHint().width());
    }
    pushButton_->setMinimumWidth(pushWidth);
    connect(pushButton_, &QPushButton::clicked, this, &EditorScreen::pushToPhone);
    row->addWidget(pushButton_);
    row->addSpacing(appBarEndGap);
    return bar;
}

QWidget *EditorScreen::makeSidePanel()
{
    QWidget *panel = filledBox(this, colors::sidePanel);
    panel->setObjectName(QStringLiteral("sidePanel"));
    panel->setFixedWidth(sidePanelWidth);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The panel's left edge is a 1-pixel strip of faint white that separates it from the canvas.
    QWidget *border = filledBox(panel, withOpacity(colors::white, sidePanelBorderOpacity));
    border->setFixedWidth(sidePanelBorderWidth);
    row->addWidget(border);

    // panelColumn_ is kept as a member because buildSidePanel later adds the inspector to it,
    // below the palette.
    panelColumn_ = new QVBoxLayout();
    panelColumn_->setContentsMargins(0, 0, 0, 0);
    panelColumn_->setSpacing(0);
    panelColumn_->addWidget(makeGridSection());
    panelColumn_->addWidget(makeDivider(panel));
    palette_ = new WidgetPalette(panel);
    connect(palette_, &WidgetPalette::widgetChosen, this, &EditorScreen::addWidget);
    panelColumn_->addWidget(palette_, 1);
    row->addLayout(panelColumn_, 1);
    return panel;
}

QWidget *EditorScreen::makeGridSection()
{
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(gridSectionPadding, gridSectionPadding, gridSectionPadding, gridSectionBottomPadding);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("Grid"), section), 0, Qt::AlignLeft);
    rowsSlider_ = makeSizeSlider(QStringLiteral("Rows"), QStringLiteral("rowsSlider"), column);
    // A slider move resizes the grid and redraws. build writes the slider values back under signal
    // blockers, so this handler does not fire again.
    connect(rowsSlider_, &QSlider::valueChanged, this, [this](int rows) {
        state_.resize(rows, state_.cols());
        build();
    });
    colsSlider_ = makeSizeSlider(QStringLiteral("Cols"), QStringLiteral("colsSlider"), column);
    connect(colsSlider_, &QSlider::valueChanged, this, [this](int cols) {
        state_.resize(state_.rows(), cols);
        build();
    });
    return section;
}

QSlider *EditorScreen::makeSizeSlider(const QString &label, const QString &name, QVBoxLayout *column)
{
    // The column must already be installed on its section widget, because that widget parents the
    // caption and the slider.
    QWidget *section = column->parentWidget();
    auto *row = new QHBoxLayout();
    row->setSpacing(0);
    auto *caption =
        new TextLabel(label, studioFont(sliderLabelFontSize), withOpacity(colors::white, sliderLabelOpacity), section);
    caption->setFixedWidth(sliderLabelWidth);
    row->addWidget(caption);

    auto *slider = new QSlider(Qt::Horizontal, section);
    slider->setObjectName(name);
    slider->setAccessibleName(label);
    // Single and page steps of 1 mean every arrow or page key changes the grid by exactly one row
    // or column.
    slider->setRange(EditorState::minGridSize, EditorState::maxGridSize);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    setTallSlider(slider);
    new SliderValueBubble(slider, this);
    row->addWidget(slider, 1);
    column->addLayout(row);
    return slider;
}

void EditorScreen::build()
{
    pushButton_->setText(pushButtonText(saving_));
    pushButton_->setEnabled(!saving_);
    {
        // Without the blockers, setValue would emit valueChanged, resize the state and call build
        // again from inside build. The scope releases the blockers before the canvas is rebuilt.
        const QSignalBlocker rowsBlocker(rowsSlider_);
        const QSignalBlocker colsBlocker(colsSlider_);
        rowsSlider_->setValue(state_.rows());
        colsSlider_->setValue(state_.cols());
    }
    canvas_->rebuild();
    buildSidePanel();
}

void EditorScreen::buildSidePanel()
{
    // With no selection the inspector goes and the palette returns. With a selection the palette
    // is hidden and the inspector shown.
    const std::optional<int> selected = state_.selectedIndex();
    if (!selected) {
        dropInspector();
        palette_->show();
        return;
    }
    const SmartKey &key = state_.keys()[*selected];
    const KeyId id = state_.idAt(*selected);
    // The inspector belongs to the selected key and is made again when another key is selected. A key moved on the
    // canvas, or changed by Apply, keeps it with any edits not yet applied.
    if (inspector_ && inspectorKeyId_ == id) {
        // Only the key that Apply builds on is replaced; the panel's draft keeps any edits not yet
        // applied.
        inspector_->setSmartKey(key);
    } else {
        dropInspector();
        // The callbacks capture the key's id rather than its index, because indices shift as keys
        // move or are removed. If indexOf finds no key, Apply does nothing.
        inspector_ = new KeyEditorPanel(
            key,
            [this, id](SmartKey edited) {
                const std::optional<int> index = state_.indexOf(id);
                if (!index)
                    return;
                state_.replace(*index, std::move(edited));
                build();
            },
            [this, id] {
                // Delete removes the key if it is still present, then clears the selection. The
                // rebuild drops this very inspector, and focus then moves to the palette.
                if (const std::optional<int> index = state_.indexOf(id))
                    state_.remove(*index);
                state_.clearSelection();
                build();
                focusPalette();
            },
            [this] {
                state_.clearSelection();
                build();
                focusPalette();
            },
            palette_->parentWidget());
        inspectorKeyId_ = id;
        // Stretch 1 lets the inspector take the column's height while the palette above it is
        // hidden.
        panelColumn_->addWidget(inspector_, 1);
    }
    palette_->hide();
    inspector_->show();
}

void EditorScreen::dropInspector()
{
    if (!inspector_)
        return;
    // The inspector may be the one asking (Delete, close): it goes once its handler has returned.
    inspector_->hide();
    // Taking the widget out of the layout first stops the hidden panel from holding space until
    // its deferred deletion. Nulling the pointer tells buildSidePanel that no inspector exists.
    panelColumn_->removeWidget(inspector_);
    inspector_->deleteLater();
    inspector_ = nullptr;
}

void EditorScreen::addWidget(LayerWidgetType type)
{
    // A full grid still leads to a build, so the screen shows the unchanged state along with the
    // snack bar.
    if (state_.addWidget(type) == Placement::noRoom)
        showGridFull();
    build();
    // The entry that was pressed has gone with the palette: the user goes on with the new widget, naming it.
    if (inspector_)
        inspector_->focusLabel();
}

void EditorScreen::focusPalette()
{
    // The inspector has gone, and the focus with it: it comes to the palette's first entry rather than to whatever
    // follows in the window (the Back arrow, whose Enter would leave the editor).
    KeyboardFocus::giveFocus(palette_->entries().front());
}

void EditorScreen::showGridFull()
{
    SnackBar::showMessage(this, QStringLiteral("Grid is full — remove a key first"));
}

void EditorScreen::pushToPhone()
{
    // save rethrows any failure once its clean-up is done, so that failure reaches runDetached
    // along with this description.
    runDetached(save(), "the push to the phone");
}

QCoro::Task<> EditorScreen::save()
{
    const QString name = name_->text().trimmed();
    // An empty or all-blank name returns without a message. saving_ blocks a second push while one
    // is running, on top of the disabled button.
    if (name.isEmpty() || saving_)
        co_return;
    // Every co_await may outlive the screen; self turns null if the widget is destroyed meanwhile,
    // and each later use of members is checked against it.
    const QPointer<EditorScreen> self(this);
    if (initialLayer_) {
        const bool replace = co_await confirmReplace();
        if (!self || !replace)
            co_return;
    }
    // Setting saving_ and rebuilding disables the button and shows "Pushing…" for the whole
    // network exchange.
    saving_ = true;
    build();

    // An existing layer keeps its id, so the phone replaces it in place. A new layer gets a fresh
    // id from the prefix and the current time in milliseconds.
    const std::string id = initialLayer_ ? initialLayer_->id
                                         : customPrefix + std::to_string(QDateTime::currentMSecsSinceEpoch());
    // The whole working list goes, keys that packing leaves off the canvas included.
    const LayerDefinition layer{
        .schemaVersion = 2,
        .id = id,
        .displayName = name.toStdString(),
        .columns = state_.cols(),
        .rows = state_.rows(),
        .keys = state_.keys(),
    };
    // The exception is stored rather than left to escape, so saving_ is reset and the screen
    // rebuilt whether the push succeeded or failed. It is thrown again afterwards.
    std::exception_ptr failure;
    try {
        // The link server is read from the provider container this widget belongs to.
        const std::shared_ptr<LinkServer> server = ProviderScope::containerOf(this).read(linkServerProvider);
        co_await server->putLayer(layer);
        // Sent only once the phone holds the layer, so that every push also makes it the active layer.
        co_await server->setActiveLayer(QString::fromStdString(id));
        if (self) {
            if (PageNavigator *navigator = PageNavigator::of(this))
                navigator->pop(this);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        saving_ = false;
        build();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> EditorScreen::confirmReplace()
{
    // Any id without the custom prefix counts as a built-in preset, which gets the wording about
    // reverting from the layer list.
    const bool preset = !initialLayer_->id.starts_with(customPrefix);
    const QString name = QString::fromStdString(initialLayer_->displayName);
    auto *dialog = new ModalDialog(this);
    dialog->setObjectName(QStringLiteral("replaceDialog"));
    dialog->setTitle(preset ? QStringLiteral("Replace preset on phone?") : QStringLiteral("Replace layer on phone?"));
    auto *text = new QLabel(preset ? QStringLiteral("This overwrites the built-in \"%1\" preset on the phone with your "
                                                    "changes. You can revert to the original anytime from the layer "
                                                    "list.")
                                         .arg(name)
                                   : QStringLiteral("This replaces \"%1\" on the phone with your changes.").arg(name));
    // Plain text makes a layer name containing markup characters such as < or & show literally.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The width bounds make the wrapped question settle between 280 and 400 logical pixels,
    // whatever the name's length.
    text->setMinimumWidth(replaceTextMinWidth);
    text->setMaximumWidth(replaceTextMaxWidth);
    dialog->setContent(text);
    connect(dialog->addAction(ButtonKind::text, QStringLiteral("Cancel")), &QPushButton::clicked, dialog,
            &ModalDialog::reject);
    connect(dialog->addAction(ButtonKind::filled, QStringLiteral("Replace")), &QPushButton::clicked, dialog,
            &ModalDialog::accept);

    // Only "Replace" answers yes; Cancel, Escape, a press outside or the dialog going away answer no.
    co_return co_await dialog->ask() == ModalDialog::Accepted;
}

} // namespace vorlane
