#pragma once

#include "studio/ui/text_label.h"

namespace vorlane {

// The small caption over a group of controls inside a side-panel section ("BACKGROUND", "MODIFIERS"): upper
// case, a size smaller than the section's own header, with its gap below.
class SubHeader : public TextLabel {
    Q_OBJECT

public:
    static constexpr qreal fontSize = 10;
    static constexpr qreal letterSpacing = 1.1;
    static constexpr double opacity = 0.45;
    static constexpr int gapBelow = 6;

    // Shows text upper-cased.
    explicit SubHeader(const QString &text, QWidget *parent = nullptr);
};

} // namespace vorlane
