#pragma once

// The studio's dark theme: one palette, one style sheet, the text styles and the button kinds. Start-up calls
// applyStudioTheme() once; screens then ask for fonts and buttons here and take colours from studio_colors.h.

#include "studio/ui/look/studio_colors.h"

#include <QFont>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QAbstractScrollArea;
class QApplication;
class QFrame;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace vorlane {

// Installs the style, palette, default font, style sheet and icon font on the application, and the keyboard's
// rules for its controls (keyboard_focus.h). Calling it again installs the same theme again. Widgets made before it
// take its font too.
void applyStudioTheme(QApplication &app);

QPalette studioPalette();
QString studioStyleSheet();

// The text styles that screens name ("the theme's medium body style" and so on); the default text of every
// widget is bodyMedium.
enum class TextRole { headlineSmall, titleLarge, titleMedium, bodyLarge, bodyMedium, bodySmall, labelLarge };
QFont studioFont(TextRole role);

// A font of the default family at a pixel size and weight, with letter spacing in pixels (for the few texts
// that set their own size).
QFont studioFont(qreal pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);

// The three button looks: filled (primary fill), outlined (outline border) and text (no border).
enum class ButtonKind { filled, outlined, text };

// Gives an existing button one of the looks.
void setButtonKind(QAbstractButton *button, ButtonKind kind);

// Shapes a button takes instead of its kind's own: regular (the kind's), listEntry (36 high with round ends, its
// content at the start, for an entry of a list of choices), round (its glyph alone in a circle as high as the other
// buttons), tall (14 above and below its content whatever the kind's height) and bare (a tool button with no padding
// around its glyph). A button can change its shape at any time.
enum class ButtonShape { regular, listEntry, round, tall, bare };
void setButtonShape(QAbstractButton *button, ButtonShape shape);

// A push button that removes something: its text in the danger colour (give its glyph the same colour).
void setDestructive(QAbstractButton *button);

// A line edit that holds a title: title-sized text over a faint underline that turns to the accent with the focus.
void setTitleField(QLineEdit *field);

// A slider in a row 40 high instead of 24.
void setTallSlider(QSlider *slider);

// Cards: surface (a raised part of the page, in the low container colour) and white (a white sheet with
// larger corners, for what must be read on white, such as a QR code).
enum class CardKind { surface, white };
void setCardKind(QFrame *frame, CardKind kind);

// A push button of that kind, with an optional leading glyph (a stored icon code point) of the given size in the
// kind's content colour.
QPushButton *makeButton(ButtonKind kind, const QString &text, std::optional<std::int64_t> glyph = std::nullopt,
                        QWidget *parent = nullptr, int glyphSize = 18);

// Lets what lies under a scroll area show through it: the area, its viewport and its content draw no background
// (their scroll bars are still drawn). The sheet matches the area's parts as they are polished: call it before the
// area is first shown.
void setSeeThrough(QAbstractScrollArea *area);

// A horizontal rule 1 high in the given colour.
QFrame *makeDivider(QWidget *parent = nullptr, QRgb color = withOpacity(colors::white, 0.08));

// The theme's content colours: text and glyphs on a filled button, and on outlined and text buttons.
inline constexpr QRgb filledButtonContent = darkScheme.onPrimary;
inline constexpr QRgb plainButtonContent = darkScheme.primary;

// Opacity of the content of a disabled control.
inline constexpr double disabledContentOpacity = 0.38;

// The corners of push buttons (round ends at their usual height; a taller one, such as New layer, is rounder at the
// corners only) and of tool buttons.
inline constexpr int buttonRadius = 20;
inline constexpr int toolButtonRadius = 8;

// The keyboard's focus mark (keyboard_focus.h): a ring focusMarkWidth wide, focusMarkGap off the control's outline.
inline constexpr int focusMarkWidth = 2;
inline constexpr int focusMarkGap = 2;
inline constexpr int focusMarkOutset = focusMarkGap + focusMarkWidth;

// Opacity of the state layer (the content colour laid over a control) while it is hovered or pressed.
inline constexpr double hoverStateOpacity = 0.08;
inline constexpr double pressedStateOpacity = 0.12;

} // namespace vorlane
