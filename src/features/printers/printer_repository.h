#pragma once

#include <memory>
#include <optional>

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/printers/printer_device.h"

namespace tessaro {

class ApiClient;
class RecordWriteKeys;

// The store's printer list on the server, under "/print/printers". A change is done only
// by its own answer (the printer under "data"); any other 2xx leaves it unknown. Nothing
// is caught: a failed request (ApiException) or a reply of the wrong shape (TypeError)
// fails the call, and the caller decides what to show.
class PrinterRepository
{
public:
    explicit PrinterRepository(std::shared_ptr<ApiClient> client);

    // Every configured printer in the server's order; a missing or null "data" is an
    // empty list, and one element of the wrong shape fails the whole list.
    QCoro::Task<QList<PrinterDevice>> list();
    QCoro::Task<PrinterDevice> create(PrinterDevice device);
    QCoro::Task<PrinterDevice> update(qint64 id, PrinterDevice device);
    QCoro::Task<PrinterDevice> setDefault(qint64 id);
    QCoro::Task<void> remove(qint64 id);

private:
    QCoro::Task<PrinterDevice> send(QByteArray method, QString path, PrinterDevice device,
                                    std::optional<qint64> id);

    std::shared_ptr<ApiClient> _client;
    std::shared_ptr<RecordWriteKeys> _recordKeys;
};

extern const Provider<PrinterRepository> printerRepositoryProvider;

} // namespace tessaro
