#pragma once

#include <QColor>

namespace tessaro {

// The colours that more than one part of the client uses, by their shade. The theme
// and the palettes of the sidebar, the sign-in cards and the dashboard name them by
// their role; a shade is written here once.
namespace palette {

inline constexpr QColor slate900{0x0f, 0x17, 0x2a};
inline constexpr QColor slate800{0x1e, 0x29, 0x3b};
inline constexpr QColor slate500{0x64, 0x74, 0x8b};
inline constexpr QColor slate400{0x94, 0xa3, 0xb8};
inline constexpr QColor teal700{0x0f, 0x76, 0x6e};
inline constexpr QColor teal500{0x14, 0xb8, 0xa6};

} // namespace palette
} // namespace tessaro
