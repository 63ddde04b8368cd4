/*
 * Defines the icon catalogue as constexpr arrays of entries grouped into five named categories,
 * kept in display order. Each entry holds a name, a code point and an optional mirrored flag.
 * iconCatalog returns the categories as a span over static storage, so the view stays valid for
 * the program's whole life. searchIconCatalog walks the categories in the same order and copies
 * each matching entry, so results keep catalogue order. icon() turns an entry into a glyph through
 * materialIcon.
 */
#include "studio/ui/icons/icon_library.h"

#include <array>

namespace vorlane {

namespace {

// A named value for the third field; entries that omit it use the struct's default.
constexpr bool mirrored = true;

constexpr IconCatalogEntry media[] = {
    {"Play", 0xE4CB},         {"Pause", 0xE47C},       {"Stop", 0xE606},         {"Previous track", 0xE5BE},
    {"Next track", 0xE5BD},   {"Rewind", 0xE259},      {"Fast forward", 0xE258}, {"Record", 0xE265},
    {"Volume up", 0xE6C5},    {"Volume down", 0xE6C2}, {"Mute", 0xE6C4},         {"Mic", 0xE3E1},
    {"Mic off", 0xE3E5},      {"Camera", 0xE6A8},      {"Camera off", 0xE6A9},   {"Headphones", 0xE2FF},
};

constexpr IconCatalogEntry arrows[] = {
    {"Arrow left", 0xE092, mirrored},
    {"Arrow right", 0xE09B, mirrored},
    {"Arrow up", 0xE0A0},
    {"Arrow down", 0xE097},
    {"Chevron left", 0xE15E, mirrored},
    {"Chevron right", 0xE15F, mirrored},
    {"Up", 0xE356},
    {"Down", 0xE353},
    {"Enter", 0xE35A},
    {"Backspace", 0xEEB5, mirrored},
    {"Delete", 0xE1BB},
    {"Home", 0xF107},
    {"Undo", 0xE68C, mirrored},
    {"Redo", 0xE512, mirrored},
    {"Refresh", 0xE514},
    {"Fullscreen", 0xE2CB},
};

constexpr IconCatalogEntry editing[] = {
    {"Save", 0xF334},        {"Search", 0xE567},     {"Copy", 0xEF7F},  {"Cut", 0xE191},
    {"Paste", 0xE192},       {"Select", 0xF206},     {"Razor / split", 0xE12D, mirrored},
    {"Marker", 0xEEE0},      {"Brush", 0xEF02},      {"Crop", 0xE1A3},  {"Zoom in", 0xE6FD},
    {"Zoom out", 0xE6FE},    {"Magic", 0xE0BB},      {"Format", 0xE2BB}, {"Calculator", 0xEF10},
    {"Terminal", 0xF0589},   {"Code", 0xE176},       {"Bug / debug", 0xEF04}, {"Build", 0xEF06},
};

constexpr IconCatalogEntry communication[] = {
    {"Chat", 0xE155},           {"Raise hand", 0xF250}, {"Share screen", 0xF344, mirrored},
    {"Leave / logout", 0xE3B3}, {"Broadcast", 0xE576},  {"Game", 0xF3CA},
    {"Scene", 0xF1F5},          {"BRB / away", 0xE556},
};

constexpr IconCatalogEntry symbols[] = {
    {"Star", 0xE5FD},    {"Favorite", 0xE25C},       {"Flag", 0xF07B},        {"Check", 0xE156},
    {"Close", 0xE16A},   {"Add", 0xE047},            {"Remove", 0xE516},      {"Settings", 0xF36E},
    {"Lock", 0xE3B1},    {"Lightning", 0xE0EE},      {"Timer", 0xF44A},       {"Camera shutter", 0xF29B},
    {"Screenshot", 0xF0710}, {"Light / dark", 0xEF9F}, {"Dot", 0xE163},
};

constexpr std::array<IconCategory, 5> categories{{
    {"Media", media},
    {"Arrows & navigation", arrows},
    {"Editing & tools", editing},
    {"Communication & presence", communication},
    {"Symbols & misc", symbols},
}};

} // namespace

QString IconCatalogEntry::displayName() const
{
    // name carries its own length, so the size is passed explicitly rather than read up to a
    // terminator.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

IconGlyph IconCatalogEntry::icon() const
{
    return materialIcon(codePoint, mirrored);
}

std::span<const IconCategory> iconCatalog()
{
    return categories;
}

std::vector<IconCatalogEntry> searchIconCatalog(const QString &query)
{
    // The query is trimmed and lowercased, then matched as a substring of each lowercased name.
    // For example, "  ZOOM " finds Zoom in and Zoom out, and a blank or all-space query returns
    // every entry.
    const QString needle = query.trimmed().toLower();
    std::vector<IconCatalogEntry> found;
    for (const IconCategory &category : categories) {
        for (const IconCatalogEntry &entry : category.entries) {
            if (needle.isEmpty() || entry.displayName().toLower().contains(needle))
                found.push_back(entry);
        }
    }
    return found;
}

} // namespace vorlane
