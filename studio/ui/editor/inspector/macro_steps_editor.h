#pragma once

#include "studio/ui/models/macro_step_draft.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vorlane {

class KeyNameComboBox;
class ModifierChips;

// The steps of a macro as one card each ("Step 1", "Step 2", ...: a key, its modifier chips and the pause
// after it) and an "Add step" button. It keeps no steps of its own: it edits the owner's list in place and tells
// the owner when a step was added or removed or got another key or other modifiers. A typed delay goes into the
// list on every change of the text, without telling the owner. The last step cannot be removed. Tab goes through the
// cards as they are shown, then to "Add step"; a step added takes the focus at its key, and a removed step's focus
// goes to the key of the step in its place.
class MacroStepsEditor : public QWidget {
    Q_OBJECT

public:
    // drafts must outlive the editor and hold at least one step.
    MacroStepsEditor(std::vector<MacroStepDraft> *drafts, std::function<void()> onStepsChanged,
                     QWidget *parent = nullptr);

    // Shows the list as it is now.
    void build();

private:
    struct Card {
        QFrame *frame;
        QLabel *title;
        QToolButton *remove;
        KeyNameComboBox *key;
        ModifierChips *chips;
        QLineEdit *delay;

        // The controls the keyboard reaches, in the order they are shown.
        std::vector<QWidget *> stops() const;
    };

    Card makeCard(const MacroStepDraft &step);
    // Where a card stands now (steps above it may have been removed since it was made), or none for a card that
    // shows no step any more: one removed and waiting to be deleted, or one past the end of a list that shrank.
    std::optional<std::size_t> indexOf(const QFrame *frame) const;
    // The step that a card shows now, or null; a card's controls change their step only through this.
    MacroStepDraft *stepOf(const QFrame *frame);
    void removeStep(QFrame *frame);
    void stepsChanged();

    std::vector<MacroStepDraft> *drafts;
    std::function<void()> onStepsChanged;
    std::vector<Card> cards;
    QVBoxLayout *cardColumn;
    QPushButton *addButton;
};

} // namespace vorlane
