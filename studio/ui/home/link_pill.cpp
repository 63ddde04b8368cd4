/*
 * Shows the link state as a rounded button: a status glyph, the status text and a trailing glyph,
 * laid out by parts() from the widget's own rectangle less the pill's padding. The only state is
 * the optional peer name: with one, the link glyph and the name appear in the linked colour;
 * without, the link-off glyph and "Not linked" appear in the danger colour. setPeerName updates
 * the accessible name together with the repaint, so what a screen reader says matches the drawn
 * text.
 */
#include "studio/ui/home/link_pill.h"

#include "studio/ui/home/shell_metrics.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/keyboard_focus.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vorlane {

using namespace shellmetrics;

namespace {

constexpr int preferredWidth = 216; // the sidebar less the pill's side insets

QFont textFont()
{
    return studioFont(pillTextSize);
}

qreal rowHeight()
{
    // The row is the tallest of the two glyphs and one text line.
    return std::max({pillStatusGlyphSize, QFontMetricsF(textFont()).height(), pillTrailingGlyphSize});
}

} // namespace

LinkPill::LinkPill(QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Unlike a layer tile the mark goes around the pill, since the pill fills its whole widget.
    setFocusMark(this, FocusMark::around, pillRadius);
    // The pill starts with no peer, so its accessible name starts as "Not linked".
    setAccessibleName(statusText());
}

void LinkPill::setPeerName(std::optional<QString> peerName)
{
    // Two empty values, or two equal names, count as no change and skip the repaint.
    if (peerName == peerName_)
        return;
    peerName_ = std::move(peerName);
    setAccessibleName(statusText());
    update();
}

QString LinkPill::statusText() const
{
    return peerName_.value_or(QStringLiteral("Not linked"));
}

QRgb LinkPill::statusColor() const
{
    return peerName_ ? colors::linked : colors::danger;
}

LinkPill::Parts LinkPill::parts() const
{
    // The padding is taken off all four sides; the glyphs and text are centred on the middle of
    // what is left.
    const QRectF content = QRectF(rect()).adjusted(pillHorizontalPadding, pillVerticalPadding, -pillHorizontalPadding,
                                                   -pillVerticalPadding);
    const qreal middle = content.center().y();
    Parts parts;
    parts.statusGlyph =
        QRectF(content.left(), middle - pillStatusGlyphSize / 2, pillStatusGlyphSize, pillStatusGlyphSize);
    // The trailing glyph is pinned to the right edge of the content; the text fills the space
    // between it and the gap after the status glyph.
    parts.trailingGlyph = QRectF(content.right() - pillTrailingGlyphSize, middle - pillTrailingGlyphSize / 2,
                                 pillTrailingGlyphSize, pillTrailingGlyphSize);
    const qreal textLeft = parts.statusGlyph.right() + pillGap;
    const qreal textHeight = QFontMetricsF(textFont()).height();
    // Clamped at zero so a very narrow pill gives an empty text rectangle instead of a negative
    // width.
    parts.text = QRectF(textLeft, middle - textHeight / 2, std::max<qreal>(0, parts.trailingGlyph.left() - textLeft),
                        textHeight);
    return parts;
}

QSize LinkPill::sizeHint() const
{
    // The width is only a preference: the Expanding policy lets the sidebar's layout stretch it.
    return QSize(preferredWidth, static_cast<int>(std::ceil(2 * pillVerticalPadding + rowHeight())));
}

void LinkPill::paintEvent(QPaintEvent *)
{
    const Parts parts = this->parts();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), pillRadius, pillRadius);
    painter.fillPath(outline, argbColor(withOpacity(colors::white, pillFillOpacity)));
    // The hover fill is drawn over the base fill, not in place of it.
    if (testAttribute(Qt::WA_UnderMouse))
        painter.fillPath(outline, argbColor(withOpacity(colors::white, pillHoverOpacity)));

    // One colour serves both the status glyph and the text, so they always agree.
    const QColor status = argbColor(statusColor());
    paintIcon(painter, parts.statusGlyph, materialIcon(peerName_ ? glyphs::link : glyphs::linkOff),
              pillStatusGlyphSize, status, layoutDirection());
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(status);
    painter.drawText(parts.text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(statusText(), Qt::ElideRight, parts.text.width()));
    paintIcon(painter, parts.trailingGlyph, materialIcon(glyphs::qrCode), pillTrailingGlyphSize,
              argbColor(withOpacity(colors::white, pillTrailingGlyphOpacity)), layoutDirection());
}

} // namespace vorlane
