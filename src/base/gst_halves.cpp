#include "base/gst_halves.h"

#include <cmath>

#include "base/money_rounding.h"

namespace tessaro {

namespace {

double rupeesOf(long long paise)
{
    return paise == 0 ? 0.0 : double(paise) / 100.0;
}

} // namespace

GstHalves splitGstHalves(double gst)
{
    const double rounded = roundToPaisa(gst);
    if (!std::isfinite(rounded))
        return {rounded / 2, rounded / 2};
    const long long paise = std::llround(rounded * 100);
    // Division truncates towards zero, so the odd paisa of a negative amount also lands
    // on the CGST half.
    const long long sgst = paise / 2;
    return {rupeesOf(sgst), rupeesOf(paise - sgst)};
}

} // namespace tessaro
