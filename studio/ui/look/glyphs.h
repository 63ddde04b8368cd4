#pragma once

// The glyphs that the screens draw of their own (their controls, marks and widget types), as stored icon code
// points like a key's icon (ui_icon.h draws them), named after the icon each one shows. A layer's icons are its
// keys' own, and the icon picker's catalogue lists its choices itself.

#include <array>
#include <cstdint>

namespace vorlane::glyphs {

inline constexpr std::int64_t add = 0xE047;
inline constexpr std::int64_t addPhotoAlternateOutlined = 0xEE48;
inline constexpr std::int64_t arrowBack = 0xE092;
inline constexpr std::int64_t check = 0xE156;
inline constexpr std::int64_t close = 0xE16A;
inline constexpr std::int64_t cloudUploadOutlined = 0xEF64;
inline constexpr std::int64_t contentCopyOutlined = 0xEF7F;
inline constexpr std::int64_t cropSquare = 0xE1AE;
inline constexpr std::int64_t dashboardCustomize = 0xE1B2;
inline constexpr std::int64_t deleteOutline = 0xE1BB;
inline constexpr std::int64_t editOutlined = 0xF00D;
inline constexpr std::int64_t errorOutline = 0xE238;
inline constexpr std::int64_t formatColorReset = 0xE2B2;
inline constexpr std::int64_t gamepadOutlined = 0xF0BD;
inline constexpr std::int64_t gridView = 0xE2EA;
inline constexpr std::int64_t keyboardArrowDown = 0xE353;
inline constexpr std::int64_t keyboardArrowLeft = 0xE354;
inline constexpr std::int64_t keyboardArrowRight = 0xE355;
inline constexpr std::int64_t keyboardArrowUp = 0xE356;
inline constexpr std::int64_t labelOutline = 0xE364;
inline constexpr std::int64_t linearScale = 0xE37F;
inline constexpr std::int64_t link = 0xE380;
inline constexpr std::int64_t linkOff = 0xE381;
inline constexpr std::int64_t mouseOutlined = 0xF1F1;
inline constexpr std::int64_t playCircleOutline = 0xE4CE;
inline constexpr std::int64_t qrCode = 0xE4F5;
inline constexpr std::int64_t radioButtonChecked = 0xE503;
inline constexpr std::int64_t refresh = 0xE514;
inline constexpr std::int64_t removeCircleOutline = 0xE518;
inline constexpr std::int64_t search = 0xE567;
inline constexpr std::int64_t toggleOn = 0xE66C;
inline constexpr std::int64_t undo = 0xE68C;
inline constexpr std::int64_t visibilityOffOutlined = 0xF4A0;
inline constexpr std::int64_t visibilityOutlined = 0xF4A1;
inline constexpr std::int64_t warningAmber = 0xE6CC;

// Every glyph above, for the check that the icon font has each.
inline constexpr std::array all{
    add, addPhotoAlternateOutlined, arrowBack, check, close, cloudUploadOutlined, contentCopyOutlined, cropSquare,
    dashboardCustomize, deleteOutline, editOutlined, errorOutline, formatColorReset, gamepadOutlined, gridView,
    keyboardArrowDown, keyboardArrowLeft, keyboardArrowRight, keyboardArrowUp, labelOutline, linearScale, link,
    linkOff, mouseOutlined, playCircleOutline, qrCode, radioButtonChecked, refresh, removeCircleOutline, search,
    toggleOn, undo, visibilityOffOutlined, visibilityOutlined, warningAmber,
};

} // namespace vorlane::glyphs
