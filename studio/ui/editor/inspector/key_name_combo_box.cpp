#include "studio/ui/editor/inspector/key_name_combo_box.h"

#include "domain/layers/key_catalogue.h"
#include "studio/ui/editor/inspector/inspector_metrics.h"

namespace vorlane {

using namespace inspectormetrics;

KeyNameComboBox::KeyNameComboBox(QWidget *parent)
    : FormDropDown(parent)
{
    // The list of 89 names is a short one that scrolls.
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

} // namespace vorlane
