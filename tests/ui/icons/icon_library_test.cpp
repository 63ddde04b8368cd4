/*
 * Tests for the icon catalogue and its search. iconCatalog returns the categories in a fixed
 * order, and searchIconCatalog returns their entries as one flat list filtered by display name.
 * The tests pin the category names and sizes, unique entry names, which entries are mirrored, and
 * how search trims, ignores case and keeps catalogue order.
 */
#include "studio/ui/icons/icon_library.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace vorlane {
namespace {

QStringList names(const std::vector<IconCatalogEntry> &entries)
{
    // Collects display names in list order, so comparisons check order as well as content.
    QStringList out;
    for (const IconCatalogEntry &entry : entries)
        out << entry.displayName();
    return out;
}

TEST(IconLibraryTest, CatalogueHoldsSeventyFourUniqueEntriesInFiveCategories)
{
    const auto catalog = iconCatalog();
    ASSERT_EQ(catalog.size(), 5u);
    // The counts add up to 16 + 16 + 19 + 8 + 15 = 74, the total checked below.
    const std::pair<std::string_view, std::size_t> expected[] = {
        {"Media", 16}, {"Arrows & navigation", 16}, {"Editing & tools", 19},
        {"Communication & presence", 8}, {"Symbols & misc", 15}};
    std::set<std::string_view> seen;
    QStringList mirrored;
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        EXPECT_EQ(catalog[i].name, expected[i].first);
        EXPECT_EQ(catalog[i].entries.size(), expected[i].second) << catalog[i].name;
        for (const IconCatalogEntry &entry : catalog[i].entries) {
            // insert reports false for a name already seen, so a duplicate fails and names itself.
            EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
            if (entry.mirrored)
                mirrored << entry.displayName();
            // Every entry can be drawn with the font we ship.
            EXPECT_FALSE(entry.icon().isNull()) << entry.name;
            // The icon carries the entry's mirrored flag.
            EXPECT_EQ(entry.icon().mirrored, entry.mirrored);
        }
    }
    EXPECT_EQ(seen.size(), 74u);
    EXPECT_EQ(mirrored, (QStringList{"Arrow left", "Arrow right", "Chevron left", "Chevron right", "Backspace", "Undo",
                                     "Redo", "Razor / split", "Share screen"}));
    // The two code points above the basic plane are kept whole.
    const auto all = searchIconCatalog(QString());
    // In the flat list Media and Arrows fill indices 0 to 31, so 16 + 16 + 15 = 47 is the 16th
    // entry of Editing & tools.
    EXPECT_EQ(all[16 + 16 + 15].codePoint, 0xF0589); // "Terminal"
    EXPECT_EQ(all.back().codePoint, 0xE163);          // "Dot"
}

TEST(IconLibraryTest, SearchTrimsIgnoresCaseAndKeepsCatalogueOrder)
{
    struct Case {
        QString query;
        QStringList expected;
    };
    // Only the ends of the query are trimmed and matching ignores case. For example " UP" becomes
    // "up" and matches three names, in catalogue order.
    const Case cases[] = {
        {QStringLiteral("  MIC "), {"Mic", "Mic off"}},
        {QStringLiteral("arrow"), {"Arrow left", "Arrow right", "Arrow up", "Arrow down"}},
        {QStringLiteral("/"), {"Razor / split", "Bug / debug", "Leave / logout", "BRB / away", "Light / dark"}},
        {QStringLiteral("OFF"), {"Mic off", "Camera off"}},
        {QStringLiteral(" UP"), {"Volume up", "Arrow up", "Up"}},
        {QStringLiteral(" E S "), {"Share screen"}}, // inner white space is part of the query
        {QStringLiteral("\tzoom\n"), {"Zoom in", "Zoom out"}},
        {QStringLiteral("media"), {}},       // a category name only
        {QStringLiteral("tools"), {}},       // a category name only
        {QStringLiteral("xyzzy"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(searchIconCatalog(c.query)), c.expected) << c.query.toStdString();
}

TEST(IconLibraryTest, EmptyOrBlankQuerySelectsEverythingInOrder)
{
    const auto everything = searchIconCatalog(QString());
    ASSERT_EQ(everything.size(), 74u);
    std::vector<IconCatalogEntry> walked;
    for (const IconCategory &category : iconCatalog())
        walked.insert(walked.end(), category.entries.begin(), category.entries.end());
    // The flat list must equal the categories walked in order, entry for entry.
    EXPECT_EQ(everything, walked);
    // A query of only spaces trims to empty and selects everything.
    EXPECT_EQ(searchIconCatalog(QStringLiteral("     ")), walked);
}

} // namespace
} // namespace vorlane
