#include "shared/printing_module/cups_queues.h"

#include <cups/cups.h>

#include "shared/printing_module/cups_connection.h"

namespace tessaro {

namespace {

QString option(const cups_dest_t &destination, const char *name)
{
    return QString::fromUtf8(cupsGetOption(name, destination.num_options, destination.options));
}

} // namespace

std::optional<QList<InstalledPrinter>> cupsQueues(const PrintServerWait &wait)
{
    const CupsConnection connection(wait);
    if (!connection.http()) {
        // No scheduler runs here (or it was asked where it must not be): no queues, which
        // is not the same as a scheduler that is silent.
        if (connection.gaveUp())
            return std::nullopt;
        return QList<InstalledPrinter>();
    }
    // The list takes two questions of its own, each waiting a second before it looks at
    // the limit: a silent scheduler is found out by one small question first.
    ippDelete(cupsDoRequest(connection.http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    if (connection.gaveUp())
        return std::nullopt;
    cups_dest_t *destinations = nullptr;
    const int count = cupsGetDests2(connection.http(), &destinations);
    if (connection.gaveUp()) {
        cupsFreeDests(count, destinations);
        return std::nullopt;
    }
    QList<InstalledPrinter> queues;
    queues.reserve(count);
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &destination = destinations[i];
        QString address = QString::fromUtf8(destination.name);
        if (destination.instance)
            address += QLatin1Char('/') + QString::fromUtf8(destination.instance);
        const QString description = option(destination, "printer-info");
        queues.append(InstalledPrinter{description.isEmpty() ? address : description, address,
                                       option(destination, "printer-location"), destination.is_default != 0});
    }
    cupsFreeDests(count, destinations);
    return queues;
}

} // namespace tessaro
