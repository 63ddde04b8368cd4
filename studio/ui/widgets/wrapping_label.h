#pragma once

#include "studio/ui/widgets/text_label.h"

#include <QStringList>

class QTextLayout;

namespace vorlane {

// A plain text in one font that wraps to the width it gets: between words, and inside a word only where the word
// is longer than the line (QLabel's wrapping leaves such a word whole, running past both sides of a centred text).
// Its height follows its width. The alignment places each line and the block of lines.
class WrappingLabel : public TextLabel {
    Q_OBJECT

public:
    WrappingLabel(const QString &text, const QFont &font, std::optional<QRgb> color = std::nullopt,
                  QWidget *parent = nullptr);

    // The text as it is broken into lines at the current width.
    QStringList lines() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of the given width, one under the other from 0; answers their height.
    qreal layOut(QTextLayout &layout, qreal width) const;
};

} // namespace vorlane
