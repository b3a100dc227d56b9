/*
 * Resolves a configured printer name to a queue address. It tries queue addresses first and
 * display names second, so an exact queue match wins over a description.
 */
#include "shared/printing/installed_printer.h"

namespace tessaro {

QString queueFor(const QList<InstalledPrinter> &queues, const QString &printerName)
{
    for (const InstalledPrinter &queue : queues) {
        if (queue.address == printerName)
            return queue.address;
    }
    for (const InstalledPrinter &queue : queues) {
        if (queue.name == printerName)
            return queue.address;
    }
    return QString();
}

} // namespace tessaro
