#pragma once

#include <QColor>
#include <QString>

#include "shared/theme/palette.h"

namespace tessaro::signin {

// The dark look of the sign-in cards over the aurora backdrop: frosted slate with
// cyan accents. The button is the application's teal.
inline const QColor accent{0x22, 0xd3, 0xee};
inline const QColor accentDeep{0x06, 0xb6, 0xd4};
inline const QColor text{0xf8, 0xfa, 0xfc};
inline const QColor muted = palette::slate400;
inline const QColor dim = palette::slate500;
inline const QColor cardFillTop{0x1e, 0x29, 0x3b, 0xa8};
inline const QColor cardFillBottom{0x0f, 0x17, 0x2a, 0xc0};
inline const QColor cardOutline{0x22, 0xd3, 0xee, 0x47};
inline const QColor fieldFill{0x02, 0x06, 0x17, 0x8c};
inline const QColor fieldOutline{0x22, 0xd3, 0xee, 0x40};
inline const QColor errorFill{0xef, 0x44, 0x44, 0x24};
inline const QColor errorOutline{0xf8, 0x71, 0x71, 0x8c};
inline const QColor errorText{0xfe, 0xca, 0xca};
inline const QColor errorIcon{0xf8, 0x71, 0x71};

// A colour as a style sheet writes it, its opacity included.
inline QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace tessaro::signin
