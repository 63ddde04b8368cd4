#pragma once

#include <QPlainTextEdit>

namespace vorlane {

// A text field of a form that is a given number of lines high: that many lines (typed or wrapped) show whole
// without a scroll bar, and only a longer text scrolls. Enter starts a new line; Tab moves on to the next field.
class MultiLineTextField : public QPlainTextEdit {
    Q_OBJECT

public:
    MultiLineTextField(int lines, const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    int lineCount;
};

} // namespace vorlane
