#pragma once

#include "studio/ui/look/ui_icon.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorlane {

// One icon the picker offers: the name shown as its tooltip and matched by the search, the stored code point,
// and whether its glyph is flipped in right-to-left text.
struct IconCatalogEntry {
    std::string_view name;
    std::int64_t codePoint = 0;
    bool mirrored = false;

    QString displayName() const;
    IconGlyph icon() const;
    friend bool operator==(const IconCatalogEntry &, const IconCatalogEntry &) = default;
};

// A group of entries. Categories only order the catalogue: they are neither shown nor searched.
struct IconCategory {
    std::string_view name;
    std::span<const IconCatalogEntry> entries;
};

// The fixed catalogue: 74 entries in five categories, in display order.
std::span<const IconCategory> iconCatalog();

// The entries whose name contains the query, trimmed and without regard to case, in catalogue order; an empty
// query selects every entry.
std::vector<IconCatalogEntry> searchIconCatalog(const QString &query);

} // namespace vorlane
