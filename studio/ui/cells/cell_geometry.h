#pragma once

#include "domain/layers/smart_key.h"

#include <QFont>
#include <QPointF>
#include <QRectF>

namespace vorlane {

// How a cell is shown: picked out for inspection, following the pointer, and whether it sits in the editor.
struct CellState {
    bool selected = false;
    bool dragging = false;
    bool editing = false;

    bool active() const { return selected || dragging; }
    friend bool operator==(const CellState &, const CellState &) = default;
};

// What a cell draws around its content.
enum class CellShape {
    nothing,           // a label widget without text, outside the editor
    emptyLabelOutline, // a label widget without text, in the editor
    caption,           // a label widget's text, with no box
    keycap,            // key, toggle, jog dial, slider, d-pad
    flatPanel,         // trackpad
};

// Where every part of a cell goes inside its box. The painter draws from it and hit-testing asks it, so the two
// never disagree. Rectangles a widget type does not use stay empty.
struct CellGeometry {
    CellShape shape = CellShape::nothing;
    QRectF bounds;         // the cell's box: the outline, keycap or panel fills it
    qreal frameWidth = 0;  // the border drawn inside bounds
    QRectF innerBox;       // keycap: the box inside the frame that carries the bottom edge
    QRectF content;        // the space the content is centred in

    QRectF dialRing;       // jog dial: the outer ring's circle
    QRectF dialKnob;       // jog dial: the knob's circle
    QRectF sliderTrack;
    QRectF sliderThumb;
    QRectF dpadUp, dpadLeft, dpadRight, dpadDown; // the squares of the four arrow glyphs
    QRectF trackpadGlyph;
    QRectF trackpadCaption;

    static CellGeometry compute(const QRectF &bounds, const SmartKey &key, CellState state);

    // True when the point falls on what the cell draws (its rounded box, or the caption's box).
    bool contains(const QPointF &point) const;

    // The fonts of the texts whose place depends on their height.
    static QFont captionFont();
    static QFont trackpadCaptionFont();
};

} // namespace vorlane
