/*
 * Places a layer's keys on a grid in two passes over the list: keys with both a column and a row
 * first, then the rest. Packer clamps each span, then claims the stored rectangle or falls back to
 * a top-left first-fit scan. Occupancy records every claimed cell, so later keys cannot overlap
 * earlier ones. The result points at the caller's keys and is valid only while that vector is
 * alive and not resized.
 */
#include "domain/layers/grid_packing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vorlane {

namespace {

// The cells taken so far during one packing, row by row.
class Occupancy {
public:
    // There is one flag per cell, in row-major order; the size is computed in size_t.
    Occupancy(int columns, int rows)
        : columns_(columns)
        , rows_(rows)
        , taken_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), false)
    {
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // The rectangle must lie inside the grid.
    bool fits(int col, int row, int colSpan, int rowSpan) const
    {
        // Stops at the first taken cell. index() does no bounds check, so the rectangle must
        // already be in range.
        for (int r = row; r < row + rowSpan; ++r) {
            for (int c = col; c < col + colSpan; ++c) {
                if (taken_[index(c, r)])
                    return false;
            }
        }
        return true;
    }

    void take(int col, int row, int colSpan, int rowSpan)
    {
        for (int r = row; r < row + rowSpan; ++r) {
            for (int c = col; c < col + colSpan; ++c)
                taken_[index(c, r)] = true;
        }
    }

private:
    std::size_t index(int col, int row) const
    {
        // Row-major: on a 4-column grid, col 2 of row 1 is flag 6.
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(col);
    }

    int columns_;
    int rows_;
    std::vector<bool> taken_;
};

class Packer {
public:
    Packer(int columns, int rows)
        : grid_(columns, rows)
    {
    }

    void placePositioned(const SmartKey &key)
    {
        // A span of 0 or below becomes 1, and one wider than the grid becomes the grid's size,
        // e.g. colSpan 10 on 4 columns gives 4.
        const int colSpan = clampSpan(key.colSpan, grid_.columns());
        const int rowSpan = clampSpan(key.rowSpan, grid_.rows());
        // Only called for keys whose column and row are both present, so these dereferences hold a
        // value.
        const std::int64_t col = *key.col;
        const std::int64_t row = *key.row;
        // Compared without adding to the stored position, which may be any integer.
        const bool inside = col >= 0 && row >= 0 && col <= grid_.columns() - colSpan && row <= grid_.rows() - rowSpan;
        if (inside && grid_.fits(static_cast<int>(col), static_cast<int>(row), colSpan, rowSpan))
            place(key, static_cast<int>(col), static_cast<int>(row), colSpan, rowSpan);
        else
            firstFit(key, colSpan, rowSpan);
    }

    void placeUnpositioned(const SmartKey &key)
    {
        firstFit(key, clampSpan(key.colSpan, grid_.columns()), clampSpan(key.rowSpan, grid_.rows()));
    }

    std::vector<PlacedWidget> take() { return std::move(placed_); }

private:
    static int clampSpan(std::int64_t span, int gridSize)
    {
        // Clamped while still 64-bit, so the cast to int cannot truncate.
        return static_cast<int>(std::clamp<std::int64_t>(span, 1, gridSize));
    }

    void place(const SmartKey &key, int col, int row, int colSpan, int rowSpan)
    {
        grid_.take(col, row, colSpan, rowSpan);
        // Stores the address of the caller's key, not a copy.
        placed_.push_back(PlacedWidget{&key, col, row, colSpan, rowSpan});
    }

    // Topmost row first, then leftmost column; a key with no room anywhere is left out.
    void firstFit(const SmartKey &key, int colSpan, int rowSpan)
    {
        // The bounds keep every tried rectangle inside the grid. Because spans never exceed the
        // grid's size, each loop runs at least once.
        for (int row = 0; row <= grid_.rows() - rowSpan; ++row) {
            for (int col = 0; col <= grid_.columns() - colSpan; ++col) {
                if (grid_.fits(col, row, colSpan, rowSpan)) {
                    place(key, col, row, colSpan, rowSpan);
                    return;
                }
            }
        }
    }

    Occupancy grid_;
    std::vector<PlacedWidget> placed_;
};

} // namespace

std::vector<PlacedWidget> packWidgets(int columns, int rows, const std::vector<SmartKey> &keys)
{
    // Returning here keeps a size below 1 away from the vector and from clampSpan, whose upper
    // bound would then fall below its lower bound.
    if (columns < 1 || rows < 1)
        return {};
    Packer packer(columns, rows);
    for (const SmartKey &key : keys) {
        // Fully positioned keys claim their cells before any unpositioned key can take them.
        if (key.col && key.row)
            packer.placePositioned(key);
    }
    for (const SmartKey &key : keys) {
        if (!key.col || !key.row)
            packer.placeUnpositioned(key);
    }
    return packer.take();
}

} // namespace vorlane
