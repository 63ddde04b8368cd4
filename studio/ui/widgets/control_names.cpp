#include "studio/ui/widgets/control_names.h"

#include <QWidget>

namespace vorlane {

void setToolTipAndName(QWidget *control, const QString &text)
{
    control->setToolTip(text);
    control->setAccessibleName(text);
}

} // namespace vorlane
