#pragma once

// The sizes and opacities of the editor screen: its app bar, its side panel with the grid sliders, the canvas and
// the widget palette, in logical pixels. Those widgets read them from here and nowhere else; the inspector keeps its
// own beside it.

#include <QtGlobal>

namespace vorlane::editormetrics {

// The app bar: back button, layer name and "Push to phone".
inline constexpr int appBarHeight = 56;
inline constexpr int appBarStartInset = 4;
inline constexpr int backButtonSize = 48;
inline constexpr int backGlyphSize = 24;
inline constexpr int appBarGap = 16; // after the back button and after the name field
inline constexpr int nameGlyphBox = 16; // the field's icon slot; the glyph sits in it at its own size
inline constexpr int nameGlyphSize = 14;
inline constexpr double nameGlyphOpacity = 0.45;
inline constexpr int appBarEndGap = 12;

// The side panel and its grid section.
inline constexpr int sidePanelWidth = 300;
inline constexpr int sidePanelBorderWidth = 1;
inline constexpr double sidePanelBorderOpacity = 0.08;
inline constexpr int gridSectionPadding = 16;
inline constexpr int gridSectionBottomPadding = 14;
inline constexpr int sliderLabelWidth = 40;
inline constexpr qreal sliderLabelFontSize = 12;
inline constexpr double sliderLabelOpacity = 0.6;

// The question before a push replaces a layer of the phone.
inline constexpr int replaceTextMinWidth = 280;
inline constexpr int replaceTextMaxWidth = 400;

// The canvas.
inline constexpr qreal canvasMaxBoxWidth = 720; // the grid's box, its padding included
inline constexpr qreal canvasPadding = 24;      // around the grid on every side
inline constexpr double draggedSourceOpacity = 0.25;
inline constexpr double dragFeedbackOpacity = 0.85;
inline constexpr double dropHighlightFillOpacity = 0.12;
inline constexpr qreal dropHighlightBorderWidth = 1;

// The widget palette and its entries.
inline constexpr int palettePadding = 16;
inline constexpr int paletteEntrySpacing = 8;
inline constexpr int paletteTipGap = 16;
inline constexpr qreal paletteTipFontSize = 12;
inline constexpr double paletteTipOpacity = 0.45;
inline constexpr int paletteGlyphSize = 16;
inline constexpr double paletteDraggedEntryOpacity = 0.4;
// The chip that follows the pointer while an entry is dragged.
inline constexpr qreal dragChipHeight = 32;
inline constexpr qreal dragChipPadding = 8;
inline constexpr qreal dragChipGap = 8;
inline constexpr qreal dragChipCornerRadius = 8;
inline constexpr qreal dragChipBorderWidth = 1;

} // namespace vorlane::editormetrics
