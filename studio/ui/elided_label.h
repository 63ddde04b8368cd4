#pragma once

#include <QLabel>

namespace vorlane {

// A one-line label that cuts its text with an ellipsis when it is narrower than the text, and asks its layout for
// the whole text's width but can be given less.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The whole text; text() is what is shown.
    void setFullText(const QString &text);
    const QString &fullText() const { return fullText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString fullText_;
};

} // namespace vorlane
