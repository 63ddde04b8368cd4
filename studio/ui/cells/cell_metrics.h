#pragma once

// The sizes and opacities of a painted cell, in logical pixels. The cell geometry and the cell
// painter read them from here and nowhere else.

#include <QtGlobal>

namespace vorlane::cellmetrics {

// Outline of a cell, its frame and the keycap.
inline constexpr qreal cornerRadius = 8;
inline constexpr qreal idleFrameWidth = 1;
inline constexpr double idleFrameOpacity = 0.15;
inline constexpr qreal activeFrameWidth = 2;
inline constexpr double keycapHighlight = 0.1;   // the keycap's top: the background blended this far to white
inline constexpr qreal bottomEdgeWidth = 2;
inline constexpr double bottomEdgeShade = 0.45;  // the bottom edge: the background blended this far to black

// Content of a key or toggle.
inline constexpr qreal contentIconSize = 20;

// A label widget with no text, in the editor.
inline constexpr qreal emptyLabelOutlineWidth = 1;
inline constexpr double emptyLabelOutlineOpacity = 0.12;

// A label widget's caption.
inline constexpr qreal captionFontSize = 12;
inline constexpr qreal captionLetterSpacing = 1.2;
inline constexpr double captionOpacity = 0.5;

// Jog dial: sizes relative to the shorter side of the space inside the keycap.
inline constexpr double dialDiameterFactor = 0.62;
inline constexpr qreal dialRingWidth = 2.5;
inline constexpr double dialRingOpacity = 0.4;
inline constexpr double dialKnobFactor = 0.42; // of the dial's diameter
inline constexpr qreal dialKnobRingWidth = 2;
inline constexpr double dialKnobRingOpacity = 0.7;

// Slider: the track follows the height of the space inside the keycap, the thumb has a fixed size.
inline constexpr qreal sliderTrackWidth = 3;
inline constexpr double sliderTrackHeightFactor = 0.7;
inline constexpr double sliderTrackOpacity = 0.25;
inline constexpr qreal sliderTrackRadius = 2;
inline constexpr qreal sliderThumbWidth = 30;
inline constexpr qreal sliderThumbHeight = 18;
inline constexpr double sliderThumbOpacity = 0.8;
inline constexpr qreal sliderThumbRadius = 5;

// D-pad: four arrow glyphs in a cross.
inline constexpr qreal dpadGlyphSize = 16;
inline constexpr qreal dpadGap = 14;

// Trackpad: a flat panel with a mouse glyph over a small caption.
inline constexpr qreal trackpadGlyphSize = 22;
inline constexpr double trackpadGlyphOpacity = 0.7;
inline constexpr qreal trackpadGap = 4;
inline constexpr qreal trackpadCaptionFontSize = 10;
inline constexpr qreal trackpadCaptionLetterSpacing = 1.5;
inline constexpr double trackpadCaptionOpacity = 0.6;

} // namespace vorlane::cellmetrics
