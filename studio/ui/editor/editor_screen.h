#pragma once

#include "domain/layers/layer_definition.h"
#include "studio/ui/models/editor_state.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace vorlane {

class EditorCanvas;
class KeyEditorPanel;
class WidgetPalette;

// The full-window editor of one layer, opened as a page over the shell (PageNavigator): a working copy of the layer
// (name, grid size, keys) on a drag-and-drop grid, with the grid size, the widget palette or the inspector of the
// selected key beside it. "Push to phone" stores the layer on the phone and makes it the active layer; the page then
// pops itself. Leaving it any other way drops the edits, and nothing reaches the phone before the push.
class EditorScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxNameLength = 20; // in characters as the user sees them

    // initialLayer: the layer as fetched from the phone, or none for a new layer.
    explicit EditorScreen(std::optional<LayerDefinition> initialLayer = std::nullopt, QWidget *parent = nullptr);

    const std::optional<LayerDefinition> &initialLayer() const { return initialLayer_; }
    const EditorState &state() const { return state_; }
    bool isSaving() const { return saving_; }

private:
    QWidget *makeAppBar();
    QWidget *makeSidePanel();
    QWidget *makeGridSection();
    QSlider *makeSizeSlider(const QString &label, const QString &name, QVBoxLayout *column);

    // Shows the state: the push button, the sliders, the canvas and the side panel.
    void build();
    void buildSidePanel();
    void dropInspector();
    void addWidget(LayerWidgetType type);
    void focusPalette();
    void showGridFull();

    void pushToPhone();
    QCoro::Task<> save();
    QCoro::Task<bool> confirmReplace();

    std::optional<LayerDefinition> initialLayer_;
    EditorState state_;
    bool saving_ = false;

    QLineEdit *name_ = nullptr;
    QPushButton *pushButton_ = nullptr;
    QSlider *rowsSlider_ = nullptr;
    QSlider *colsSlider_ = nullptr;
    EditorCanvas *canvas_ = nullptr;
    QVBoxLayout *panelColumn_ = nullptr;
    WidgetPalette *palette_ = nullptr;
    // The inspector is made for one selected key, named by its identity; Apply keeps it.
    KeyEditorPanel *inspector_ = nullptr;
    KeyId inspectorKeyId_ = 0;
};

} // namespace vorlane
