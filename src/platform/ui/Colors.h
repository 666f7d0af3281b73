#pragma once

#include <QColor>

// Colours that several screens share, by name.
namespace Colors {

inline constexpr QColor accent{0xa1, 0x6d, 0xda};          // #a16dda
inline constexpr QColor darkText{0x22, 0x22, 0x27};        // #222227
inline constexpr QColor greyText{0x8c, 0x88, 0xa0};        // #8c88a0
inline constexpr QColor greyText2{0x94, 0x90, 0xa6};       // #9490a6
inline constexpr QColor labelText{0x50, 0x50, 0x5a};       // #50505a
inline constexpr QColor lightGrey{0xc7, 0xc7, 0xc7};       // #c7c7c7, also the placeholder texts
inline constexpr QColor line{0xe2, 0xe2, 0xe2};            // #e2e2e2
inline constexpr QColor line2{0xd9, 0xd9, 0xd9};           // #d9d9d9
inline constexpr QColor pageBackground{0xf5, 0xf5, 0xf5};  // #f5f5f5
inline constexpr QColor fieldBackground{0xf0, 0xf0, 0xf0}; // #f0f0f0
inline constexpr QColor walletYellow{0xff, 0xd4, 0x01};    // #ffd401

// The platform's own colours.
inline constexpr QColor systemTint{0x00, 0x7a, 0xff};      // #007aff, system buttons and bar items
inline constexpr QColor destructive{0xff, 0x3b, 0x30};     // #ff3b30, destructive alert actions
inline constexpr QColor tabUnselected{0x92, 0x92, 0x92};   // #929292, tab titles not selected
inline constexpr QColor barHairline{0xb2, 0xb2, 0xb2};     // the line under a bar
inline constexpr QColor systemGray{0x80, 0x80, 0x80};      // the platform's grey (half white)
// The platform's own light grey (two thirds white): only where a screen names the platform's
// colour; a plain "light grey" is lightGrey.
inline constexpr QColor systemLightGray{0xaa, 0xaa, 0xaa};

}  // namespace Colors
