/*
 * Writes an editor drag as a compact JSON object under the editor's own mime type, and reads it
 * back. toMimeData stores the process id, either a widget type name or a key index, and the grab
 * offset. fromMimeData checks the format and the process id before reading anything else. Any
 * check that fails yields a default EditorDragData.
 */
#include "studio/ui/models/editor_drag_data.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>


namespace vorlane {

namespace {

const QString processKey = QStringLiteral("process");
const QString widgetKey = QStringLiteral("widget");
const QString indexKey = QStringLiteral("index");
const QString grabXKey = QStringLiteral("grabX");
const QString grabYKey = QStringLiteral("grabY");

} // namespace

QMimeData *EditorDragData::toMimeData() const
{
    QJsonObject object;
    // An index means something only to the editor of this process.
    object.insert(processKey, QCoreApplication::applicationPid());
    // A monostate payload writes neither key, so it reads back as monostate.
    if (const auto *type = std::get_if<LayerWidgetType>(&payload))
        object.insert(widgetKey, QString::fromUtf8(layerWidgetTypeName(*type)));
    else if (const auto *index = std::get_if<int>(&payload))
        object.insert(indexKey, *index);
    object.insert(grabXKey, grabOffset.x());
    object.insert(grabYKey, grabOffset.y());
    auto *mimeData = new QMimeData();
    mimeData->setData(QString::fromLatin1(mimeType), QJsonDocument(object).toJson(QJsonDocument::Compact));
    return mimeData;
}

EditorDragData EditorDragData::fromMimeData(const QMimeData *mimeData)
{
    EditorDragData data;
    // Null data or another format leaves the default: a monostate payload and a zero offset.
    if (!mimeData || !mimeData->hasFormat(QString::fromLatin1(mimeType)))
        return data;
    const QJsonObject object = QJsonDocument::fromJson(mimeData->data(QString::fromLatin1(mimeType))).object();
    // A missing or non-integer process value reads as -1, which is not a process id, so that data
    // is rejected as well.
    if (object.value(processKey).toInteger(-1) != QCoreApplication::applicationPid())
        return data;
    // A missing coordinate reads as 0.
    data.grabOffset = QPointF(object.value(grabXKey).toDouble(), object.value(grabYKey).toDouble());
    // A widget name takes precedence over an index; an unknown name leaves the payload unknown and
    // does not fall back to the index.
    if (const QJsonValue widget = object.value(widgetKey); widget.isString()) {
        if (const auto type = layerWidgetTypeFromName(widget.toString().toStdString()))
            data.payload = *type;
    } else if (const QJsonValue index = object.value(indexKey); index.isDouble()) {
        data.payload = index.toInt();
    }
    return data;
}

} // namespace vorlane
