#pragma once

#include "tests/support/fake_phone.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vorlane::test {

// The layers of a fake phone, answering the six layer commands the way the phone does. Documents are kept as the
// JSON text the phone sends, so a test gives exact documents and reads back exactly what the studio pushed.
class PhoneLayers {
public:
    struct Layer {
        QString id;
        QString displayName;
        bool custom = false;
        bool hidden = false;
        QByteArray definition;         // the document as the phone holds it now
        QByteArray presetDefinition;   // a preset's own document, which "deleteLayer" brings back
    };

    // Answers the phone's requests from now on.
    explicit PhoneLayers(FakePhone &phone);

    // Adds a layer at the end of the list, or replaces the one with its id. id and displayName are read from the
    // document. A layer added with custom false is a preset.
    void add(const QByteArray &definition, bool custom = false, bool hidden = false);

    const std::vector<Layer> &layers() const { return layers_; }
    const Layer *find(const QString &id) const;
    // The id of the last "setActiveLayer", if any.
    std::optional<QString> activeId() const { return activeId_; }

    // Every later request of this command is refused with {"ok":false,"error":error}.
    void refuse(const QString &command, const QString &error);
    // Every later request of this command gets no reply at all, so it times out.
    void ignore(const QString &command);
    // The command is answered normally again.
    void answerNormally(const QString &command);

    // The reply to one request, as the phone would write it (none for no reply).
    std::optional<QByteArray> answer(const QJsonObject &request, const QByteArray &line);

private:
    Layer *findLayer(const QString &id);

    std::vector<Layer> layers_;
    std::optional<QString> activeId_;
    std::map<QString, std::optional<QString>> refused_; // command -> error text, or none for no reply
};

} // namespace vorlane::test
