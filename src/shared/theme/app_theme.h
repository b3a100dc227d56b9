#pragma once

#include <QColor>

#include "shared/theme/palette.h"

class QApplication;

namespace tessaro {

// The one look of the client: a light theme with teal as the primary colour.
namespace theme {

inline const QColor primary{0x00, 0x96, 0x88}; // teal
inline const QColor primaryDark{0x00, 0x79, 0x6b};
inline const QColor primaryLight = palette::teal500; // start of the teal button gradient
inline const QColor surface{0xff, 0xff, 0xff};
inline const QColor background{0xf5, 0xf7, 0xfa};
inline const QColor textPrimary{0x1f, 0x29, 0x37};
inline const QColor textStrong = palette::slate900; // near black, for figures
inline const QColor textMuted = palette::slate500;  // slate grey, captions and hints
inline const QColor border{0xe2, 0xe8, 0xf0};       // thin light lines
inline const QColor disabledFill{0xe5, 0xe7, 0xeb}; // flat light grey of disabled buttons
inline const QColor disabledText{0x9c, 0xa3, 0xaf};
inline const QColor noticeBackground = palette::slate800; // dark slate
inline const QColor noticeText{0xff, 0xff, 0xff};
inline const QColor success{0x2e, 0x7d, 0x32};
inline const QColor error{0xc6, 0x28, 0x28};
inline const QColor warning{0xef, 0x6c, 0x00};
inline const QColor navy{0x0b, 0x1d, 0x3a}; // dark end of the terms screen's gradient

// Notices float above the content at this fixed width, with rounded corners.
inline constexpr int noticeWidth = 400;
inline constexpr int noticeRadius = 10;

void apply(QApplication &app);

} // namespace theme
} // namespace tessaro
