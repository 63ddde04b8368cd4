#pragma once

#include "studio/ui/models/editor_state.h"

#include <QPointF>

class QMimeData;

namespace vorlane {

// What a drag started in the editor carries: the payload (a palette entry's widget type or a placed key's index)
// and where the pointer held the dragged item, as an offset from the item's top-left corner. The canvas takes the
// item's corner as the pointer less that offset. Data that another program, or anything else, drags in reads as
// an unknown payload held by its corner.
struct EditorDragData {
    static constexpr const char *mimeType = "application/x-vorlane-editor-drag";

    DragPayload payload;
    QPointF grabOffset;

    // A new mime object; the drag takes ownership of it.
    QMimeData *toMimeData() const;
    static EditorDragData fromMimeData(const QMimeData *mimeData);
};

} // namespace vorlane
