#pragma once

#include <QLabel>

namespace vorlane {

// The small caption over a group of controls in a side panel: the text in upper case, 10 px, semi-bold, widely
// spaced, in white at 45 %, with 6 px below it.
class SubHeader : public QLabel {
    Q_OBJECT

public:
    explicit SubHeader(const QString &text, QWidget *parent = nullptr);
};

} // namespace vorlane
