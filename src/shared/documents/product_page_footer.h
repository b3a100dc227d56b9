#pragma once

#include "shared/documents/document_layout.h"

namespace tessaro::documents {

// The foot of every page of the client's own lists and reports: a light rule, then the
// product's name at the left and "Page n of N" at the right, small and grey.
Node productPageFooter();

} // namespace tessaro::documents
