#pragma once

#include <QValidator>

class QLineEdit;

namespace vorlane {

// Holds the text of a line edit to a number of characters (as a person counts them: an accented letter or an
// emoji is one). Typing past the limit is refused; a longer paste is cut at the limit. A text that was already
// longer when the validator was installed is kept as it is and may shrink, but not grow.
class CharacterLimitValidator : public QValidator {
    Q_OBJECT

public:
    // Installs itself on field, which owns it.
    CharacterLimitValidator(QLineEdit *field, int limit);

    State validate(QString &input, int &position) const override;

    int limit() const { return maximum; }

    // The number of characters in text, as this validator counts them.
    static int characterCount(const QString &text);

private:
    int maximum;
    int previousCount; // characters of the text before the change being validated
};

} // namespace vorlane
