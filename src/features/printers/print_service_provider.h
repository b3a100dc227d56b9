#pragma once

#include "core/state/provider_container.h"
#include "shared/printing/print_service.h"

namespace tessaro {

// The one print service of the application: the system's printers through Qt. Tests
// may replace it before the first read.
extern const Provider<PrintService> printServiceProvider;

} // namespace tessaro
