#pragma once

#include <QWidget>

class QVariantAnimation;

namespace vorlane {

// A spinning arc in the theme's primary colour, for "waiting for the first answer". It turns only while shown.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal defaultDiameter = 36;
    static constexpr qreal defaultStrokeWidth = 4;

    explicit CircularProgressIndicator(QWidget *parent = nullptr, qreal diameter = defaultDiameter,
                                       qreal strokeWidth = defaultStrokeWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal diameter;
    qreal strokeWidth;
    QVariantAnimation *spin;
};

} // namespace vorlane
