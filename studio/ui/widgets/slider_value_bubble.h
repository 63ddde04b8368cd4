#pragma once

#include <QWidget>

class QSlider;

namespace vorlane {

// The value of a slider while it is held: a drop of the theme's primary colour over the handle, holding the whole
// number in the colour for content on primary. It lies on host, a widget that holds the slider, so that the
// slider's own row does not clip it.
class SliderValueBubble : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 28;
    static constexpr int tipHeight = 6; // the point under the round part, towards the handle
    static constexpr int handleGap = 4;
    static constexpr qreal fontSize = 12;

    SliderValueBubble(QSlider *slider, QWidget *host);

    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Shows the slider's position over its handle.
    void follow();

    QSlider *slider_;
    QString text_;
};

} // namespace vorlane
