#pragma once

#include "studio/state/provider_container.h"

#include <QWidget>

namespace vorlane {

// The root of a widget tree that shares one container of provider instances. Widgets below it
// find the container through their parents. The scope fills itself with its one child widget.
class ProviderScope : public QWidget {
    Q_OBJECT
public:
    explicit ProviderScope(QWidget *parent = nullptr);
    ~ProviderScope() override;

    ProviderContainer &container() { return *container_; }

    // Shows the widget as the scope's content, taking ownership of it.
    void setChild(QWidget *child);
    QWidget *child() const { return child_; }

    // The container of the nearest scope among the object and its parents; throws
    // std::logic_error when there is none.
    static ProviderContainer &containerOf(const QObject *object);

private:
    ProviderContainer *container_;
    QWidget *child_ = nullptr;
};

} // namespace vorlane
