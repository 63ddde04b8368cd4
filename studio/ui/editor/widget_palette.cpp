/*
 * Builds the editor's widget palette as a borderless scroll area that scrolls only vertically. Its
 * content column holds a header, then one PaletteEntry for each type in widgetTypesInOrder, then a
 * word-wrapped tip, then a stretch. Each entry's chosen signal is passed on as widgetChosen, so a
 * click on any entry reaches the palette's listeners carrying that entry's type. entries_ keeps
 * the entries in the same order as the column.
 */
#include "studio/ui/editor/widget_palette.h"

#include "studio/ui/editor/editor_metrics.h"
#include "studio/ui/editor/palette_entry.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/models/widget_type_description.h"
#include "studio/ui/widgets/section_header.h"
#include "studio/ui/widgets/text_label.h"

#include <QVBoxLayout>

namespace vorlane {

using namespace editormetrics;

WidgetPalette::WidgetPalette(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("widgetPalette"));
    setFocusPolicy(Qt::NoFocus); // no stop of its own: the keyboard goes to the entries
    setFrameShape(QFrame::NoFrame);
    // The content is sized to the viewport, so the entries and the wrapped tip take the panel's
    // width; with the horizontal bar off, only vertical scrolling remains.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSeeThrough(this); // on the side panel's colour

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(palettePadding, palettePadding, palettePadding, palettePadding);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("Add widget"), content));
    // Every entry, the last one included, is followed by paletteEntrySpacing, so the gap above the
    // tip is paletteEntrySpacing plus paletteTipGap.
    for (const LayerWidgetType type : widgetTypesInOrder) {
        const WidgetTypeDescription described = widgetTypeDescription(type);
        auto *entry = new PaletteEntry(QString::fromUtf8(described.name),
                                       materialIcon(described.glyph, described.mirrored), type, content);
        // A signal-to-signal connection: no slot of the palette stands between the entry's click
        // and widgetChosen.
        connect(entry, &PaletteEntry::chosen, this, &WidgetPalette::widgetChosen);
        entries_.push_back(entry);
        column->addWidget(entry);
        column->addSpacing(paletteEntrySpacing);
    }
    column->addSpacing(paletteTipGap);
    auto *tip = new TextLabel(
        QStringLiteral("Tip: drag widgets onto the canvas, drag cells to reorder, tap a cell to edit it here."),
        studioFont(paletteTipFontSize), withOpacity(colors::white, paletteTipOpacity), content);
    tip->setWordWrap(true);
    column->addWidget(tip);
    // The stretch takes any spare height below the tip, so on a tall panel the column stays at the
    // top.
    column->addStretch(1);
    setWidget(content);
}

} // namespace vorlane
