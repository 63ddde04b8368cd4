#pragma once

#include <QComboBox>

namespace vorlane {

// A drop-down of a form that lies in a scrolling panel. The mouse wheel scrolls the panel and neither changes the
// choice nor takes the focus, so scrolling past a field cannot change it unseen or interrupt typing elsewhere; a
// choice is made with a click or the keyboard.
//
// Its list opens against the field, leaving the field's underline in sight. It highlights the row that the pointer
// or the keyboard is on (the current item when the list opens), and draws the current item in the primary colour,
// so that both show while the keyboard moves away from it.
class FormDropDown : public QComboBox {
    Q_OBJECT

public:
    explicit FormDropDown(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace vorlane
