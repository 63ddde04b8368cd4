#pragma once

#include <QComboBox>

namespace vorlane {

// A drop-down of a form that lies in a scrolling panel. The mouse wheel scrolls the panel and neither changes the
// choice nor takes the focus, so scrolling past a field cannot change it unseen or interrupt typing elsewhere; a
// choice is made with a click or the keyboard.
class FormDropDown : public QComboBox {
    Q_OBJECT

public:
    explicit FormDropDown(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace vorlane
