/*
 * Keeps the phone's layer list as an asynchronous value and runs the list commands through the
 * link server. refresh sets loading, then either the fetched list or the caught failure. Each
 * changing command awaits the server's confirmation before awaiting refresh, so an exception from
 * the command skips the refresh and reaches the caller.
 */
#include "studio/state/layers_controller.h"

#include "studio/link/link_server.h"

#include <QDateTime>

#include <exception>

namespace vorlane {

LayersController::LayersController(std::shared_ptr<LinkServer> linkServer)
    : StateNotifier(AsyncValue<Layers>::loading())
    , linkServer_(std::move(linkServer))
{
}

QCoro::Task<> LayersController::refresh()
{
    // Every operation holds the controller, so that it may finish after the container let go.
    const auto self = shared_from_this();
    // A fresh data value is always a new object, so listeners are told even when the list was
    // already empty.
    if (!linkServer_->isLinked()) {
        setState(AsyncValue<Layers>::fromData({}));
        co_return;
    }
    // Setting loading while the state is already loading notifies nobody, because the loading
    // value is one shared object.
    setState(AsyncValue<Layers>::loading());
    std::exception_ptr failure;
    try {
        auto request = linkServer_->listLayers();
        Layers layers = co_await std::move(request);
        setState(AsyncValue<Layers>::fromData(std::move(layers)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        setState(AsyncValue<Layers>::fromError(failure));
}

QCoro::Task<> LayersController::deleteLayer(QString id)
{
    const auto self = shared_from_this();
    auto command = linkServer_->deleteLayer(id);
    co_await std::move(command);
    auto again = refresh();
    co_await std::move(again);
}

QCoro::Task<> LayersController::setHidden(QString id, bool hidden)
{
    const auto self = shared_from_this();
    auto command = linkServer_->setLayerHidden(id, hidden);
    co_await std::move(command);
    auto again = refresh();
    co_await std::move(again);
}

QCoro::Task<Json> LayersController::setActive(const QString &id)
{
    // No self is taken here: the server's task is returned directly and never touches this
    // controller.
    return linkServer_->setActiveLayer(id);
}

QCoro::Task<QString> LayersController::duplicateAsCustom(QString id)
{
    const auto self = shared_from_this();
    auto fetch = linkServer_->getLayer(id);
    LayerDefinition copy = co_await std::move(fetch);

    // Taken once the fetch has returned.
    const QString newId = QStringLiteral("custom_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // The fetched copy is changed before the push. For example, at time 123456 it gets the id
    // custom_123456, and "Main" becomes "Main Copy".
    copy.schemaVersion = 2;
    copy.id = newId.toStdString();
    copy.displayName += " Copy";

    auto push = linkServer_->putLayer(copy);
    co_await std::move(push);
    auto again = refresh();
    co_await std::move(again);
    co_return newId;
}

} // namespace vorlane
