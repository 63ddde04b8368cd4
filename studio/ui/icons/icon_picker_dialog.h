#pragma once

#include "studio/ui/widgets/modal_dialog.h"

#include <cstdint>
#include <optional>
#include <variant>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace vorlane {

class IconGrid;

// The question in which the user picks a key's icon from the catalogue, with a search over the names; it opens
// with the focus in the search field (the first of its controls that is not a button). It ends with one of three
// answers: a code point (a tile was pressed), no icon ("No icon (text label)"), or nothing (Cancel, Escape or a
// press outside).
class IconPickerDialog : public ModalDialog {
    Q_OBJECT

public:
    struct NoIcon {
        friend bool operator==(NoIcon, NoIcon) = default;
    };
    using Answer = std::variant<std::monostate, std::int64_t, NoIcon>;

    static constexpr int contentWidth = 440;
    static constexpr int contentHeight = 420;

    explicit IconPickerDialog(std::optional<std::int64_t> currentCodePoint, QWidget *parent = nullptr);

    // Opens the picker over parent and awaits it (ModalDialog::ask). Answers the chosen code point, none when the
    // user chose no icon, or current unchanged when the dialog was dismissed (or destroyed with parent first).
    static QCoro::Task<std::optional<std::int64_t>> ask(QWidget *parent, std::optional<std::int64_t> current);
    using ModalDialog::ask;

    // What a closed dialog answered, as ask() turns it into the key's icon.
    static std::optional<std::int64_t> iconFor(const Answer &answer, std::optional<std::int64_t> current);

    std::optional<std::int64_t> currentCodePoint() const { return current; }
    QString query() const { return searchText; }
    const Answer &answer() const { return result; }

private:
    void setQuery(const QString &text);
    void finish(Answer answer);

    std::optional<std::int64_t> current;
    QString searchText;
    Answer result;
    QLineEdit *searchField;
    QStackedWidget *results;
    QScrollArea *gridArea;
    IconGrid *grid;
    QLabel *noMatch;
};

} // namespace vorlane
