#pragma once

#include <QWidget>

namespace vorlane {

// The main area while a phone is linked and no layer is selected: a hint to pick one or make one.
class EmptyContent : public QWidget {
    Q_OBJECT

public:
    explicit EmptyContent(QWidget *parent = nullptr);
};

} // namespace vorlane
