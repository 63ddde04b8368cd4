#pragma once

#include "domain/layers/smart_key.h"

#include <vector>

namespace vorlane {

// Where a widget is shown: its top-left cell and the span it covers, clamped to the grid.
struct PlacedWidget {
    const SmartKey *smartKey; // points into the caller's list
    int col;
    int row;
    int colSpan;
    int rowSpan;
};

// Places keys on a grid of columns x rows without overlaps. Keys with a stored position are placed first, in list
// order, at that position when it lies inside the grid and is still free, else at the first free place scanning
// row by row; then the keys without a position (column or row missing) flow into the free places, in list order.
// Earlier keys win contested cells; a key that finds no room is left out. Spans are clamped to 1..the grid's size.
// The keys are never changed, and the result depends on nothing but the arguments. A grid without cells (columns or
// rows below 1) holds nothing.
std::vector<PlacedWidget> packWidgets(int columns, int rows, const std::vector<SmartKey> &keys);

} // namespace vorlane
