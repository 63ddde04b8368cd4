#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace vorlane {

// A QR code of a text: the smallest symbol version that holds the text at error correction level L, black
// modules without gaps between them on white, drawn into a square of a fixed side inside a quiet margin. A
// text that no symbol can hold shows the white square alone.
class QrCodeView : public QWidget {
    Q_OBJECT

public:
    QrCodeView(int side, int quietMargin, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);

    // Modules along one side of the symbol; 0 while there is none.
    int moduleCount() const { return moduleCount_; }
    // Where a module is drawn, in the widget. Neighbouring modules share their edges exactly, so the symbol
    // fills the square inside the margin.
    QRect moduleRect(int column, int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int edge(int index) const;

    int side_;
    int quietMargin_;
    QString text_;
    int moduleCount_ = 0;
    std::vector<bool> dark_; // row by row
};

} // namespace vorlane
