/*
 * An in-memory layer store answering for a FakePhone: the constructor installs answer as the
 * phone's answer function, and each request is dispatched on its "cmd" to list, read, write,
 * delete, activate or hide entries of layers_. The per-command table filled by refuse, ignore and
 * answerNormally is looked up before any dispatch, so an override beats the normal behaviour.
 * Definitions are held as JSON text, and putLayer keeps the studio's bytes unchanged whenever the
 * line has the expected shape.
 */
#include "tests/support/phone_layers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace vorlane::test {

namespace {

const QByteArray ok = R"({"ok":true})";

// The "definition" member of a putLayer line, as written: {"cmd":"putLayer","definition":{...}}.
QByteArray definitionText(const QByteArray &line)
{
    // Fast path: a line with exactly this prefix and a final '}' yields the bytes in between, e.g.
    // {"cmd":"putLayer","definition":{"id":"a"}} gives {"id":"a"} with member order and number
    // forms untouched. Any other line is parsed and its definition written out again compactly,
    // which can change them.
    static const QByteArray prefix = R"({"cmd":"putLayer","definition":)";
    if (line.startsWith(prefix) && line.endsWith('}'))
        return line.mid(prefix.size(), line.size() - prefix.size() - 1);
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    return QJsonDocument(request.value(QStringLiteral("definition")).toObject()).toJson(QJsonDocument::Compact);
}

QByteArray refusal(const QString &error)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

PhoneLayers::PhoneLayers(FakePhone &phone)
{
    // requestLines().back() is the line of the request being answered, because readLines appends
    // it just before calling the answer function. The lambda holds this and phone by reference.
    phone.setAnswer([this, &phone](const QJsonObject &request) {
        return answer(request, phone.requestLines().back());
    });
}

void PhoneLayers::add(const QByteArray &definition, bool custom, bool hidden)
{
    const QJsonObject document = QJsonDocument::fromJson(definition).object();
    // A custom layer gets no preset document, so "deleteLayer" removes it; a preset keeps its
    // definition as the document to restore.
    Layer layer{document.value(QStringLiteral("id")).toString(),
                document.value(QStringLiteral("displayName")).toString(),
                custom,
                hidden,
                definition,
                custom ? QByteArray() : definition};
    // A replaced layer keeps its place in the list.
    if (Layer *existing = findLayer(layer.id))
        *existing = layer;
    else
        layers_.push_back(layer);
}

const PhoneLayers::Layer *PhoneLayers::find(const QString &id) const
{
    const auto found = std::ranges::find(layers_, id, &Layer::id);
    return found == layers_.end() ? nullptr : &*found;
}

PhoneLayers::Layer *PhoneLayers::findLayer(const QString &id)
{
    const auto found = std::ranges::find(layers_, id, &Layer::id);
    return found == layers_.end() ? nullptr : &*found;
}

void PhoneLayers::refuse(const QString &command, const QString &error)
{
    refused_[command] = error;
}

void PhoneLayers::ignore(const QString &command)
{
    // nullopt in refused_ means no reply at all, unlike refuse, which stores the error text.
    refused_[command] = std::nullopt;
}

void PhoneLayers::answerNormally(const QString &command)
{
    refused_.erase(command);
}

std::optional<QByteArray> PhoneLayers::answer(const QJsonObject &request, const QByteArray &line)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    // The override is checked before the command is recognised, so it applies to unknown commands
    // too.
    if (const auto refused = refused_.find(command); refused != refused_.end()) {
        if (!refused->second)
            return std::nullopt;
        return refusal(*refused->second);
    }
    // A request without "id" gives an empty id, which matches only a layer whose id is empty.
    const QString id = request.value(QStringLiteral("id")).toString();

    if (command == QStringLiteral("listLayers")) {
        QJsonArray list;
        for (const Layer &layer : layers_) {
            list.append(QJsonObject{{QStringLiteral("id"), layer.id},
                                    {QStringLiteral("displayName"), layer.displayName},
                                    {QStringLiteral("custom"), layer.custom},
                                    {QStringLiteral("hidden"), layer.hidden}});
        }
        // Layers are listed in list order with their flags only; definitions are fetched one by
        // one with "getLayer".
        return QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("layers"), list}})
            .toJson(QJsonDocument::Compact);
    }
    if (command == QStringLiteral("getLayer")) {
        const Layer *layer = find(id);
        if (!layer)
            return refusal(QStringLiteral("no_such_layer"));
        // The stored text is spliced in as it is, so "getLayer" returns exactly the bytes last
        // added or put.
        return R"({"ok":true,"definition":)" + layer->definition + "}";
    }
    if (command == QStringLiteral("putLayer")) {
        const QByteArray definition = definitionText(line);
        const QJsonObject document = QJsonDocument::fromJson(definition).object();
        const QString putId = document.value(QStringLiteral("id")).toString();
        const QString name = document.value(QStringLiteral("displayName")).toString();
        // Putting an existing id makes it custom but keeps hidden and presetDefinition, so
        // deleting a put preset restores the preset. A new id becomes a visible custom layer
        // without a preset.
        if (Layer *existing = findLayer(putId)) {
            existing->definition = definition;
            existing->displayName = name;
            existing->custom = true;
        } else {
            layers_.push_back(Layer{putId, name, true, false, definition, {}});
        }
        return ok;
    }
    if (command == QStringLiteral("deleteLayer")) {
        Layer *layer = findLayer(id);
        if (!layer)
            return refusal(QStringLiteral("no_such_layer"));
        // Layers without a preset document are removed; presets go back to their own document and
        // name, become non-custom, and keep their hidden flag.
        if (layer->presetDefinition.isEmpty()) {
            std::erase_if(layers_, [&id](const Layer &l) { return l.id == id; });
        } else {
            layer->definition = layer->presetDefinition;
            layer->displayName = QJsonDocument::fromJson(layer->definition)
                                     .object()
                                     .value(QStringLiteral("displayName"))
                                     .toString();
            layer->custom = false;
        }
        return ok;
    }
    if (command == QStringLiteral("setActiveLayer")) {
        if (!find(id))
            return refusal(QStringLiteral("no_such_layer"));
        // activeId_ changes only for an existing layer; a refused request leaves the previous id.
        activeId_ = id;
        return ok;
    }
    if (command == QStringLiteral("setLayerHidden")) {
        Layer *layer = findLayer(id);
        if (!layer)
            return refusal(QStringLiteral("no_such_layer"));
        layer->hidden = request.value(QStringLiteral("hidden")).toBool();
        return ok;
    }
    return refusal(QStringLiteral("unknown_command"));
}

} // namespace vorlane::test
