/*
 * Builds the list of pickable keys once and answers lookups by name or by usage with a linear scan
 * of it. The main keys and the keypad are kept as two static tables and joined in that order.
 */
#include "domain/layers/key_catalogue.h"

namespace vorlane {

namespace {

std::vector<KeyCatalogueEntry> buildCatalogue()
{
    // Names are display text, so digits are listed 0 first although usage 39 comes after 9's 38;
    // the "\\" entry is a single backslash.
    static const KeyCatalogueEntry mainKeys[] = {
        {"Enter", 40},
        {"Esc", 41},
        {"Backspace", 42},
        {"Tab", 43},
        {"Space", 44},
        {"Delete", 76},
        {"\u2192 Arrow", 79},
        {"\u2190 Arrow", 80},
        {"\u2193 Arrow", 81},
        {"\u2191 Arrow", 82},
        {"Home", 74},
        {"End", 77},
        {"Page Up", 75},
        {"Page Down", 78},
        {"F1", 58},
        {"F2", 59},
        {"F3", 60},
        {"F4", 61},
        {"F5", 62},
        {"F6", 63},
        {"F7", 64},
        {"F8", 65},
        {"F9", 66},
        {"F10", 67},
        {"F11", 68},
        {"F12", 69},
        {"A", 4},
        {"B", 5},
        {"C", 6},
        {"D", 7},
        {"E", 8},
        {"F", 9},
        {"G", 10},
        {"H", 11},
        {"I", 12},
        {"J", 13},
        {"K", 14},
        {"L", 15},
        {"M", 16},
        {"N", 17},
        {"O", 18},
        {"P", 19},
        {"Q", 20},
        {"R", 21},
        {"S", 22},
        {"T", 23},
        {"U", 24},
        {"V", 25},
        {"W", 26},
        {"X", 27},
        {"Y", 28},
        {"Z", 29},
        {"0", 39},
        {"1", 30},
        {"2", 31},
        {"3", 32},
        {"4", 33},
        {"5", 34},
        {"6", 35},
        {"7", 36},
        {"8", 37},
        {"9", 38},
        {"-", 45},
        {"=", 46},
        {"[", 47},
        {"]", 48},
        {"\\", 49},
        {";", 51},
        {"'", 52},
        {"`", 53},
        {",", 54},
        {".", 55},
        {"/", 56},
    };
    static const KeyCatalogueEntry keypadKeys[] = {
        {"Num /", 84},
        {"Num *", 85},
        {"Num -", 86},
        {"Num +", 87},
        {"Num Enter", 88},
        {"Num 1", 89},
        {"Num 2", 90},
        {"Num 3", 91},
        {"Num 4", 92},
        {"Num 5", 93},
        {"Num 6", 94},
        {"Num 7", 95},
        {"Num 8", 96},
        {"Num 9", 97},
        {"Num 0", 98},
        {"Num .", 99},
    };
    // The main table is copied first and the keypad appended, which gives the catalogue's listed
    // order.
    std::vector<KeyCatalogueEntry> catalogue(std::begin(mainKeys), std::end(mainKeys));
    catalogue.insert(catalogue.end(), std::begin(keypadKeys), std::end(keypadKeys));
    return catalogue;
}

} // namespace

const std::vector<KeyCatalogueEntry> &allKeys()
{
    // Initialised once, on first call, with thread-safe static initialisation; every call returns
    // the same vector, so references to it stay valid.
    static const std::vector<KeyCatalogueEntry> catalogue = buildCatalogue();
    return catalogue;
}

std::optional<int> usageForKeyName(std::string_view name)
{
    for (const KeyCatalogueEntry &entry : allKeys()) {
        // The comparison is exact and case-sensitive, so "enter" finds nothing.
        if (entry.name == name)
            return entry.usage;
    }
    return std::nullopt;
}

// The usage is taken as 64-bit, so a step's stored key code can be passed as it is; a value
// outside int's range matches no entry.
std::optional<std::string> keyNameForUsage(std::int64_t usage)
{
    for (const KeyCatalogueEntry &entry : allKeys()) {
        if (entry.usage == usage)
            return entry.name;
    }
    return std::nullopt;
}

} // namespace vorlane
