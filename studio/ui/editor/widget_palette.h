#pragma once

#include "domain/layers/layer_widget_type.h"

#include <QScrollArea>

#include <vector>

namespace vorlane {

class PaletteEntry;

// The editor's side panel while no key is selected: the "Add widget" header, one entry per widget type (click to
// add, drag onto the canvas), and a tip, in a column that scrolls when the panel is short.
class WidgetPalette : public QScrollArea {
    Q_OBJECT

public:
    explicit WidgetPalette(QWidget *parent = nullptr);

    const std::vector<PaletteEntry *> &entries() const { return entries_; }

signals:
    // An entry was clicked.
    void widgetChosen(LayerWidgetType type);

private:
    std::vector<PaletteEntry *> entries_;
};

} // namespace vorlane
