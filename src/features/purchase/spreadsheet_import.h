#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_column_mapping.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_results.h"

namespace tessaro {

class ImportProgress;
class PurchaseRepository;

// A spreadsheet import apart from any screen: the file read and its header row asked of
// the server, the supplier's template looked up, then the file imported under the
// columns the clerk mapped and its items made into purchase lines. The server reads the
// sheet itself; the client sends the file and the mapping.
class SpreadsheetImport
{
public:
    // How the clerk mapped the columns, and for which supplier.
    struct Choice
    {
        ColumnMapping mapping;
        // Trimmed; empty when none was typed.
        QString supplierName;
        bool saveTemplate = false;
    };

    // The import's lines, ready for the entry.
    struct Result
    {
        // The name typed, else the one the server read.
        QString supplierName;
        QString invoiceNumber;
        qsizetype itemCount = 0;
        ImportedLines lines;
    };

    SpreadsheetImport(std::shared_ptr<PurchaseRepository> repository, QString path);

    // The file's name without its folder, as the mapping shows it and the import sends it.
    QString fileName() const;

    // Reads the file (AppError when it is too large, cannot be read or is empty) and asks
    // the server for its header row and first rows.
    QCoro::Task<SpreadsheetHeadersResult> readHeaders();
    // The column template kept for `supplier` (trimmed); none without a name or a template.
    QCoro::Task<std::optional<QJsonObject>> supplierTemplate(QString supplier);
    // Imports the file readHeaders() read under `choice` and fills its lines on the
    // worker, counting both on `progress`.
    QCoro::Task<Result> importLines(Choice choice, std::shared_ptr<ImportProgress> progress);

private:
    std::shared_ptr<PurchaseRepository> _repository;
    QString _path;
    QString _base64;
    qint64 _headerRowIndex = 0;
};

} // namespace tessaro
