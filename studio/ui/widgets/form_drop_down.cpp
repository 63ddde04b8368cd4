#include "studio/ui/widgets/form_drop_down.h"

#include <QWheelEvent>

namespace vorlane {

FormDropDown::FormDropDown(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus); // the wheel passing over takes no focus from the field being typed in
}

void FormDropDown::wheelEvent(QWheelEvent *event)
{
    event->ignore(); // to the panel under it
}

} // namespace vorlane
