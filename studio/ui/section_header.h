#pragma once

#include "studio/ui/text_label.h"

namespace vorlane {

// The small upper-case heading of a side-panel section ("GRID", "ADD WIDGET"), with its gap below.
class SectionHeader : public TextLabel {
    Q_OBJECT

public:
    static constexpr qreal fontSize = 11;
    static constexpr qreal letterSpacing = 1.2;
    static constexpr double opacity = 0.45;
    static constexpr int gapBelow = 12;

    // Shows text upper-cased.
    explicit SectionHeader(const QString &text, QWidget *parent = nullptr);
};

} // namespace vorlane
