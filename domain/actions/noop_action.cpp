/*
 * Supplies the single shared no-op action and writes it as its type name alone.
 */
#include "domain/actions/noop_action.h"

namespace vorlane {

const std::shared_ptr<const NoopAction> &NoopAction::instance()
{
    // Built once on first call; new is used because make_shared cannot reach the private
    // constructor.
    static const std::shared_ptr<const NoopAction> shared(new NoopAction);
    return shared;
}

Json NoopAction::toJson() const
{
    Json json = Json::object();
    json["type"] = "noop";
    return json;
}

} // namespace vorlane
