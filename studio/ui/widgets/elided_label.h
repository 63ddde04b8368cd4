#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

namespace vorlane {

// A text on one line that is cut with an ellipsis when it gets less width than it needs. It asks for the width
// of the whole text and accepts any less.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(const QFont &font, QRgb color, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    QRgb color() const { return color_; }
    void setColor(QRgb color);
    // The text as it is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    QRgb color_;
};

} // namespace vorlane
