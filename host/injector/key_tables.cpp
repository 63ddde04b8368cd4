#include "host/injector/key_tables.h"

#include <utility>

namespace vorlane {

namespace {

constexpr std::pair<std::int64_t, std::uint16_t> keyCodes[] = {
    // A to Z
    {0x04, 0}, {0x05, 11}, {0x06, 8}, {0x07, 2}, {0x08, 14}, {0x09, 3}, {0x0A, 5}, {0x0B, 4}, {0x0C, 34},
    {0x0D, 38}, {0x0E, 40}, {0x0F, 37}, {0x10, 46}, {0x11, 45}, {0x12, 31}, {0x13, 35}, {0x14, 12},
    {0x15, 15}, {0x16, 1}, {0x17, 17}, {0x18, 32}, {0x19, 9}, {0x1A, 13}, {0x1B, 7}, {0x1C, 16}, {0x1D, 6},
    // 1 to 9, then 0
    {0x1E, 18}, {0x1F, 19}, {0x20, 20}, {0x21, 21}, {0x22, 23}, {0x23, 22}, {0x24, 26}, {0x25, 28},
    {0x26, 25}, {0x27, 29},
    // Return, Escape, Backspace, Tab, Space, minus, equals, brackets, backslash
    {0x28, 36}, {0x29, 53}, {0x2A, 51}, {0x2B, 48}, {0x2C, 49}, {0x2D, 27}, {0x2E, 24}, {0x2F, 33},
    {0x30, 30}, {0x31, 42},
    // semicolon, apostrophe, grave accent, comma, period, slash
    {0x33, 41}, {0x34, 39}, {0x35, 50}, {0x36, 43}, {0x37, 47}, {0x38, 44},
    // F1 to F12
    {0x3A, 122}, {0x3B, 120}, {0x3C, 99}, {0x3D, 118}, {0x3E, 96}, {0x3F, 97}, {0x40, 98}, {0x41, 100},
    {0x42, 101}, {0x43, 109}, {0x44, 103}, {0x45, 111},
    // Home, Page Up, Delete Forward, End, Page Down, Right, Left, Down, Up
    {0x4A, 115}, {0x4B, 116}, {0x4C, 117}, {0x4D, 119}, {0x4E, 121}, {0x4F, 124}, {0x50, 123}, {0x51, 125},
    {0x52, 126},
    // keypad slash, asterisk, minus, plus, Enter
    {0x54, 75}, {0x55, 67}, {0x56, 78}, {0x57, 69}, {0x58, 76},
    // keypad 1 to 9, 0, period
    {0x59, 83}, {0x5A, 84}, {0x5B, 85}, {0x5C, 86}, {0x5D, 87}, {0x5E, 88}, {0x5F, 89}, {0x60, 91},
    {0x61, 92}, {0x62, 82}, {0x63, 65},
};

constexpr std::pair<std::int64_t, std::int32_t> mediaKeyTypes[] = {
    {0xE9, 0},  // volume up
    {0xEA, 1},  // volume down
    {0xE2, 7},  // mute
    {0xCD, 16}, // play/pause
    {0xB5, 17}, // next track
    {0xB6, 18}, // previous track
};

} // namespace

const std::map<std::int64_t, std::uint16_t> &usageToKeyCode()
{
    static const std::map<std::int64_t, std::uint16_t> table(std::begin(keyCodes), std::end(keyCodes));
    return table;
}

const std::map<std::int64_t, std::int32_t> &consumerToNX()
{
    static const std::map<std::int64_t, std::int32_t> table(std::begin(mediaKeyTypes), std::end(mediaKeyTypes));
    return table;
}

} // namespace vorlane
