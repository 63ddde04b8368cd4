/*
 * Limits a line edit to a count of grapheme clusters. validate compares the proposed text's count
 * with the limit and with the count before the edit, which a textChanged connection keeps current;
 * growth past the limit is refused when the field is already full and otherwise cut at the limit.
 */
#include "studio/ui/widgets/character_limit_validator.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vorlane {

namespace {

// Where the first count characters of text end, in UTF-16 units.
qsizetype endOfCharacters(const QString &text, int count)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    for (int i = 0; i < count && boundaries.toNextBoundary() >= 0;)
        ++i;
    // Running out of boundaries leaves position at -1, meaning the text has fewer than count
    // characters, so all of it is kept.
    return boundaries.position() < 0 ? text.size() : boundaries.position();
}

} // namespace

CharacterLimitValidator::CharacterLimitValidator(QLineEdit *field, int limit)
    : QValidator(field)
    , maximum(limit)
    , previousCount(characterCount(field->text()))
{
    field->setValidator(this);
    // Updated after each change so validate knows the count before the next edit; validate is
    // const and cannot record it.
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString &text) { previousCount = characterCount(text); });
}

int CharacterLimitValidator::characterCount(const QString &text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // One boundary after the start per character: "e" and a combining accent count as 1, and an
    // empty text counts 0.
    while (boundaries.toNextBoundary() >= 0)
        ++count;
    return count;
}

QValidator::State CharacterLimitValidator::validate(QString &input, int &position) const
{
    const int count = characterCount(input);
    // Accepted within the limit, or when not longer than before, so a text already over the limit
    // can still be edited down: limit 5, previous 7, new 6 is accepted.
    if (count <= maximum || count <= previousCount)
        return Acceptable;
    if (previousCount >= maximum)
        return Invalid; // already full: the old text stays
    // A paste that takes a text of 3 to 9 characters under a limit of 5 keeps its first 5, and the
    // cursor is clamped into the shorter text.
    input.truncate(endOfCharacters(input, maximum));
    position = std::min(position, static_cast<int>(input.size()));
    return Acceptable;
}

} // namespace vorlane
