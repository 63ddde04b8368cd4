#pragma once

#include <QLabel>
#include <QRgb>

#include <optional>

namespace vorlane {

// A label in one font and, if given, one colour of its own; without one it takes the theme's text colour.
class TextLabel : public QLabel {
    Q_OBJECT

public:
    TextLabel(const QString &text, const QFont &font, std::optional<QRgb> color = std::nullopt,
              QWidget *parent = nullptr);

    void setColor(QRgb color);
};

} // namespace vorlane
