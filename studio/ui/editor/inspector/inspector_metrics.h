#pragma once

// The sizes and opacities of the key inspector, in logical pixels: its header, its scrolling form, the icon box,
// the modifier chips, the macro step cards, the key lists and the button row. Those widgets read them from here and
// nowhere else.

#include <QMargins>
#include <QtGlobal>

namespace vorlane::inspectormetrics {

// The header: "WIDGET" and the close button.
inline constexpr QMargins headerMargins(16, 14, 8, 6);
inline constexpr int closeGlyphSize = 18;

// The scrolling form and its gaps.
inline constexpr int formInset = 16;
inline constexpr int iconGap = 12; // between the icon box and the label field
inline constexpr int groupGap = 16;
inline constexpr int fieldGap = 12;
inline constexpr int keyFieldGap = 8;
inline constexpr int textLines = 2; // the "Text to type" field shows this many lines whole

// The button row: Delete and Apply.
inline constexpr QMargins buttonRowMargins(16, 12, 16, 12);
inline constexpr int deleteGlyphSize = 18;

// The icon box: the key's icon in a rounded frame.
inline constexpr int iconBoxSize = 40;
inline constexpr qreal iconBoxRadius = 8;
inline constexpr double iconBoxFrameOpacity = 0.2;
inline constexpr qreal iconBoxGlyphSize = 20;
inline constexpr double iconBoxPlaceholderOpacity = 0.5;

// The modifier chips, wrapped in lines.
inline constexpr int modifierChipSpacing = 6;
inline constexpr int modifierLineSpacing = 0;

// A macro's step cards.
inline constexpr int stepCardMargin = 4;  // around each card
inline constexpr int stepCardPadding = 8; // inside each card
inline constexpr int stepCardSpacing = 4; // between the parts of a card
inline constexpr int stepGlyphSize = 18;  // remove step, add step

// A key list opens this many rows high.
inline constexpr int keyListRows = 12;

} // namespace vorlane::inspectormetrics
