#pragma once

#include <QString>

namespace tessaro {

// A number typed into one of the counters' fields: blanks around it ignored, and any
// text that is not a finite number counts as 0. No field filters what is typed.
double typedNumber(const QString &text);

} // namespace tessaro
