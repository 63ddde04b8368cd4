#pragma once

#include "domain/layers/layer_definition.h"

#include <QWidget>

#include <optional>

namespace vorlane {

// The full-window editor of one layer, opened as a page over the shell (PageNavigator): a working copy of the layer
// on a drag-and-drop grid, pushed to the phone by "Push to phone". The page pops itself after a successful push;
// leaving it any other way drops the edits. (A stand-in until the editor is built.)
class EditorScreen : public QWidget {
    Q_OBJECT

public:
    // initialLayer: the layer as fetched from the phone, or none for a new layer.
    explicit EditorScreen(std::optional<LayerDefinition> initialLayer = std::nullopt, QWidget *parent = nullptr);

    const std::optional<LayerDefinition> &initialLayer() const { return initialLayer_; }

private:
    std::optional<LayerDefinition> initialLayer_;
};

} // namespace vorlane
