/*
 * Keeps one spreadsheet import's state between its steps. readHeaders() encodes the file and
 * records the header row, and importLines() sends that same encoded file together with the mapping
 * at that row. readHeaders() must therefore run first; before it, the file text is empty and the
 * header row is 0.
 */
#include "features/purchase/spreadsheet_import.h"

#include <utility>

#include <QFileInfo>

#include "features/purchase/purchase_import_file.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_repository.h"

namespace tessaro {

SpreadsheetImport::SpreadsheetImport(std::shared_ptr<PurchaseRepository> repository, QString path)
    : _repository(std::move(repository))
    , _path(std::move(path))
{}

QString SpreadsheetImport::fileName() const
{
    return QFileInfo(_path).fileName();
}

QCoro::Task<SpreadsheetHeadersResult> SpreadsheetImport::readHeaders()
{
    _base64 = QString::fromLatin1(readImportFile(_path).toBase64());
    // A local share of the repository is held for the time the call is suspended.
    const std::shared_ptr<PurchaseRepository> repository = _repository;
    SpreadsheetHeadersResult headers = co_await repository->readSpreadsheetHeaders(_base64);
    _headerRowIndex = headers.headerRowIndex;
    co_return headers;
}

QCoro::Task<std::optional<QJsonObject>> SpreadsheetImport::supplierTemplate(QString supplier)
{
    // A blank or whitespace-only name never reaches the server.
    const QString name = supplier.trimmed();
    if (name.isEmpty())
        co_return std::nullopt;
    const std::shared_ptr<PurchaseRepository> repository = _repository;
    co_return co_await repository->fetchSupplierTemplate(name);
}

QCoro::Task<SpreadsheetImport::Result>
SpreadsheetImport::importLines(Choice choice, std::shared_ptr<ImportProgress> progress)
{
    const std::shared_ptr<PurchaseRepository> repository = _repository;
    B2BInvoiceLookupResult imported = co_await repository->importPurchaseFile(
        _base64, choice.mapping.toJson(_headerRowIndex), fileName(), choice.saveTemplate,
        choice.supplierName.isEmpty() ? std::nullopt : std::optional<QString>(choice.supplierName), progress);
    Result result;
    // A typed name wins over the one the server read from the file.
    result.supplierName = choice.supplierName.isEmpty() ? imported.supplierName : choice.supplierName;
    result.invoiceNumber = imported.purchaseInvoiceNo;
    // The count is taken before std::exchange below moves the items out and leaves them empty.
    result.itemCount = imported.items.size();
    // The items go to the worker, which frees them when it has filled the lines.
    result.lines = co_await fillImportedLines(std::exchange(imported.items, {}), std::move(progress));
    co_return result;
}

} // namespace tessaro
