/*
 * Builds one filter chip per modifier in a wrapping row and holds the whole modifier byte in
 * current. A user's toggle sets or clears only that chip's bit and emits the new byte. setMask
 * instead checks the chips to match a given byte with showing raised, so those toggles emit
 * nothing.
 */
#include "studio/ui/editor/inspector/modifier_chips.h"

#include "studio/ui/editor/inspector/inspector_metrics.h"
#include "studio/ui/widgets/filter_chip.h"
#include "studio/ui/widgets/wrap_layout.h"

namespace vorlane {

using namespace inspectormetrics;

ModifierChips::ModifierChips(QWidget *parent)
    : QWidget(parent)
    , row(new WrapLayout(this, modifierChipSpacing, modifierLineSpacing))
{
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        const Modifier modifier = modifiers[i];
        auto *chip = new FilterChip(QString::fromLatin1(modifier.label), this);
        chips[i] = chip;
        row->addWidget(chip);
        connect(chip, &FilterChip::toggled, this, [this, modifier](bool on) {
            if (showing)
                return;
            // For example, current 0x13 (Ctrl, Shift and a right-hand bit 0x10) becomes 0x17 when
            // Alt goes on, or 0x12 when Ctrl goes off.
            current = on ? (current | modifier.bit) : (current & ~modifier.bit);
            emit maskChanged(current);
        });
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ModifierChips::setCentred(bool centred)
{
    row->setCentredAsBlock(centred);
    row->invalidate();
}

void ModifierChips::setMask(std::int64_t mask)
{
    // An unchanged mask leaves the chips untouched.
    if (mask == current)
        return;
    current = mask;
    showing = true;
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        chips[i]->setChecked((current & modifiers[i].bit) != 0);
    showing = false;
}

} // namespace vorlane
