#pragma once

// Every colour of the studio's screens, by name. Screens and painters take their colours from here (or from
// the theme built on it), never as literals. Colours are 32-bit ARGB.

#include <QColor>
#include <QRgb>

#include <cstdint>

namespace vorlane {

// The roles of the dark colour scheme that the theme is built on; the values come from assets/dark-scheme.tsv
// at build time.
struct ColorScheme {
#define VORLANE_SCHEME_ROLE(role, argb) QRgb role = argb;
#include "studio/ui/look/dark_scheme_roles.inc"
#undef VORLANE_SCHEME_ROLE
};

inline constexpr ColorScheme darkScheme{};

namespace colors {

inline constexpr QRgb contentBackground = 0xFF121218; // the main area and the page scaffold
inline constexpr QRgb sidePanel = 0xFF0B0B12;         // sidebar and the editor's side panel
inline constexpr QRgb accent = 0xFF00E5FF;            // cyan: selection, active frames, drop highlight
inline constexpr QRgb linked = 0xFF69F0AE;            // green: a phone is linked
inline constexpr QRgb danger = 0xFFFF5252;            // red: warnings and destructive actions
inline constexpr QRgb keyBackground = 0xFF242830;     // a key without a colour of its own
inline constexpr QRgb keyContent = 0xFFE8EAF0;        // label and icon of a key without a colour of its own
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb scrim = 0x8A000000;             // behind a modal dialog
inline constexpr QRgb icon = white;                   // the default colour of glyphs on the dark theme

} // namespace colors

// The colour with its alpha replaced by opacity (0 to 1), not multiplied: white at 0.15 is 0x26FFFFFF whatever
// alpha the colour had before.
constexpr QRgb withOpacity(QRgb argb, double opacity)
{
    const double clamped = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
    const auto alpha = static_cast<QRgb>(clamped * 255.0 + 0.5);
    return (alpha << 24) | (argb & 0x00FFFFFFu);
}

// A colour value as a layer stores it: any integer, of which only the low 32 bits count.
constexpr QRgb storedColor(std::int64_t value)
{
    return static_cast<QRgb>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
}

// The QColor of an ARGB value, alpha included (QColor(QRgb) would drop it).
inline QColor argbColor(QRgb argb)
{
    return QColor::fromRgba(argb);
}

} // namespace vorlane
