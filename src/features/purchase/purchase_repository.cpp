#include "features/purchase/purchase_repository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "base/app_error.h"
#include "core/network/api_client.h"
#include "core/network/kept_body.h"
#include "core/threading/worker_thread.h"

namespace tessaro {

const Provider<PurchaseRepository>
    purchaseRepositoryProvider("purchaseRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<PurchaseRepository>(c.readShared(apiClientProvider));
    });

PurchaseRepository::PurchaseRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

namespace {

// The supplier's invoice number the kept body was written with; only read, never sent
// from here, so its figures may go through Qt's reader.
QString invoiceNumberOf(const QJsonValue &kept)
{
    const std::optional<QByteArray> text = keptBodyText(kept);
    const QJsonObject body = text ? QJsonDocument::fromJson(*text).object() : kept.toObject();
    return body.value(QStringLiteral("purchaseInvoiceNo")).toString();
}

} // namespace

QCoro::Task<PurchaseSubmitResult> PurchaseRepository::submitPurchase(QJsonValue kept, QByteArray key)
{
    // Only the server's account of the purchase books it: a 2xx that does not read as one
    // leaves it kept under its key, never told as failed, never entered again.
    const auto isAnswer = [invoiceNumber = invoiceNumberOf(kept)](const QJsonValue &body) {
        return PurchaseSubmitResult::isAnswerTo(body, invoiceNumber);
    };
    const ApiResponse reply =
        co_await _client->writeKept("POST", QStringLiteral("/purchases"), std::move(kept), key, isAnswer);
    co_return PurchaseSubmitResult::fromReply(reply.body);
}

bool PurchaseRepository::isPathSegment(const QString &text)
{
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..");
}

namespace {

QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The reply read by `Result::fromReply`: at once when it is small, else on a worker
// thread. The caller hands its body over, so the worker holds the only share of it and
// frees it there.
template <typename Result>
QCoro::Task<Result> readImportReply(QJsonValue body, std::shared_ptr<ImportProgress> progress)
{
    if (importReplyItemCount(body) < importLinesOffUiThreadFrom)
        co_return Result::fromReply(body);
    co_return co_await runOffUiThread(
        [body = std::move(body), progress] { return Result::fromReply(body, progress.get()); });
}

} // namespace

QCoro::Task<AIParsedInvoiceResult>
PurchaseRepository::parsePurchaseAI(QString fileName, QString base64,
                                    std::shared_ptr<ImportProgress> progress)
{
    const QJsonObject body{{QStringLiteral("fileName"), fileName}, {QStringLiteral("base64"), base64}};
    // Reading a scan books nothing; the server reads the whole of it before it answers.
    ApiResponse reply =
        co_await _client->postReading(QStringLiteral("/purchases/parse-ai"), body, {}, scanReceiveTimeout);
    co_return co_await readImportReply<AIParsedInvoiceResult>(std::move(reply.body), std::move(progress));
}

QCoro::Task<SpreadsheetHeadersResult> PurchaseRepository::readSpreadsheetHeaders(QString base64)
{
    const QJsonObject body{{QStringLiteral("base64"), base64}};
    // Reads the file's columns; nothing is booked.
    const ApiResponse reply = co_await _client->postReading(QStringLiteral("/purchases/read-headers"), body);
    co_return SpreadsheetHeadersResult::fromReply(reply.body);
}

QCoro::Task<B2BInvoiceLookupResult>
PurchaseRepository::importPurchaseFile(QString base64, QJsonObject columnMapping, QString fileName,
                                       bool saveTemplate, std::optional<QString> supplierName,
                                       std::shared_ptr<ImportProgress> progress)
{
    QJsonObject body{{QStringLiteral("fileName"), fileName}, {QStringLiteral("base64"), base64}};
    if (supplierName)
        body.insert(QStringLiteral("supplierName"), *supplierName);
    body.insert(QStringLiteral("columnMapping"), columnMapping);
    body.insert(QStringLiteral("saveTemplate"), saveTemplate);
    // Reads the file into lines for the entry; the purchase is booked by its own write.
    ApiResponse reply = co_await _client->postReading(QStringLiteral("/purchases/import-file"), body);
    co_return co_await readImportReply<B2BInvoiceLookupResult>(std::move(reply.body), std::move(progress));
}

QCoro::Task<std::optional<QJsonObject>> PurchaseRepository::fetchSupplierTemplate(QString supplierName)
{
    if (!isPathSegment(supplierName))
        co_return std::nullopt;
    std::optional<QJsonObject> found;
    try {
        const ApiResponse reply =
            co_await _client->get(QStringLiteral("/purchases/supplier-templates/") + segment(supplierName));
        if (reply.body.isObject())
            found = reply.body.toObject();
    } catch (...) {
        // A supplier without a template answers with an error status; any failure
        // means there is none to apply.
    }
    co_return found;
}

QCoro::Task<B2BInvoiceLookupResult>
PurchaseRepository::fetchB2BInvoice(QString invoiceNo, std::shared_ptr<ImportProgress> progress)
{
    if (!isPathSegment(invoiceNo))
        throw AppError(QStringLiteral("No invoice can be named \"%1\".").arg(invoiceNo));
    ApiResponse reply = co_await _client->get(QStringLiteral("/purchases/b2b-lookup/") + segment(invoiceNo));
    co_return co_await readImportReply<B2BInvoiceLookupResult>(std::move(reply.body), std::move(progress));
}

} // namespace tessaro
