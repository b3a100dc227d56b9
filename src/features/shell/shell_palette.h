#pragma once

#include <QColor>

#include "shared/theme/palette.h"

namespace tessaro {

// The dark sidebar of the main window and its animated header.
namespace shellpalette {

inline const QColor sidebar = palette::slate900;       // near-black slate
inline const QColor sidebarRaised = palette::slate800; // boxes on the sidebar
inline const QColor divider{0xff, 0xff, 0xff, 0x1a};   // thin light lines on dark
inline const QColor entryText{0xcb, 0xd5, 0xe1};
inline const QColor entrySubtitle = palette::slate400;
inline const QColor entryHover{0xff, 0xff, 0xff, 0x10};
inline const QColor entrySelected{0x14, 0xb8, 0xa6, 0x33}; // accent tint
inline const QColor accent{0x2d, 0xd4, 0xbf};              // bar of the selected entry
inline const QColor caption = palette::slate400;
inline const QColor muted = palette::slate500;
inline const QColor gold{0xf5, 0xb7, 0x00};
inline const QColor red{0xe5, 0x39, 0x35};
inline const QColor headerInner{0x11, 0x18, 0x27};
inline const QColor signOutText{0xfc, 0xa5, 0xa5};

} // namespace shellpalette
} // namespace tessaro
