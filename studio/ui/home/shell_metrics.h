/*
 * Holds compile-time constants only, with no functions or state. Each value is inline constexpr,
 * so every file that includes the header shares one definition. Whole-pixel values are int and
 * feed layout margins, spacings and fixed sizes. Font sizes and painted geometry are qreal.
 * Opacities are double in the 0 to 1 range, and the reading widget applies them to a colour, as in
 * withOpacity(colors::white, dividerOpacity).
 */
#pragma once

// The sizes, opacities and texts of the home screen: the sidebar with its parts, the accessibility
// banner, the placeholder and the pairing screen, in logical pixels. Those widgets read them from here and
// nowhere else.

#include <QtGlobal>

namespace vorlane::shellmetrics {

// The sidebar.
inline constexpr int sidebarWidth = 240;
// Margins around the logo and title row, listed left, top, right, bottom in the order the sidebar
// passes them to setContentsMargins.
inline constexpr int headerLeft = 16, headerTop = 20, headerRight = 16, headerBottom = 12;
inline constexpr int logoSize = 40;
inline constexpr int logoGap = 12;
inline constexpr qreal titleSize = 15;
inline constexpr qreal subtitleSize = 12;
inline constexpr double subtitleOpacity = 0.55;
// Inset on both sides of the link pill's row; the sidebar adds gapBelowPill as a separate spacing
// under that row.
inline constexpr int pillSideInset = 12;
inline constexpr int gapBelowPill = 20;
inline constexpr int sectionSideInset = 16;
inline constexpr int refreshBoxSize = 28;
inline constexpr int refreshGlyphSize = 16;
inline constexpr double refreshGlyphOpacity = 0.6;
// Spacing between the Layers row and the list area; the section header's own margins are cleared,
// so this is the only gap there.
inline constexpr int gapBelowSection = 4;
inline constexpr int listSpinnerSize = 20;
inline constexpr int listSpinnerStroke = 2;
// Margin on all four sides of the list message, used only while it shows an error; the empty-list
// texts get zero margins.
inline constexpr int listMessageInset = 16;
inline constexpr qreal listMessageSize = 12;
inline constexpr double listMessageOpacity = 0.5;
inline constexpr int listSideInset = 8;
// Alpha applied to white for the line between the list and the New layer row, giving white at 8
// percent.
inline constexpr double dividerOpacity = 0.08;
inline constexpr int newLayerInset = 12;
inline constexpr int newLayerGlyphSize = 18;

// A layer tile.
inline constexpr qreal tileOuterPadding = 1;
inline constexpr qreal tileRadius = 8;
inline constexpr double tileSelectedOpacity = 0.08;
inline constexpr double tileHoverOpacity = 0.05;
inline constexpr qreal tileInnerPadding = 8;
inline constexpr qreal selectionBarWidth = 3;
inline constexpr qreal selectionBarHeight = 32;
inline constexpr qreal selectionBarRadius = 2;
inline constexpr qreal gapAfterBar = 9;
inline constexpr qreal tileGlyphSize = 16;
inline constexpr double tileGlyphOpacity = 0.55;
inline constexpr qreal gapAfterTileGlyph = 10;
inline constexpr qreal tileNameSize = 13;
inline constexpr qreal tileKindSize = 11;
inline constexpr double tileKindOpacity = 0.45;
inline constexpr qreal hiddenMarkerSize = 13;
inline constexpr double hiddenMarkerOpacity = 0.4;
inline constexpr qreal hiddenMarkerRightPadding = 8;

// The link pill.
inline constexpr qreal pillRadius = 10;
inline constexpr double pillFillOpacity = 0.05;
inline constexpr double pillHoverOpacity = 0.08;
inline constexpr qreal pillHorizontalPadding = 12;
inline constexpr qreal pillVerticalPadding = 10;
inline constexpr qreal pillStatusGlyphSize = 16;
inline constexpr qreal pillGap = 8;
inline constexpr qreal pillTextSize = 13;
inline constexpr qreal pillTrailingGlyphSize = 14;
inline constexpr double pillTrailingGlyphOpacity = 0.4;

// The accessibility banner.
inline constexpr double bannerFillOpacity = 0.12;
inline constexpr int bannerHorizontalPadding = 16;
inline constexpr int bannerVerticalPadding = 10;
inline constexpr int bannerGlyphSize = 18;
inline constexpr int bannerGap = 10;
inline constexpr qreal bannerTextSize = 12;

// The placeholder of the main area.
inline constexpr int placeholderGlyphSize = 40;
inline constexpr double placeholderGlyphOpacity = 0.25;
inline constexpr int placeholderGapBelowGlyph = 16;
inline constexpr double placeholderTitleOpacity = 0.55;
inline constexpr int placeholderGapBelowTitle = 4;
inline constexpr qreal placeholderHintSize = 12;
inline constexpr double placeholderHintOpacity = 0.35;

// The pairing screen.
inline constexpr int pairingMaxWidth = 440;
inline constexpr int pairingPadding = 32;
inline constexpr int pairingGapBelowTitle = 8;
inline constexpr double pairingSubtitleOpacity = 0.6;
inline constexpr int pairingGapBelowSubtitle = 32;
inline constexpr int qrCardPadding = 12;
inline constexpr int qrSquareSize = 256;
inline constexpr int qrQuietMargin = 10;
inline constexpr int pairingGapBelowCard = 24;
inline constexpr int statusGlyphSize = 18;
inline constexpr int statusGap = 8;
inline constexpr int pairingGapBelowStatus = 24;
inline constexpr int pairingButtonGap = 12;

} // namespace vorlane::shellmetrics
