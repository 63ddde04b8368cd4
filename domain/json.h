#pragma once

#include <nlohmann/json.hpp>

namespace vorlane {

// Objects keep their members in the order they were read or built, so a written layer lists its keys in the
// documented order and "params" keeps the phone's own order.
using Json = nlohmann::ordered_json;

} // namespace vorlane
