/*
 * Table-driven tests for packWidgets, which places smart keys in a grid of columns by rows. Each
 * case lists stored keys, with an optional position and spans, and the placements expected in
 * result order. The test builds a SmartKey from each stored key and compares every result entry.
 * It then checks rules that must hold for any input: entries lie inside the grid, share no cell,
 * and leave the keys' stored positions unchanged.
 */
#include "domain/layers/grid_packing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorlane {
namespace {

constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
constexpr std::nullopt_t none = std::nullopt;

// Spans are 64-bit and default to 1, so cases can store values far outside the grid.
struct StoredKey {
    std::optional<std::int64_t> col;
    std::optional<std::int64_t> row;
    std::int64_t colSpan = 1;
    std::int64_t rowSpan = 1;
};

// One expected result entry: which input key it shows and the cell and spans it gets after
// packing.
struct Placement {
    std::size_t key; // index into the case's key list
    int col;
    int row;
    int colSpan;
    int rowSpan;
};

struct PackingCase {
    std::string name;
    int columns;
    int rows;
    std::vector<StoredKey> keys;
    std::vector<Placement> expected; // in result order
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PackingCase &value, std::ostream *out)
{
    *out << value.name;
}

std::vector<PackingCase> packingCases()
{
    // In unplaced_fill_rows_in_order, four keys without positions in a 3 by 2 grid go to (0, 0),
    // (1, 0) and (2, 0), then wrap to (0, 1). In spans_clamped_to_grid, a row span of -3 becomes 1
    // and a column span of 20 becomes the grid's 4. With (0, 0) taken, that wide key lands on row
    // 1. In half_position_waits_for_second_pass, a key with only a column or only a row is fitted
    // like an unplaced key, after the fully positioned one.
    return {
        {"empty_list", 4, 4, {}, {}},
        {"unplaced_fill_rows_in_order", 3, 2, {{}, {}, {}, {}},
         {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}, {2, 2, 0, 1, 1}, {3, 0, 1, 1, 1}}},
        {"positioned_after_unplaced_keeps_its_cell", 3, 1, {{}, {}, {0, 0}},
         {{2, 0, 0, 1, 1}, {0, 1, 0, 1, 1}, {1, 2, 0, 1, 1}}},
        {"overlapping_positioned_key_without_room_left_out", 2, 2, {{0, 0, 2, 2}, {1, 1}}, {{0, 0, 0, 2, 2}}},
        {"second_key_on_same_cell_moves_right", 4, 4, {{0, 0}, {0, 0}}, {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}}},
        {"spans_clamped_to_grid", 4, 3, {{none, none, 0, -3}, {none, none, 20, 1}},
         {{0, 0, 0, 1, 1}, {1, 0, 1, 4, 1}}},
        {"clamped_span_kept_at_stored_position", 2, 3, {{1, 0, 1, 9}, {}}, {{0, 1, 0, 1, 3}, {1, 0, 0, 1, 1}}},
        {"past_right_edge_first_fitted_with_full_span", 4, 2, {{0, 0}, {3, 0, 2, 1}},
         {{0, 0, 0, 1, 1}, {1, 1, 0, 2, 1}}},
        {"negative_position_first_fitted", 3, 1, {{-1, 0}, {0, -1}, {2, 0}},
         {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}, {2, 2, 0, 1, 1}}},
        {"extreme_position_first_fitted", 3, 1, {{maxInt, 0}, {0, maxInt}, {minInt, 0}},
         {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}, {2, 2, 0, 1, 1}}},
        {"half_position_waits_for_second_pass", 3, 1, {{0, none}, {none, 0}, {0, 0}},
         {{2, 0, 0, 1, 1}, {0, 1, 0, 1, 1}, {1, 2, 0, 1, 1}}},
        // A key stored outside the grid is first-fitted during the first pass, before later positioned keys.
        {"out_of_grid_key_displaces_later_positioned_key", 2, 1, {{5, 0}, {0, 0}},
         {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 1}}},
        {"positioned_keys_fill_grid_before_unplaced", 2, 1, {{}, {0, 0}, {1, 0}}, {{1, 0, 0, 1, 1}, {2, 1, 0, 1, 1}}},
        {"large_key_without_room_skipped_small_one_placed", 3, 3, {{1, 1}, {none, none, 2, 2}, {}},
         {{0, 1, 1, 1, 1}, {2, 0, 0, 1, 1}}},
        {"first_fit_prefers_top_row_then_left", 3, 3, {{0, 0, 2, 1}, {none, none, 1, 2}, {none, none, 2, 2}},
         {{0, 0, 0, 2, 1}, {1, 2, 0, 1, 2}, {2, 0, 1, 2, 2}}},
        {"grid_without_cells_holds_nothing", 0, 3, {{}, {0, 0}}, {}},
    };
}

