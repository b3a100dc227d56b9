#include "features/printers/printer_repository.h"

#include <QJsonDocument>

#include "core/network/answer_expectation.h"
#include "core/network/api_client.h"
#include "core/network/record_write_keys.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

namespace {

const QString printersPath = QStringLiteral("/print/printers");

QString printerPath(qint64 id)
{
    return printersPath + QLatin1Char('/') + QString::number(id);
}

// Only the printer itself under "data" says it was saved: with an id, and the id edited
// or the name sent. Any other 2xx leaves the change unknown, never told as done.
AnswerCheck printerAnswer(const QByteArray &sentText, std::optional<qint64> id)
{
    return AnswerExpectation::record(sentText, id).readBy([](const QJsonObject &record) {
        PrinterDevice::fromJson(record);
    });
}

} // namespace

const Provider<PrinterRepository>
    printerRepositoryProvider("printerRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<PrinterRepository>(c.readShared(apiClientProvider));
    });

PrinterRepository::PrinterRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
    , _recordKeys(std::make_shared<RecordWriteKeys>())
{}

QCoro::Task<QList<PrinterDevice>> PrinterRepository::list()
{
    const ApiResponse reply = co_await _client->get(printersPath);
    QList<PrinterDevice> printers;
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("printer")))
        printers.append(PrinterDevice::fromJson(element));
    co_return printers;
}

QCoro::Task<PrinterDevice> PrinterRepository::send(QByteArray method, QString path, PrinterDevice device,
                                                   std::optional<qint64> id)
{
    ApiRequest request{std::move(method), std::move(path)};
    request.bodyText = QJsonDocument(device.toJson()).toJson(QJsonDocument::Compact);
    request.isAnswer = printerAnswer(request.bodyText, id);
    // The clerk's next Save of the same form after an unknown answer goes under the
    // first key, so the server adds the printer once.
    const ApiResponse reply = co_await RecordWriteKeys::send(_recordKeys, _client, std::move(request));
    co_return PrinterDevice::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<PrinterDevice> PrinterRepository::create(PrinterDevice device)
{
    return send("POST", printersPath, std::move(device), std::nullopt);
}

QCoro::Task<PrinterDevice> PrinterRepository::update(qint64 id, PrinterDevice device)
{
    return send("PUT", printerPath(id), std::move(device), id);
}

QCoro::Task<PrinterDevice> PrinterRepository::setDefault(qint64 id)
{
    const ApiResponse reply =
        co_await _client->post(printerPath(id) + QStringLiteral("/default"),
                               QJsonValue(QJsonValue::Undefined), printerAnswer({}, id));
    co_return PrinterDevice::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<void> PrinterRepository::remove(qint64 id)
{
    co_await _client->del(printerPath(id), AnswerExpectation::of(id));
}

} // namespace tessaro
