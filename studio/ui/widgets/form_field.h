#pragma once

#include <QWidget>

class QLabel;

namespace vorlane {

// A form control with its caption above it (and an optional line of help below, and a character counter at the
// right below a limited line edit): the labelled text fields and drop-downs of the inspector. The caption takes
// the primary colour while the control has the focus, and is the control's name for screen readers.
class FormField : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of field.
    FormField(const QString &label, QWidget *field, QWidget *parent = nullptr);

    QWidget *field() const { return input; }
    QString label() const;
    void setHelperText(const QString &text);
    QString helperText() const;
    // For a line edit: holds it to limit characters (CharacterLimitValidator) and shows the count as "n/limit".
    void setCharacterLimit(int limit);
    QString counterText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCaptionColor(bool focused);

    QLabel *caption;
    QWidget *input;
    QLabel *helper;
    QLabel *counter;
};

} // namespace vorlane
