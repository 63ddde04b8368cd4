#pragma once

#include "domain/layers/smart_key.h"

#include <QWidget>

#include <functional>

namespace vorlane {

// The editor's inspector of one selected widget: its caption, icon, colours, type, spans, and its action or
// parameters, edited on a working copy and handed back as a new SmartKey by "Apply". (A stand-in until the
// inspector is built.)
class KeyEditorPanel : public QWidget {
    Q_OBJECT

public:
    KeyEditorPanel(SmartKey smartKey, std::function<void(SmartKey)> onApply, std::function<void()> onDelete,
                   std::function<void()> onClose, QWidget *parent = nullptr);

    // The key as the host holds it now, after an "Apply": the panel keeps what it shows, and takes the position
    // and sub-label of a later "Apply" from this key.
    void setSmartKey(SmartKey smartKey);
    const SmartKey &smartKey() const { return smartKey_; }

private:
    SmartKey smartKey_;
    std::function<void(SmartKey)> onApply_;
    std::function<void()> onDelete_;
    std::function<void()> onClose_;
};

} // namespace vorlane
