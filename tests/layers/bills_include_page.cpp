// Breaks the layer rule on purpose: the bills' domain sits below the pages that sell and
// show bills, so it may not read one of them. The layer test expects this file to fail
// to build.
#include "features/counters/billing_page.h"
