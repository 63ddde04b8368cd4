#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

namespace vorlane {

class FilterChip;
class WrapLayout;

// The modifier keys of a modifier byte as a wrapping row of filter chips: "Ctrl", "Shift", "Alt" and "Win", the
// left-hand bits. Toggling a chip changes only its own bit; every other bit of the byte (the right-hand keys
// among them) is kept.
class ModifierChips : public QWidget {
    Q_OBJECT

public:
    struct Modifier {
        const char *label;
        std::int64_t bit;
    };
    static constexpr std::array<Modifier, 4> modifiers{{{"Ctrl", 1}, {"Shift", 2}, {"Alt", 4}, {"Win", 8}}};

    explicit ModifierChips(QWidget *parent = nullptr);

    void setMask(std::int64_t mask);
    // The chips as wide as their lines, centred in the width given; otherwise they start at the left edge.
    void setCentred(bool centred);
    std::int64_t mask() const { return current; }

    FilterChip *chip(int index) const { return chips[static_cast<std::size_t>(index)]; }

signals:
    // The user toggled a chip; mask is the whole new byte.
    void maskChanged(std::int64_t mask);

private:
    WrapLayout *row;
    std::array<FilterChip *, modifiers.size()> chips{};
    std::int64_t current = 0;
    bool showing = false; // setMask is checking chips: not the user's toggles
};

} // namespace vorlane
