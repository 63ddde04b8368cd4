#pragma once

#include "domain/layers/smart_key.h"
#include "studio/ui/models/key_draft.h"

#include <QRgb>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace vorlane {

class ColorSwatchRow;
class FormField;
class IconChoiceButton;
class KeyNameComboBox;
class MacroStepsEditor;
class ModifierChips;
class SegmentedControl;

// The editor's inspector of one selected widget: its caption, icon, colours, type, spans, and its action (keys
// and toggles) or parameters (sliders, jog dials, d-pads, trackpads), edited on a working copy that is read
// from the key once, when the panel is made. "Apply" hands the host a complete new key; "Delete" and the close
// button only tell the host. The host makes a new panel for another selected key (and may destroy this one from
// onDelete or onClose).
class KeyEditorPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr std::array<QRgb, 8> backgroundSwatches{0xFF242830, 0xFF3B2F4F, 0xFF1F3B2F, 0xFF4F2F2F,
                                                            0xFF2F3B4F, 0xFF4F4A2F, 0xFF173A45, 0xFF401F3F};
    static constexpr std::array<QRgb, 8> contentSwatches{0xFFE8EAF0, 0xFF00E5FF, 0xFF7C4DFF, 0xFF39FF6A,
                                                         0xFFFFC107, 0xFFFF5252, 0xFFFF7EB6, 0xFF8A8F9C};
    static constexpr int labelLimit = 8;

    KeyEditorPanel(SmartKey smartKey, std::function<void(SmartKey)> onApply, std::function<void()> onDelete,
                   std::function<void()> onClose, QWidget *parent = nullptr);

    // The key as the host holds it now, after an "Apply": the panel keeps what it shows, and takes the position
    // and sub-label of a later "Apply" from this key.
    void setSmartKey(SmartKey smartKey);
    const SmartKey &smartKey() const { return smartKey_; }

    // Puts the focus on the caption's field with its text selected, so that typing names the widget.
    void focusLabel();

private:
    QWidget *makeHeader();
    QWidget *makeButtonRow();
    void addLabelRow(QVBoxLayout *column);
    void addActionEditor(QVBoxLayout *column);
    void addParameterEditors(QVBoxLayout *column);
    FormField *addTextField(QVBoxLayout *column, const QString &label, const QString &hint, QString KeyDraft::*field);
    void addKeyDropdown(QVBoxLayout *column, const QString &label, QString KeyDraft::*field);
    ModifierChips *addModifierChips(QVBoxLayout *column, std::int64_t KeyDraft::*field);
    QComboBox *addSpanField(QLayout *row, const QString &label, std::int64_t KeyDraft::*field);
    ColorSwatchRow *addSwatchRow(QVBoxLayout *column, const QString &header, const std::array<QRgb, 8> &colours,
                                 std::optional<std::int64_t> KeyDraft::*field);
    void chooseIcon();
    // Shows the working copy: selections, item lists and which editors are visible. Fields that hold typed text
    // are left alone.
    void showDraft();

    SmartKey smartKey_;
    std::function<void(SmartKey)> onApply_;
    std::function<void()> onDelete_;
    std::function<void()> onClose_;
    KeyDraft draft_;

    QLineEdit *labelField_ = nullptr;
    IconChoiceButton *iconButton_ = nullptr;
    std::vector<std::pair<ColorSwatchRow *, std::optional<std::int64_t> KeyDraft::*>> swatchRows_;
    QComboBox *typeField_ = nullptr;
    std::vector<std::pair<QComboBox *, std::int64_t KeyDraft::*>> spanFields_;
    std::vector<std::pair<KeyNameComboBox *, QString KeyDraft::*>> keyFields_;
    std::vector<std::pair<ModifierChips *, std::int64_t KeyDraft::*>> chipRows_;
    QWidget *actionEditor_ = nullptr;
    SegmentedControl *actionKind_ = nullptr;
    QWidget *keystrokePane_ = nullptr;
    QWidget *textPane_ = nullptr;
    MacroStepsEditor *macroEditor_ = nullptr;
    QWidget *sliderPane_ = nullptr;
    QWidget *jogDialPane_ = nullptr;
    QWidget *dpadPane_ = nullptr;
    QWidget *trackpadPane_ = nullptr;
};

} // namespace vorlane
