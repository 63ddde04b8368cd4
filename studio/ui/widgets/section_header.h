#pragma once

#include "studio/ui/widgets/text_label.h"

namespace vorlane {

// The small upper-case heading of a side panel, with its gap below: the heading of a section ("GRID", "ADD
// WIDGET"), or the smaller caption over a group of controls inside one ("BACKGROUND", "MODIFIERS").
class SectionHeader : public TextLabel {
    Q_OBJECT

public:
    enum class Level { section, group };

    struct Style {
        qreal fontSize;
        qreal letterSpacing;
        int gapBelow;
    };
    static constexpr Style sectionStyle{11, 1.2, 12};
    static constexpr Style groupStyle{10, 1.1, 6};
    static constexpr double opacity = 0.45;

    // Shows text upper-cased.
    explicit SectionHeader(const QString &text, QWidget *parent = nullptr, Level level = Level::section);
};

} // namespace vorlane
