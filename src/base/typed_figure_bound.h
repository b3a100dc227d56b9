#pragma once

#include "base/exact_amount.h"

namespace tessaro {

// The least figure with more whole digits than a typed figure may have
// (mostTypedWholeDigits): past it a figure, typed or given, is no amount anyone meant.
const ExactAmount &tooLargeFigure();

} // namespace tessaro
