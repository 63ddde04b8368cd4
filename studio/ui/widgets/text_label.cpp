/*
 * A QLabel set up with a given font and, when one is given, a colour of its own written into its
 * palette.
 */
#include "studio/ui/widgets/text_label.h"

#include "studio/ui/look/studio_colors.h"

namespace vorlane {

TextLabel::TextLabel(const QString &text, const QFont &font, std::optional<QRgb> color, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(font);
    if (color)
        setColor(*color);
}

// Only WindowText changes; the rest of the label's palette is kept.
void TextLabel::setColor(QRgb color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, argbColor(color));
    setPalette(palette);
}

} // namespace vorlane
