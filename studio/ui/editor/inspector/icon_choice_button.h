#pragma once

#include <QAbstractButton>

#include <cstdint>
#include <optional>

namespace vorlane {

// A square button that shows a key's icon in a rounded frame, or a placeholder glyph when the key has none; a
// press is meant to open the icon picker.
class IconChoiceButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit IconChoiceButton(QWidget *parent = nullptr);

    void setCodePoint(std::optional<std::int64_t> codePoint);
    std::optional<std::int64_t> codePoint() const { return shown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<std::int64_t> shown;
    bool hovered = false;
};

} // namespace vorlane
