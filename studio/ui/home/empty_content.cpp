/*
 * Centres a faded grid glyph, a title and a smaller hint in one column, each aligned to the
 * horizontal centre. Each piece is white at its own opacity from shellmetrics. Equal stretches
 * above and below hold the group in the middle of whatever height the main area gives.
 */
#include "studio/ui/home/empty_content.h"

#include "studio/ui/home/shell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/widgets/glyph_label.h"
#include "studio/ui/widgets/text_label.h"

#include <QVBoxLayout>

namespace vorlane {

using namespace shellmetrics;

EmptyContent::EmptyContent(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyContent"));
    auto *column = new QVBoxLayout(this);
    // With zero spacing, only the named gaps below the glyph and below the title separate the
    // three pieces.
    column->setSpacing(0);
    // Matching stretch factors of 1 here and at the end split the spare height evenly; without
    // either one, the group would sit against an edge.
    column->addStretch(1);
    column->addWidget(new GlyphLabel(glyphs::gridView, placeholderGlyphSize,
                                     withOpacity(colors::white, placeholderGlyphOpacity), this),
                      0, Qt::AlignHCenter);
    column->addSpacing(placeholderGapBelowGlyph);
    column->addWidget(new TextLabel(QStringLiteral("Select a layer from the sidebar"), studioFont(TextRole::bodyMedium),
                                    withOpacity(colors::white, placeholderTitleOpacity), this),
                      0, Qt::AlignHCenter);
    column->addSpacing(placeholderGapBelowTitle);
    column->addWidget(new TextLabel(QStringLiteral("or create a new one with the button below the list."),
                                    studioFont(placeholderHintSize), withOpacity(colors::white, placeholderHintOpacity),
                                    this),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace vorlane
