#include "studio/ui/look/studio_style.h"

#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"

#include <QFocusFrame>
#include <QPainter>
#include <QStyleOptionSlider>

namespace vorlane {

namespace {

constexpr qreal scrollHandleThickness = 6;
constexpr double scrollHandleOpacity = 0.25;       // at rest
constexpr double scrollHandleActiveOpacity = 0.45; // under the pointer or dragged

bool isFocusFrame(const QStyleOption *option, const QWidget *widget)
{
    return qobject_cast<const QFocusFrame *>(widget)
           || (option && qobject_cast<const QFocusFrame *>(option->styleObject));
}

} // namespace

StudioStyle::StudioStyle()
    : QProxyStyle(QStringLiteral("Fusion"))
{
}

int StudioStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ScrollBar_Transient:
        // Scroll bars float over the content, so a scrolling grid keeps its full width.
        return 1;
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton;
    case SH_UnderlineShortcut:
        return 0;
    case SH_FocusFrame_AboveWidget:
        // Over the control's neighbours, parented to its window (or the scrolling area it lies in).
        return 1;
    case SH_FocusFrame_Mask:
        return 0; // the mark draws its ring alone; a mask would cut away a ring inside the control
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int StudioStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if ((metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) && isFocusFrame(option, widget))
        return focusMarkOutset;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void StudioStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace vorlane

namespace vorlane {

void StudioStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
    // The handle keeps its length and is drawn thin along the bar's far edge.
    if (bar->orientation == Qt::Vertical)
        handle.setLeft(handle.right() - scrollHandleThickness);
    else
        handle.setTop(handle.bottom() - scrollHandleThickness);
    const bool active = (bar->state & State_MouseOver) || (bar->activeSubControls & SC_ScrollBarSlider);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(argbColor(
        withOpacity(darkScheme.onSurface, active ? scrollHandleActiveOpacity : scrollHandleOpacity)));
    const qreal radius = scrollHandleThickness / 2;
    painter->drawRoundedRect(handle.adjusted(0, 1, 0, -1), radius, radius);
    painter->restore();
}

} // namespace vorlane
