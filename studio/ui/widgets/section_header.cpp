/*
 * Builds a heading label from its level's style: the text upper-cased, a demibold font with that
 * level's size and letter spacing, white at the fixed opacity, and the level's gap as a bottom
 * contents margin.
 */
#include "studio/ui/widgets/section_header.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"

namespace vorlane {

namespace {

const SectionHeader::Style &styleOf(SectionHeader::Level level)
{
    return level == SectionHeader::Level::group ? SectionHeader::groupStyle : SectionHeader::sectionStyle;
}

} // namespace

SectionHeader::SectionHeader(const QString &text, QWidget *parent, Level level)
    : TextLabel(text.toUpper(),
                studioFont(styleOf(level).fontSize, QFont::DemiBold, styleOf(level).letterSpacing),
                withOpacity(colors::white, opacity), parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, styleOf(level).gapBelow);
}

} // namespace vorlane
