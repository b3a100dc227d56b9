#include "features/printers/printer_repository.h"

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

namespace {

const QString printersPath = QStringLiteral("/print/printers");

QString printerPath(qint64 id)
{
    return printersPath + QLatin1Char('/') + QString::number(id);
}

} // namespace

const Provider<PrinterRepository>
    printerRepositoryProvider("printerRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<PrinterRepository>(c.readShared(apiClientProvider));
    });

PrinterRepository::PrinterRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<QList<PrinterDevice>> PrinterRepository::list()
{
    const ApiResponse reply = co_await _client->get(printersPath);
    QList<PrinterDevice> printers;
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("printer")))
        printers.append(PrinterDevice::fromJson(element));
    co_return printers;
}

QCoro::Task<PrinterDevice> PrinterRepository::create(PrinterDevice device)
{
    const ApiResponse reply = co_await _client->post(printersPath, device.toJson());
    co_return PrinterDevice::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<PrinterDevice> PrinterRepository::update(qint64 id, PrinterDevice device)
{
    const ApiResponse reply = co_await _client->put(printerPath(id), device.toJson());
    co_return PrinterDevice::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<PrinterDevice> PrinterRepository::setDefault(qint64 id)
{
    const ApiResponse reply = co_await _client->post(printerPath(id) + QStringLiteral("/default"));
    co_return PrinterDevice::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<void> PrinterRepository::remove(qint64 id)
{
    co_await _client->del(printerPath(id));
}

} // namespace tessaro
