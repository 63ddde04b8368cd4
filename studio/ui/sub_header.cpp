/*
 * Builds a group caption by handing TextLabel the upper-cased text, the studio font and a
 * translucent white, then adds the gap as a bottom margin.
 */
#include "studio/ui/sub_header.h"

#include "studio/ui/studio_colors.h"
#include "studio/ui/theme.h"

namespace vorlane {

SubHeader::SubHeader(const QString &text, QWidget *parent)
    : TextLabel(text.toUpper(), studioFont(fontSize, QFont::DemiBold, letterSpacing),
                withOpacity(colors::white, opacity), parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, gapBelow);
}

} // namespace vorlane