class Packing : public ::testing::TestWithParam<PackingCase> {};

TEST_P(Packing, PlacesKeysAsExpected)
{
    const PackingCase &testCase = GetParam();
    std::vector<SmartKey> keys;
    for (const StoredKey &stored : testCase.keys) {
        SmartKey key;
        key.col = stored.col;
        key.row = stored.row;
        key.colSpan = stored.colSpan;
        key.rowSpan = stored.rowSpan;
        keys.push_back(key);
    }

    // Each entry is expected to point at an element of keys, so keys must stay alive and unresized
    // while placed is read.
    const std::vector<PlacedWidget> placed = packWidgets(testCase.columns, testCase.rows, keys);

    // ASSERT, so the loop below never indexes expected past its end.
    ASSERT_EQ(placed.size(), testCase.expected.size());
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const Placement &want = testCase.expected[index];
        const PlacedWidget &got = placed[index];
        // Labels every failure in this iteration with its entry index.
        SCOPED_TRACE("result entry " + std::to_string(index));
        EXPECT_EQ(got.smartKey, &keys[want.key]) << "not the caller's key " << want.key;
        EXPECT_EQ(got.col, want.col);
        EXPECT_EQ(got.row, want.row);
        EXPECT_EQ(got.colSpan, want.colSpan);
        EXPECT_EQ(got.rowSpan, want.rowSpan);
    }

    // Whatever the keys, entries lie inside the grid and share no cell.
    std::vector<int> owner(static_cast<std::size_t>(std::max(testCase.columns, 0) * std::max(testCase.rows, 0)), -1);
    // owner holds, per cell in row-major order (r * columns + c), the entry covering it, or -1
    // while free. The bound ASSERTs run first, so an entry outside the grid stops the case before
    // owner is indexed.
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const PlacedWidget &got = placed[index];
        ASSERT_GE(got.col, 0);
        ASSERT_GE(got.row, 0);
        // col + colSpan is the exclusive right edge: column 1 with span 2 in 4 columns ends at 3,
        // which is within 4.
        ASSERT_LE(got.col + got.colSpan, testCase.columns);
        ASSERT_LE(got.row + got.rowSpan, testCase.rows);
        for (int r = got.row; r < got.row + got.rowSpan; ++r) {
            for (int c = got.col; c < got.col + got.colSpan; ++c) {
                int &cell = owner[static_cast<std::size_t>(r * testCase.columns + c)];
                EXPECT_EQ(cell, -1) << "cell (" << c << ", " << r << ") shared";
                cell = static_cast<int>(index);
            }
        }
    }

    // Packing shows keys elsewhere but never moves them.
    for (std::size_t index = 0; index < keys.size(); ++index) {
        // Compared with the stored values, so any clamped or fitted position written back into a
        // key would fail here.
        EXPECT_EQ(keys[index].col, testCase.keys[index].col);
        EXPECT_EQ(keys[index].row, testCase.keys[index].row);
    }
}

// packingCases() builds the table once, at instantiation, and each case's name becomes its test
// name suffix.
INSTANTIATE_TEST_SUITE_P(Grid, Packing, ::testing::ValuesIn(packingCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace vorlane
