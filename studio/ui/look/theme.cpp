/*
 * Builds the studio's dark theme from the dark scheme and the shared sizes in theme.h: a palette,
 * a style sheet filled in from a template, the text fonts, and helpers that tag widgets with
 * properties the sheet's selectors match. applyStudioTheme installs the style, palette, font,
 * sheet and keyboard rules on the application, then hands the new font to windows that already
 * exist. Every tagging helper goes through setSheetProperty, which repolishes a widget that is
 * already polished so that the sheet matches the new property. Placeholders in the template are
 * replaced by the name and value pairs that sheetValues builds, so a size or colour changed here
 * reaches the sheet.
 */
#include "studio/ui/look/theme.h"

#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_style.h"
#include "studio/ui/look/ui_icon.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

#include <utility>
#include <vector>

namespace vorlane {

namespace {

// The disabled container colour is onSurface at this alpha. It is the background of a disabled
// filled button and the border of a disabled outlined one.
constexpr double disabledContainerOpacity = 0.12;

// Sizes that the sheet fills in: the buttons' and those of the shapes and fields it gives beside them.
constexpr int buttonHeight = 40;       // filled, outlined and text buttons alike
// buttonRadius lives in theme.h, where code shares it. If buttonHeight changes, buttonRadius must
// follow (20 = 40 / 2) or this stops the build.
static_assert(buttonRadius == buttonHeight / 2, "buttons have round ends");
// Each border-inclusive height below subtracts this twice, once for the top border and once for
// the bottom. For example, outlinedInnerHeight is 40 - 2 * 1 = 38px, so with its border the
// outlined button is as high as the borderless filled one.
constexpr int outlineWidth = 1;        // the outlined button's border
// The sheet gets 36 - 2 = 34px as the inner height, and 36 / 2 = 18px as the radius, which gives
// round ends.
constexpr int listEntryHeight = 36;    // its border included, with round ends
// The sheet gets 12 - 1 = 11px, so the content starts 12px in once the 1px border is counted.
constexpr int listEntryPadding = 12;   // before the content, the border included
constexpr int tallButtonPadding = 14;  // above and below the content
constexpr int titleFieldFontSize = 18;
// The title field's resting underline is white at this alpha. With the focus it turns to the
// accent at the same 1px width.
constexpr double titleFieldUnderlineOpacity = 0.25;
// This is the min-height of a slider that setTallSlider tagged. Other sliders keep the sheet's
// 24px.
constexpr int tallSliderHeight = 40;
// Surface cards keep the sheet's literal 12px corners; only the white card's radius is named here.
constexpr int whiteCardRadius = 16;

// The colour seen when top is laid at opacity over an opaque base.
QRgb overlay(QRgb base, QRgb top, double opacity)
{
    // Each channel moves from under toward over by opacity and is rounded, and base's alpha is
    // kept. For example, a channel of 0 under 255 at 0.08 gives 20.4, which rounds to 20. The
    // result is opaque over an opaque base, unlike withOpacity, which leaves the colour
    // translucent over whatever lies beneath.
    const auto mix = [opacity](int under, int over) { return qRound(under + (over - under) * opacity); };
    return qRgba(mix(qRed(base), qRed(top)), mix(qGreen(base), qGreen(top)), mix(qBlue(base), qBlue(top)),
                 qAlpha(base));
}

QString css(QRgb color)
{
    // Alpha is written as an integer from 0 to 255, like the other channels. For example,
    // 0x26FFFFFF becomes rgba(255, 255, 255, 38).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(color))
        .arg(qGreen(color))
        .arg(qBlue(color))
        .arg(qAlpha(color));
}

// The sheet names its colours and the sizes it shares with code {{like this}}; they are filled in from the values
// below.
constexpr auto styleSheetTemplate = R"(
QToolTip {
    color: {{tooltipText}};
    background-color: {{tooltipBackground}};
    border: none;
    border-radius: 4px;
    padding: 4px 8px;
    font-size: 12px;
}

QPushButton[buttonKind="filled"] {
    color: {{onPrimary}};
    background-color: {{primary}};
    border: none;
    border-radius: {{buttonRadius}};
    min-height: {{buttonHeight}};
    padding: 0px 24px;
    font-weight: 500;
}
QPushButton[buttonKind="filled"]:hover { background-color: {{filledHover}}; }
QPushButton[buttonKind="filled"]:pressed { background-color: {{filledPressed}}; }
QPushButton[buttonKind="filled"]:disabled {
    color: {{disabledContent}};
    background-color: {{disabledContainer}};
}

QPushButton[buttonKind="outlined"] {
    color: {{primary}};
    background-color: transparent;
    border: 1px solid {{outline}};
    border-radius: {{buttonRadius}};
    min-height: {{outlinedInnerHeight}};
    padding: 0px 23px;
    font-weight: 500;
}
QPushButton[buttonKind="outlined"]:hover { background-color: {{primaryHover}}; }
QPushButton[buttonKind="outlined"]:pressed { background-color: {{primaryPressed}}; }
QPushButton[buttonKind="outlined"]:disabled {
    color: {{disabledContent}};
    border-color: {{disabledContainer}};
}

QPushButton[buttonKind="text"] {
    color: {{primary}};
    background-color: transparent;
    border: none;
    border-radius: {{buttonRadius}};
    min-height: {{buttonHeight}};
    padding: 0px 12px;
    font-weight: 500;
}
QPushButton[buttonKind="text"]:hover { background-color: {{primaryHover}}; }
QPushButton[buttonKind="text"]:pressed { background-color: {{primaryPressed}}; }
QPushButton[buttonKind="text"]:disabled { color: {{disabledContent}}; }

/* Shapes and roles of a button beside its kind (setButtonShape, setDestructive); they follow the kinds, which
   they override. */
QPushButton[buttonShape="listEntry"] {
    min-height: {{listEntryInnerHeight}};
    max-height: {{listEntryInnerHeight}};
    padding: 0px {{listEntryInnerPadding}};
    border-radius: {{listEntryRadius}};
    text-align: left;
}
QPushButton[buttonShape="round"] {
    padding: 0px;
    min-width: {{outlinedInnerHeight}};
}
QPushButton[buttonShape="tall"] {
    min-height: 0px;
    padding-top: {{tallButtonPadding}};
    padding-bottom: {{tallButtonPadding}};
}
QToolButton[buttonShape="bare"] { padding: 0px; }
QPushButton[destructive="true"] { color: {{danger}}; }

QToolButton {
    color: {{onSurfaceVariant}};
    background-color: transparent;
    border: none;
    border-radius: {{toolButtonRadius}};
    padding: 4px;
}
QToolButton:hover { background-color: {{onSurfaceHover}}; }
QToolButton:pressed { background-color: {{onSurfacePressed}}; }

QLineEdit, QPlainTextEdit, QTextEdit {
    color: {{onSurface}};
    background-color: transparent;
    border: none;
    border-bottom: 1px solid {{onSurfaceVariant}};
    padding: 6px 0px 5px 0px;
    selection-color: {{onPrimary}};
    selection-background-color: {{primary}};
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus {
    border-bottom: 2px solid {{primary}};
    padding-bottom: 4px;
}
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled {
    color: {{disabledContent}};
    border-bottom-color: {{disabledContainer}};
}

/* A title field (setTitleField): title-sized text over a faint underline that turns to the accent, not thicker,
   with the focus. */
QLineEdit[textField="title"] {
    font-size: {{titleFieldFontSize}};
    font-weight: 500;
    border: none;
    border-bottom: 1px solid {{titleFieldUnderline}};
    padding: 4px 0px 4px 0px;
}
QLineEdit[textField="title"]:focus {
    border-bottom: 1px solid {{accent}};
    padding-bottom: 4px;
}

/* A drop-down opens below (or above) its field as a list that shows the row the pointer or the keyboard is on; the
   style's own popup would lay its items over the field, every one alike. */
QComboBox {
    combobox-popup: 0;
    color: {{onSurface}};
    background-color: transparent;
    border: none;
    border-bottom: 1px solid {{onSurfaceVariant}};
    padding: 6px 0px 5px 0px;
}
QComboBox:focus {
    border-bottom: 2px solid {{primary}};
    padding-bottom: 4px;
}
QComboBox:disabled { color: {{disabledContent}}; }
QComboBox QAbstractItemView {
    color: {{onSurface}};
    background-color: {{surfaceContainer}};
    border: none;
    outline: 0px;
    selection-color: {{onSurface}};
    selection-background-color: {{onSurfacePressed}};
}
QComboBox QAbstractItemView::item {
    min-height: 24px;
    padding: 0px 8px;
}

QSlider { min-height: 24px; }
QSlider::groove:horizontal {
    height: 4px;
    border-radius: 2px;
    background-color: {{secondaryContainer}};
}
QSlider::sub-page:horizontal {
    height: 4px;
    border-radius: 2px;
    background-color: {{primary}};
}
QSlider::add-page:horizontal {
    height: 4px;
    border-radius: 2px;
    background-color: {{secondaryContainer}};
}
QSlider::handle:horizontal {
    width: 20px;
    height: 20px;
    margin: -8px 0px;
    border-radius: 10px;
    background-color: {{primary}};
}
QSlider::sub-page:horizontal:disabled, QSlider::handle:horizontal:disabled {
    background-color: {{disabledContent}};
}
QSlider[tall="true"] { min-height: {{tallSliderHeight}}; }

/* A see-through scroll area (setSeeThrough): the area, its viewport and its content, but not its scroll bars, which
   the studio style draws. */
QAbstractScrollArea[seeThrough="true"],
QAbstractScrollArea[seeThrough="true"] > #qt_scrollarea_viewport,
QAbstractScrollArea[seeThrough="true"] > #qt_scrollarea_viewport > QWidget {
    background: transparent;
}

/* Cards (setCardKind). */
QFrame[card="surface"] {
    background-color: {{surfaceContainerLow}};
    border-radius: 12px;
}
QFrame[card="white"] {
    background-color: {{white}};
    border-radius: {{whiteCardRadius}};
}
)";

QString px(int pixels)
{
    // Turns a size into sheet text, for example 38 into "38px".
    return QStringLiteral("%1px").arg(pixels);
}

// Sizes come first, then colours converted to rgba text. The order does not matter, since each
// name is replaced on its own.
std::vector<std::pair<QString, QString>> sheetValues()
{
    const ColorScheme &s = darkScheme;
    // Sizes derived from border-inclusive constants are computed here, so the sheet never repeats
    // the arithmetic.
    std::vector<std::pair<QString, QString>> values{
        {QStringLiteral("listEntryInnerHeight"), px(listEntryHeight - 2 * outlineWidth)},
        {QStringLiteral("listEntryInnerPadding"), px(listEntryPadding - outlineWidth)},
        {QStringLiteral("listEntryRadius"), px(listEntryHeight / 2)},
        {QStringLiteral("buttonHeight"), px(buttonHeight)},
        {QStringLiteral("buttonRadius"), px(buttonRadius)},
        {QStringLiteral("outlinedInnerHeight"), px(buttonHeight - 2 * outlineWidth)},
        {QStringLiteral("tallButtonPadding"), px(tallButtonPadding)},
        {QStringLiteral("titleFieldFontSize"), px(titleFieldFontSize)},
        {QStringLiteral("tallSliderHeight"), px(tallSliderHeight)},
        {QStringLiteral("whiteCardRadius"), px(whiteCardRadius)},
        {QStringLiteral("toolButtonRadius"), px(toolButtonRadius)},
    };
    // The filled button's hover and pressed colours are opaque blends of onPrimary over primary.
    // The outlined, text and tool buttons' colours are translucent layers that let the surface
    // beneath show.
    const std::pair<QString, QRgb> colors[] = {
        {QStringLiteral("primary"), s.primary},
        {QStringLiteral("onPrimary"), s.onPrimary},
        {QStringLiteral("onSurface"), s.onSurface},
        {QStringLiteral("onSurfaceVariant"), s.onSurfaceVariant},
        {QStringLiteral("outline"), s.outline},
        {QStringLiteral("secondaryContainer"), s.secondaryContainer},
        {QStringLiteral("surfaceContainer"), s.surfaceContainer},
        {QStringLiteral("surfaceContainerLow"), s.surfaceContainerLow},
        {QStringLiteral("filledHover"), overlay(s.primary, s.onPrimary, hoverStateOpacity)},
        {QStringLiteral("filledPressed"), overlay(s.primary, s.onPrimary, pressedStateOpacity)},
        {QStringLiteral("primaryHover"), withOpacity(s.primary, hoverStateOpacity)},
        {QStringLiteral("primaryPressed"), withOpacity(s.primary, pressedStateOpacity)},
        {QStringLiteral("onSurfaceHover"), withOpacity(s.onSurface, hoverStateOpacity)},
        {QStringLiteral("onSurfacePressed"), withOpacity(s.onSurface, pressedStateOpacity)},
        {QStringLiteral("disabledContent"), withOpacity(s.onSurface, disabledContentOpacity)},
        {QStringLiteral("disabledContainer"), withOpacity(s.onSurface, disabledContainerOpacity)},
        {QStringLiteral("tooltipBackground"), withOpacity(colors::white, 0.9)},
        {QStringLiteral("tooltipText"), colors::black},
        {QStringLiteral("white"), colors::white},
        {QStringLiteral("accent"), colors::accent},
        {QStringLiteral("danger"), colors::danger},
        {QStringLiteral("titleFieldUnderline"), withOpacity(colors::white, titleFieldUnderlineOpacity)},
    };
    // Every colour goes through css, so the sheet sees the alpha as well.
    for (const auto &[name, color] : colors)
        values.emplace_back(name, css(color));
    return values;
}

// Has the widget take the application's font again, then its children, which take theirs from it.
void passOnApplicationFont(QWidget *widget)
{
    // A synthetic ApplicationFontChange makes the widget take the application's font again, even
    // though a style sheet is in force.
    QEvent fontChange(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(widget, &fontChange);
    // The walk skips child widgets that are windows. They are listed in
    // QApplication::topLevelWidgets, and the loop in applyStudioTheme reaches them from there.
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            passOnApplicationFont(childWidget);
    }
}

// Sets a property that a selector of the style sheet matches. The sheet matches selectors as a widget is polished,
// so one already polished is polished again.
void setSheetProperty(QWidget *widget, const char *name, const QVariant &value)
{
    // An unchanged value returns early, which spares a needless unpolish and polish. A property
    // never set is an invalid QVariant, so the first call always goes on.
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // A widget not yet polished picks up the property when it is first polished. Only a polished
    // one needs unpolish, then polish, for the sheet to match its selectors again.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

} // namespace

// Every colour group gets the same colours. Afterwards the Disabled group alone is overridden for
// the four text roles.
QPalette studioPalette()
{
    const ColorScheme &s = darkScheme;
    QPalette palette;
    // QPalette::All writes the Active, Inactive and Disabled groups at once.
    const auto set = [&palette](QPalette::ColorRole role, QRgb color) {
        palette.setColor(QPalette::All, role, argbColor(color));
    };
    set(QPalette::Window, colors::contentBackground);
    set(QPalette::WindowText, s.onSurface);
    set(QPalette::Base, s.surfaceContainer);
    set(QPalette::AlternateBase, s.surfaceContainerHigh);
    set(QPalette::Text, s.onSurface);
    set(QPalette::PlaceholderText, s.onSurfaceVariant);
    set(QPalette::Button, s.surfaceContainerHigh);
    set(QPalette::ButtonText, s.onSurface);
    set(QPalette::BrightText, colors::white);
    set(QPalette::Highlight, s.primary);
    set(QPalette::HighlightedText, s.onPrimary);
    set(QPalette::Link, s.primary);
    set(QPalette::LinkVisited, s.primary);
    set(QPalette::ToolTipBase, withOpacity(colors::white, 0.9));
    set(QPalette::ToolTipText, colors::black);
    set(QPalette::Light, s.surfaceBright);
    set(QPalette::Midlight, s.surfaceContainerHighest);
    set(QPalette::Mid, s.outlineVariant);
    set(QPalette::Dark, s.surfaceContainerLowest);
    set(QPalette::Shadow, s.shadow);

    // Disabled text is onSurface with its alpha replaced by 0.38, the same colour as the sheet's
    // disabledContent.
    const QColor disabled = argbColor(withOpacity(s.onSurface, disabledContentOpacity));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

QString studioStyleSheet()
{
    // fromLatin1 reads the template byte by byte, so the template must keep to Latin-1 characters.
    QString sheet = QString::fromLatin1(styleSheetTemplate);
    // Each "{{name}}" is replaced wherever it occurs. A placeholder with no entry in sheetValues
    // stays in the sheet as written.
    for (const auto &[name, value] : sheetValues())
        sheet.replace(QStringLiteral("{{%1}}").arg(name), value);
    return sheet;
}

QFont studioFont(qreal pixelSize, QFont::Weight weight, qreal letterSpacing)
{
    QFont font; // the application's default family
    // The size is rounded to whole pixels and kept at 1 or more. For example, 0.4 rounds to 0 and
    // becomes 1, since setPixelSize takes only positive sizes.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(weight);
    // AbsoluteSpacing adds the spacing in pixels after every letter. bodyLarge's 0.5, for example,
    // adds half a pixel.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont studioFont(TextRole role)
{
    // Roles without a weight or spacing take studioFont's defaults, Normal and 0.
    switch (role) {
    case TextRole::headlineSmall:
        return studioFont(24);
    case TextRole::titleLarge:
        return studioFont(22);
    case TextRole::titleMedium:
        return studioFont(16, QFont::Medium, 0.15);
    case TextRole::bodyLarge:
        return studioFont(16, QFont::Normal, 0.5);
    case TextRole::bodyMedium:
        return studioFont(14, QFont::Normal, 0.25);
    case TextRole::bodySmall:
        return studioFont(12, QFont::Normal, 0.4);
    case TextRole::labelLarge:
        return studioFont(14, QFont::Medium, 0.1);
    }
    // This is reached only by a value outside the enum, and falls back to bodyMedium's 14px
    // without its spacing.
    return studioFont(14);
}

void applyStudioTheme(QApplication &app)
{
    iconFontFamily(); // registers the icon font before anything draws a glyph
    // QApplication takes ownership of the style. The sheet set below styles the controls over it,
    // and StudioStyle draws what the sheet leaves alone, such as scroll bars and the focus frame.
    app.setStyle(new StudioStyle());
    app.setPalette(studioPalette());
    // bodyMedium, 14px with 0.25px spacing, becomes every widget's default text.
    app.setFont(studioFont(TextRole::bodyMedium));
    app.setStyleSheet(studioStyleSheet());
    // Installing again is a no-op, so repeated calls of applyStudioTheme leave one set of keyboard
    // rules.
    KeyboardFocus::install(app);
    // The program's window and the studio's root exist before the theme. Qt does not pass a new application font
    // on to widgets under a style sheet (nor to any before its event loop runs), so they are told here.
    for (QWidget *window : QApplication::topLevelWidgets())
        passOnApplicationFont(window);
}

void setButtonKind(QAbstractButton *button, ButtonKind kind)
{
    // The names are indexed by the enum's value, so their order must match ButtonKind: filled,
    // outlined, text.
    static constexpr const char *names[] = {"filled", "outlined", "text"};
    setSheetProperty(button, "buttonKind", QString::fromLatin1(names[static_cast<int>(kind)]));
    // Every button given a kind shows the pointing-hand cursor.
    button->setCursor(Qt::PointingHandCursor);
}

void setButtonShape(QAbstractButton *button, ButtonShape shape)
{
    // regular maps to an empty name, which no selector matches, so the kind's own size and padding
    // apply again.
    static constexpr const char *names[] = {"", "listEntry", "round", "tall", "bare"};
    setSheetProperty(button, "buttonShape", QString::fromLatin1(names[static_cast<int>(shape)]));
}

void setDestructive(QAbstractButton *button)
{
    // The property is only ever set true here, so a button stays destructive once marked.
    setSheetProperty(button, "destructive", true);
}

void setTitleField(QLineEdit *field)
{
    setSheetProperty(field, "textField", QStringLiteral("title"));
}

void setTallSlider(QSlider *slider)
{
    setSheetProperty(slider, "tall", true);
}

void setCardKind(QFrame *frame, CardKind kind)
{
    // Indexed by CardKind, so the order must stay surface, white.
    static constexpr const char *names[] = {"surface", "white"};
    setSheetProperty(frame, "card", QString::fromLatin1(names[static_cast<int>(kind)]));
}

QPushButton *makeButton(ButtonKind kind, const QString &text, std::optional<std::int64_t> glyph, QWidget *parent,
                        int glyphSize)
{
    auto *button = new QPushButton(text, parent);
    setButtonKind(button, kind);
    if (glyph) {
        // The glyph takes the colour of the kind's text in the sheet: onPrimary on a filled
        // button, primary on outlined and text ones.
        const QRgb content = kind == ButtonKind::filled ? filledButtonContent : plainButtonContent;
        button->setIcon(glyphIcon(materialIcon(*glyph), content));
        button->setIconSize(QSize(glyphSize, glyphSize));
    }
    return button;
}

void setSeeThrough(QAbstractScrollArea *area)
{
    // Areas already polished are repolished by setSheetProperty, but children polished earlier are
    // not matched again. That is why theme.h asks for the call before the area is first shown.
    setSheetProperty(area, "seeThrough", true);
}

QFrame *makeDivider(QWidget *parent, QRgb color)
{
    auto *divider = new QFrame(parent);
    // The frame keeps a fixed 1px height whatever layout it sits in. With no frame shape it draws
    // only its background.
    divider->setFixedHeight(1);
    divider->setFrameShape(QFrame::NoFrame);
    // autoFillBackground paints the palette's Window role, so the divider's colour is set there
    // rather than through the sheet.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, argbColor(color));
    divider->setPalette(palette);
    return divider;
}

} // namespace vorlane
