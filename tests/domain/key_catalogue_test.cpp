/*
 * Checks the fixed key catalogue returned by allKeys and the two lookups built on it. The first
 * test pins the full list of 89 entries, with names and usage numbers in the order a picker shows
 * them, and checks that no name or usage repeats. The other tests check that usageForKeyName
 * matches names exactly and that keyNameForUsage returns nothing for usages outside the list.
 */
#include "domain/layers/key_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace vorlane {
namespace {

TEST(KeyCatalogue, ListsEveryKeyInPickerOrder)
{
    // The names in order, one per line, and their usages in the same order.
    const std::string expectedNames = "Enter\nEsc\nBackspace\nTab\nSpace\nDelete\n"
                                      "\xE2\x86\x92 Arrow\n\xE2\x86\x90 Arrow\n\xE2\x86\x93 Arrow\n\xE2\x86\x91 Arrow\n"
                                      "Home\nEnd\nPage Up\nPage Down\n"
                                      "F1\nF2\nF3\nF4\nF5\nF6\nF7\nF8\nF9\nF10\nF11\nF12\n"
                                      "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK\nL\nM\nN\nO\nP\nQ\nR\nS\nT\nU\nV\nW\nX\nY\nZ\n"
                                      "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"
                                      "-\n=\n[\n]\n\x5C\n;\n'\n\x60\n,\n.\n/\n"
                                      "Num /\nNum *\nNum -\nNum +\nNum Enter\n"
                                      "Num 1\nNum 2\nNum 3\nNum 4\nNum 5\nNum 6\nNum 7\nNum 8\nNum 9\nNum 0\nNum .\n";
    // Follows the order of the names, not the numbers. For example, the digit 0 comes first among
    // digits with 39, while 1 to 9 take 30 to 38.
    const std::vector<int> expectedUsages = {
        40, 41, 42, 43, 44, 76, 79, 80, 81, 82, 74, 77, 75, 78,                                  // editing, arrows
        58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,                                          // F1..F12
        4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, // A..Z
        39, 30, 31, 32, 33, 34, 35, 36, 37, 38,                                                  // 0..9
        45, 46, 47, 48, 49, 51, 52, 53, 54, 55, 56,                                              // punctuation
        84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99,                          // keypad
    };

    std::string names;
    std::vector<int> usages;
    // Joining the names with newlines lets one string comparison show any entry out of place.
    for (const KeyCatalogueEntry &entry : allKeys()) {
        names += entry.name + "\n";
        usages.push_back(entry.usage);
    }
    // ASSERT stops the test on a wrong count, since every later comparison would then fail too.
    ASSERT_EQ(allKeys().size(), 89u);
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(usages, expectedUsages);

    // Each usage has one name, so a lookup by usage is never ambiguous.
    std::set<std::string> uniqueNames;
    std::set<int> uniqueUsages;
    // Both sets must end up with all 89 entries, so a repeated name or usage would leave a set
    // smaller.
    for (const KeyCatalogueEntry &entry : allKeys()) {
        uniqueNames.insert(entry.name);
        uniqueUsages.insert(entry.usage);
    }
    EXPECT_EQ(uniqueNames.size(), 89u);
    EXPECT_EQ(uniqueUsages.size(), 89u);
}

TEST(KeyCatalogue, LooksUpNamesExactly)
{
    // Matching is exact. "num 1" and "enter" differ only in case, "Num 1 " has a trailing space,
    // "Arrow" is only part of a name, and the empty string matches nothing.
    const struct {
        const char *name;
        std::optional<int> usage;
    } cases[] = {
        {"Enter", 40},       {"Num .", 99},  {"/", 56},     {"0", 39},      {"\xE2\x86\x93 Arrow", 81},
        {"\\", 49},          {"`", 53},      {"num 1", std::nullopt}, {"F13", std::nullopt}, {"Arrow", std::nullopt},
        {"enter", std::nullopt},   {"", std::nullopt},   {"Num 1 ", std::nullopt},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(usageForKeyName(entry.name), entry.usage) << entry.name;
}

TEST(KeyCatalogue, NamesUsages)
{
    // Usages 50, 57, 70 and 83 lie between listed usages but are absent, while 3, 100, 224 and -40
    // lie outside the list altogether.
    const struct {
        std::int64_t usage;
        std::optional<std::string> name;
    } cases[] = {
        {81, "\xE2\x86\x93 Arrow"}, {79, "\xE2\x86\x92 Arrow"}, {4, "A"}, {39, "0"}, {84, "Num /"}, {99, "Num ."},
        {50, std::nullopt},         {57, std::nullopt},         {70, std::nullopt}, {83, std::nullopt},
        {3, std::nullopt},          {100, std::nullopt},        {224, std::nullopt}, {-40, std::nullopt},
        {40 + (std::int64_t{1} << 32), std::nullopt},
    };
    // The last case is 40 plus 2^32, whose low 32 bits equal 40, the usage of Enter. It yields
    // nothing only if the whole 64-bit value is compared.
    for (const auto &entry : cases)
        EXPECT_EQ(keyNameForUsage(entry.usage), entry.name) << entry.usage;
}

} // namespace
} // namespace vorlane
