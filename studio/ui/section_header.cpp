/*
 * Builds a side-panel section heading: the text upper-cased in plain text, the studio font at the
 * class's size and spacing, white at the class's opacity, and a bottom margin as the gap.
 */
#include "studio/ui/section_header.h"

#include "studio/ui/studio_colors.h"
#include "studio/ui/theme.h"

namespace vorlane {

SectionHeader::SectionHeader(const QString &text, QWidget *parent)
    : QLabel(text.toUpper(), parent)
{
    // Plain text, so a heading holding markup characters shows them as written.
    setTextFormat(Qt::PlainText);
    setFont(studioFont(fontSize, QFont::DemiBold, letterSpacing));
    QPalette textPalette = palette();
    textPalette.setColor(QPalette::WindowText, argbColor(withOpacity(colors::white, opacity)));
    setPalette(textPalette);
    setContentsMargins(0, 0, 0, gapBelow);
}

} // namespace vorlane
