#pragma once

#include <functional>

class QWidget;

namespace vorlane {

class ProviderContainer;
class ProviderScope;

// The application's entry point: fills the view with the root scope and, inside it, the root
// widget, whose first build happens right here. The optional set-up function sees the container
// before anything is created in it (tests put their own services there).
ProviderScope *runApp(QWidget *view, const std::function<void(ProviderContainer &)> &setUp = {});

} // namespace vorlane
