#pragma once

#include <QAbstractButton>

namespace vorlane {

// A checkable chip: outlined while off, filled with a leading check mark while on. Toggling it emits the
// button's toggled(bool) signal.
class FilterChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int chipHeight = 32;

    explicit FilterChip(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool hovered = false;
};

} // namespace vorlane
