/*
 * Builds the modal icon picker: a search field above a stack that shows either a scrolling
 * IconGrid or a "no match" label, inside fixed-width content. Every edit of the search text reruns
 * the catalogue search and picks which of the two the stack shows. A pressed tile, "No icon (text
 * label)" and Cancel each end through finish, which stores the Answer and then accepts or rejects.
 * The static ask awaits the dialog and turns its Answer into the key's icon with iconFor, keeping
 * the current one if the dialog is gone.
 */
#include "studio/ui/icons/icon_picker_dialog.h"

#include "studio/ui/icons/icon_grid.h"
#include "studio/ui/icons/icon_library.h"
#include "studio/ui/look/glyphs.h"
#include "studio/ui/look/studio_colors.h"
#include "studio/ui/look/theme.h"
#include "studio/ui/look/ui_icon.h"
#include "studio/ui/widgets/control_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorlane {

namespace {

// Vertical space in pixels between the search field and the results.
constexpr int searchGap = 12;
// The "no match" text is white at this opacity, quieter than ordinary text.
constexpr double noMatchOpacity = 0.5;

// The picker's content: 440 wide and, where the window has room, 420 high; in a window too short for that, the grid
// gives up height so that the actions stay in view.
class PickerContent : public QWidget {
public:
    PickerContent()
    {
        setFixedWidth(IconPickerDialog::contentWidth);
        setMaximumHeight(IconPickerDialog::contentHeight);
    }
    QSize sizeHint() const override { return {IconPickerDialog::contentWidth, IconPickerDialog::contentHeight}; }
};

} // namespace

// The current code point is kept for the answer mapping and handed to the grid.
IconPickerDialog::IconPickerDialog(std::optional<std::int64_t> currentCodePoint, QWidget *parent)
    : ModalDialog(parent)
    , current(currentCodePoint)
    , searchField(new QLineEdit())
    , results(new QStackedWidget())
    , gridArea(new QScrollArea())
    , grid(new IconGrid())
    , noMatch(new QLabel())
{
    setTitle(QStringLiteral("Choose icon"));

    // setContent takes this widget into the dialog, and the layout below is parented to it.
    auto *content = new PickerContent();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setPlaceholderText(QStringLiteral("Search icons\u2026"));
    // The leading search glyph uses the dark scheme's onSurfaceVariant colour.
    searchField->addAction(glyphIcon(materialIcon(glyphs::search), darkScheme.onSurfaceVariant),
                           QLineEdit::LeadingPosition);
    setTextFieldName(searchField, QStringLiteral("Search icons"));
    column->addWidget(searchField);
    column->addSpacing(searchGap);

    grid->setObjectName(QStringLiteral("iconGrid"));
    grid->setCurrentCodePoint(current);
    gridArea->setWidget(grid);
    gridArea->setFocusPolicy(Qt::NoFocus); // the grid is for the pointer; the keyboard goes search, then buttons
    // A resizable widget takes the viewport's width. With the horizontal bar off, the grid only
    // scrolls vertically.
    gridArea->setWidgetResizable(true);
    gridArea->setFrameShape(QFrame::NoFrame);
    gridArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSeeThrough(gridArea);

    noMatch->setObjectName(QStringLiteral("noMatchLabel"));
    noMatch->setTextFormat(Qt::PlainText); // the query is shown as typed, never as markup
    noMatch->setAlignment(Qt::AlignCenter);
    noMatch->setWordWrap(true);
    QPalette quiet = noMatch->palette();
    quiet.setColor(QPalette::WindowText, argbColor(withOpacity(colors::white, noMatchOpacity)));
    noMatch->setPalette(quiet);

    // The stack holds gridArea first and noMatch second; setQuery switches by widget, not by
    // index.
    results->addWidget(gridArea);
    results->addWidget(noMatch);
    column->addWidget(results, 1);
    setContent(content);

    // Each keystroke, including one that clears the field, runs setQuery again.
    connect(searchField, &QLineEdit::textChanged, this, &IconPickerDialog::setQuery);
    // The grid's qint64 is wrapped as std::int64_t so the Answer holds the code point alternative,
    // not the monostate.
    connect(grid, &IconGrid::tileChosen, this, [this](qint64 codePoint) { finish(Answer{std::int64_t{codePoint}}); });
    connect(addAction(ButtonKind::text, QStringLiteral("No icon (text label)")), &QPushButton::clicked, this,
            [this] { finish(Answer{NoIcon{}}); });
    // A default-constructed Answer is std::monostate, which finish treats as a dismissal.
    connect(addAction(ButtonKind::text, QStringLiteral("Cancel")), &QPushButton::clicked, this,
            [this] { finish(Answer{}); });

    // An empty query selects every entry, so the grid opens with the whole catalogue.
    setQuery(QString());
}

void IconPickerDialog::setQuery(const QString &text)
{
    // The raw text is kept, untrimmed, because query() returns it as typed.
    searchText = text;
    std::vector<IconCatalogEntry> found = searchIconCatalog(text);
    // With no match, the grid keeps its previous entries and is only hidden. After "arr" then
    // "zzz", the "arr" tiles come back into view once a query matches again and replaces them.
    if (found.empty()) {
        // The label quotes the untrimmed text, e.g. No icons match "zzz".
        noMatch->setText(QStringLiteral("No icons match \"%1\"").arg(text));
        results->setCurrentWidget(noMatch);
    } else {
        grid->setEntries(std::move(found));
        results->setCurrentWidget(gridArea);
    }
}

// The result is stored before closing so answer() already holds it when the dialog's caller
// resumes. A monostate rejects; a code point or NoIcon accepts.
void IconPickerDialog::finish(Answer answer)
{
    result = answer;
    if (std::holds_alternative<std::monostate>(result))
        reject();
    else
        accept();
}

// A code point answer returns that code point, and NoIcon returns nullopt. A monostate answer
// returns current unchanged, so a Cancel with current 5 yields 5.
std::optional<std::int64_t> IconPickerDialog::iconFor(const Answer &answer, std::optional<std::int64_t> current)
{
    if (const auto *codePoint = std::get_if<std::int64_t>(&answer))
        return *codePoint;
    if (std::holds_alternative<NoIcon>(answer))
        return std::nullopt;
    return current;
}

QCoro::Task<std::optional<std::int64_t>> IconPickerDialog::ask(QWidget *parent, std::optional<std::int64_t> current)
{
    // The QPointer turns null if the dialog is destroyed while awaited, for example with its
    // parent, and the check after the await relies on that.
    const QPointer<IconPickerDialog> dialog = new IconPickerDialog(current, parent);
    // Calls the inherited ModalDialog::ask that the header brings in with a using declaration.
    co_await dialog->ask();
    // A picker that went with its parent was never answered (the asker has gone with it too), so the key keeps its
    // icon.
    co_return dialog ? iconFor(dialog->answer(), current) : current;
}

} // namespace vorlane
