/*
 * A widget that owns a provider container and one child, laid out edge to edge with no spacing.
 * Widgets below it find the container by walking their parents up to the nearest scope.
 */
#include "studio/state/provider_scope.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace vorlane {

ProviderScope::ProviderScope(QWidget *parent)
    : QWidget(parent)
    , container_(new ProviderContainer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ProviderScope::~ProviderScope()
{
    // The widgets go first, while the instances they subscribed to still exist; then the
    // container with its instances.
    delete child_;
    delete container_;
}

void ProviderScope::setChild(QWidget *child)
{
    // Without this check, setting the current child again would delete it.
    if (child == child_)
        return;
    // The previous child is deleted, so a new widget destroys the old one and, with it, its
    // subscriptions.
    delete child_;
    child_ = child;
    if (child_) {
        child_->setParent(this);
        layout()->addWidget(child_);
    }
}

ProviderContainer &ProviderScope::containerOf(const QObject *object)
{
    for (const QObject *current = object; current; current = current->parent()) {
        if (const auto *scope = qobject_cast<const ProviderScope *>(current))
            return *scope->container_;
    }
    throw std::logic_error("the widget is not inside a provider scope");
}

} // namespace vorlane
