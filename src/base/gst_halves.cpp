#include "base/gst_halves.h"

#include "base/money_rounding.h"

namespace tessaro {

ExactGstHalves splitGstHalves(const ExactAmount &gst)
{
    const qint64 paise = paiseOf(gst);
    // Division truncates towards zero, so the odd paisa of a negative amount also lands
    // on the CGST half.
    const qint64 sgst = paise / 2;
    return {ExactAmount::fraction(sgst, 100), ExactAmount::fraction(paise - sgst, 100)};
}

} // namespace tessaro
