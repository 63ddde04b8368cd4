#pragma once

#include "studio/injector/key_injector_service.h"
#include "studio/link/link_server.h"
#include "studio/state/layers_controller.h"
#include "studio/state/link_controller.h"
#include "studio/state/provider.h"
#include "studio/state/state_notifier_provider.h"
#include "studio/state/stream_provider.h"
#include "studio/state/studio_environment.h"

#include <memory>

namespace vorlane {

// The application-wide state. Every provider is created on its first use and lives as long as the
// container; none is ever created again.

// The services that the others are built from (tests override it).
extern const Provider<StudioEnvironment> studioEnvironmentProvider;

// The one phone link. Disposal stops it.
extern const Provider<std::shared_ptr<LinkServer>> linkServerProvider;

// The one key receiver, not yet started. It acts only on datagrams from the phone that most
// recently passed the link's hello. Disposal stops it.
extern const Provider<std::shared_ptr<KeyInjectorService>> injectorProvider;

// The phone's layer list; loading until the first refresh.
extern const StateNotifierProvider<LayersController> layersProvider;

// The linked phone's label, or none. Its creation starts the phone link.
extern const StateNotifierProvider<LinkController> connectionProvider;

// Whether input events may be posted: loading until the host's first answer, false while the
// permission is missing, then true for good.
extern const StreamProvider<bool> accessibilityTrustedProvider;

} // namespace vorlane
