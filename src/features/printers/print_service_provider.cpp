/*
 * Supplies the print service; the factory builds a SystemPrintService and ignores the container.
 */
#include "features/printers/print_service_provider.h"

namespace tessaro {

const Provider<PrintService> printServiceProvider("printServiceProvider", [](ProviderContainer &) {
    return std::make_shared<SystemPrintService>();
});

} // namespace tessaro
