#pragma once

#include <QWidget>

class QLabel;

namespace vorlane {

// A form control with its caption above it (and an optional line of help below): the labelled text fields and
// drop-downs of the inspector. The caption takes the primary colour while the control has the focus.
class FormField : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of field.
    FormField(const QString &label, QWidget *field, QWidget *parent = nullptr);

    QWidget *field() const { return input; }
    QString label() const;
    void setHelperText(const QString &text);
    QString helperText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCaptionColor(bool focused);

    QLabel *caption;
    QWidget *input;
    QLabel *helper;
};

} // namespace vorlane
