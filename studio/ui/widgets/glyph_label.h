#pragma once

#include <QRgb>
#include <QWidget>

#include <cstdint>

namespace vorlane {

// One glyph of the icon font (a stored code point) in a square of its size, in one colour: the glyphs that stand
// beside texts in rows of the screens.
class GlyphLabel : public QWidget {
    Q_OBJECT

public:
    GlyphLabel(std::int64_t codePoint, int size, QRgb color, QWidget *parent = nullptr);

    std::int64_t codePoint() const { return codePoint_; }
    QRgb color() const { return color_; }
    void setGlyph(std::int64_t codePoint, QRgb color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::int64_t codePoint_;
    int size_;
    QRgb color_;
};

} // namespace vorlane
