#include "studio/ui/form_drop_down.h"

#include <QWheelEvent>

namespace vorlane {

FormDropDown::FormDropDown(QWidget *parent)
    : QComboBox(parent)
{
}

void FormDropDown::wheelEvent(QWheelEvent *event)
{
    event->ignore(); // to the panel under it
}

} // namespace vorlane
