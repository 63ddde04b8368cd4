#include "studio/ui/editor/inspector/key_name_combo_box.h"

#include "domain/layers/key_catalogue.h"
#include "studio/ui/editor/inspector/inspector_metrics.h"

#include <QAbstractItemView>

namespace vorlane {

using namespace inspectormetrics;

KeyNameComboBox::KeyNameComboBox(QWidget *parent)
    : FormDropDown(parent)
{
    // The theme's style sheet opens the list of this class below the field, keyListRows high, instead of the
    // style's list over the field that shows every name at once. The sheet knows the class once the box is
    // polished as one, and the list takes its form when it is made (by the first call that needs it): polish first.
    ensurePolished();
    setMaxVisibleItems(keyListRows);
    // As narrow as its column allows: the longest names would otherwise widen the inspector.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (const KeyCatalogueEntry &entry : allKeys())
        addItem(QString::fromStdString(entry.name));
    connect(this, &QComboBox::activated, this, [this](int index) { emit keyNamePicked(itemText(index)); });
}

void KeyNameComboBox::setKeyName(const QString &name)
{
    const int catalogued = static_cast<int>(allKeys().size());
    const bool listed = usageForKeyName(name.toStdString()).has_value();
    // Past the catalogue there is at most one item: the uncatalogued name shown before.
    if (count() > catalogued && (listed || itemText(catalogued) != name))
        removeItem(catalogued);
    if (!listed && count() == catalogued)
        addItem(name);
    setCurrentIndex(listed ? findText(name) : catalogued);
}

void KeyNameComboBox::showPopup()
{
    FormDropDown::showPopup();
    // The list opens against the field, on its last row of pixels (the underline) when below it and on its first
    // when above: one row further off leaves the whole field in sight.
    QWidget *list = view()->window();
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    if (list->geometry().top() == field.bottom())
        list->move(list->x(), list->y() + 1);
    else if (list->geometry().bottom() == field.top())
        list->move(list->x(), list->y() - 1);
}

} // namespace vorlane
