#include "studio/ui/editor/widget_palette.h"

#include "studio/ui/editor/palette_entry.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/widgets/section_header.h"
#include "studio/ui/widgets/text_label.h"

#include <QVBoxLayout>

#include <cstdint>

namespace vorlane {

namespace {

struct EntrySpec {
    const char *label;
    std::int64_t glyph;
    bool mirrored; // flipped in right-to-left text
    LayerWidgetType type;
};

constexpr EntrySpec entrySpecs[] = {
    {"Key", 0xE1AE, false, LayerWidgetType::key},
    {"Slider", 0xE37F, false, LayerWidgetType::slider},
    {"Jog dial", 0xE503, false, LayerWidgetType::jogDial},
    {"D-Pad", 0xF0BD, false, LayerWidgetType::dpad},
    {"Toggle", 0xE66C, false, LayerWidgetType::toggle},
    {"Label", 0xE364, true, LayerWidgetType::label},
    {"Trackpad", 0xF1F1, false, LayerWidgetType::trackpad},
};

} // namespace

WidgetPalette::WidgetPalette(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("widgetPalette"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSeeThrough(this); // on the side panel's colour

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    column->addWidget(new SectionHeader(QStringLiteral("Add widget"), content));
    for (const EntrySpec &spec : entrySpecs) {
        auto *entry =
            new PaletteEntry(QString::fromUtf8(spec.label), materialIcon(spec.glyph, spec.mirrored), spec.type, content);
        connect(entry, &PaletteEntry::chosen, this, &WidgetPalette::widgetChosen);
        entries_.push_back(entry);
        column->addWidget(entry);
        column->addSpacing(entrySpacing);
    }
    column->addSpacing(tipGap);
    auto *tip = new TextLabel(
        QStringLiteral("Tip: drag widgets onto the canvas, drag cells to reorder, tap a cell to edit it here."),
        studioFont(tipFontSize), withOpacity(colors::white, tipOpacity), content);
    tip->setWordWrap(true);
    column->addWidget(tip);
    column->addStretch(1);
    setWidget(content);
}

} // namespace vorlane
