#pragma once

#include "studio/ui/widgets/form_drop_down.h"

namespace vorlane {

// A drop-down of keys by name (key_names.h): every catalogue name in catalogue order, then the current name
// when the catalogue does not hold it, so a key without a catalogue name is shown and kept until another is
// picked. The 89 names open as a short list that scrolls.
class KeyNameComboBox : public FormDropDown {
    Q_OBJECT

public:
    explicit KeyNameComboBox(QWidget *parent = nullptr);

    void setKeyName(const QString &name);
    QString keyName() const { return currentText(); }

signals:
    // The user picked a name.
    void keyNamePicked(const QString &name);
};

} // namespace vorlane
