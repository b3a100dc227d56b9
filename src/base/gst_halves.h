#pragma once

#include "base/exact_amount.h"

namespace tessaro {

// A GST amount within a state printed as its two halves. Each half is a whole number
// of paise and the two add up to the GST rounded to the paisa, which is printed beside
// them: 54.01 splits into SGST 27.00 and CGST 27.01, never into two halves of 27.01.
// The odd paisa goes to the CGST half; a negative GST (a return) splits alike.
struct ExactGstHalves
{
    ExactAmount sgst;
    ExactAmount cgst;
};

ExactGstHalves splitGstHalves(const ExactAmount &gst);

} // namespace tessaro
