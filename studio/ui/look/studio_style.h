#pragma once

#include <QProxyStyle>

namespace vorlane {

// The widget style under the theme's style sheet: Fusion, with the behaviour the studio's screens expect of a
// desktop Material look (thin scroll bars laid over the content, sliders that jump to the pressed point, no
// underlined shortcuts). It draws no focus rectangle inside a control: the focus mark of keyboard_focus.h, which
// the style lets lie around the control and over its neighbours, shows the focus instead.
class StudioStyle : public QProxyStyle {
    Q_OBJECT

public:
    StudioStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // Scroll bars are a thin rounded handle with no groove or arrows.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

} // namespace vorlane
