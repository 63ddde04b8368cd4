/*
 * Names controls for screen readers: by their tooltip text, or a line edit together with its glyph
 * buttons.
 */
#include "studio/ui/widgets/control_names.h"

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace vorlane {

void setToolTipAndName(QWidget *control, const QString &text)
{
    control->setToolTip(text);
    control->setAccessibleName(text);
}

void setTextFieldName(QLineEdit *field, const QString &name)
{
    field->setAccessibleName(name);
    // Only direct-child buttons that exist at the time of the call are renamed.
    for (QToolButton *glyph : field->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        glyph->setAccessibleName(name);
}

} // namespace vorlane
