#include "studio/ui/sub_header.h"

#include "studio/ui/studio_colors.h"
#include "studio/ui/theme.h"

namespace vorlane {

namespace {

constexpr qreal fontSize = 10;
constexpr qreal letterSpacing = 1.1;
constexpr double textOpacity = 0.45;
constexpr int gapBelow = 6;

} // namespace

SubHeader::SubHeader(const QString &text, QWidget *parent)
    : QLabel(text.toUpper(), parent)
{
    setTextFormat(Qt::PlainText);
    setFont(studioFont(fontSize, QFont::DemiBold, letterSpacing));
    QPalette quiet = palette();
    quiet.setColor(QPalette::WindowText, argbColor(withOpacity(colors::white, textOpacity)));
    setPalette(quiet);
    setContentsMargins(0, 0, 0, gapBelow);
}

} // namespace vorlane
