#include "shared/printing_module/cups_queues.h"

#include <cups/cups.h>

namespace tessaro {

namespace {

QString option(const cups_dest_t &destination, const char *name)
{
    return QString::fromUtf8(cupsGetOption(name, destination.num_options, destination.options));
}

} // namespace

QList<InstalledPrinter> cupsQueues()
{
    cups_dest_t *destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    QList<InstalledPrinter> queues;
    queues.reserve(count);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &destination = destinations[i];
        QString address = QString::fromUtf8(destination.name);
        if (destination.instance)
            address += QLatin1Char('/') + QString::fromUtf8(destination.instance);
        const QString description = option(destination, "printer-info");
        queues.append(InstalledPrinter{description.isEmpty() ? address : description, address,
                                       option(destination, "printer-location")});
    }
    cupsFreeDests(count, destinations);
    return queues;
}

} // namespace tessaro
