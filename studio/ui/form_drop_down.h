#pragma once

#include <QComboBox>

namespace vorlane {

// A drop-down of a form that lies in a scrolling panel. The mouse wheel scrolls the panel and never changes the
// choice, so scrolling past a field cannot change it unseen; a choice is made with a click or the keyboard.
class FormDropDown : public QComboBox {
    Q_OBJECT

public:
    explicit FormDropDown(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace vorlane
