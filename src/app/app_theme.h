#pragma once

#include <QColor>

class QApplication;

namespace tessaro {

// The one look of the client: a light theme with teal as the primary colour.
namespace theme {

inline const QColor primary{0x00, 0x96, 0x88};      // teal
inline const QColor primaryDark{0x00, 0x79, 0x6b};
inline const QColor surface{0xff, 0xff, 0xff};
inline const QColor background{0xf5, 0xf7, 0xfa};
inline const QColor textPrimary{0x1f, 0x29, 0x37};
inline const QColor noticeBackground{0x1e, 0x29, 0x3b}; // dark slate
inline const QColor success{0x2e, 0x7d, 0x32};
inline const QColor error{0xc6, 0x28, 0x28};
inline const QColor warning{0xef, 0x6c, 0x00};

void apply(QApplication &app);

} // namespace theme
} // namespace tessaro
