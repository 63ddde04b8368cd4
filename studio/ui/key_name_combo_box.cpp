#include "studio/ui/key_name_combo_box.h"

#include "domain/layers/key_catalogue.h"

namespace vorlane {

namespace {

constexpr int visibleItems = 12;
constexpr int itemHeight = 24;
constexpr int itemPadding = 8;

} // namespace

KeyNameComboBox::KeyNameComboBox(QWidget *parent)
    : FormDropDown(parent)
{
    // A list below the field, visibleItems high; the style's own popup would show every name at once, as tall as
    // the screen.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"
                                 "QComboBox QAbstractItemView::item { min-height: %1px; padding: 0px %2px; }")
                      .arg(itemHeight)
                      .arg(itemPadding));
    setMaxVisibleItems(visibleItems);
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
