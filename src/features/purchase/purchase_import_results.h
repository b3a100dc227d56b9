#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "base/exact_amount.h"
#include "features/purchase/purchase_confidences.h"

namespace tessaro {

class ImportProgress;

// The replies of the purchase imports carry their keys at the top level of the body and
// are read strictly: a missing key or null gives the default, a value of another JSON
// type (a number sent as text) refuses the whole reply with TypeError.

// One imported invoice line, common to the scanned bill, the spreadsheet and the
// partner invoice.
struct B2BInvoiceItem
{
    QString medicineName = QStringLiteral("Unknown");
    QString genericName;
    QString companyName;
    QString category;
    QString barcode;
    QString rackLocation;
    QString batchNumber;
    QString expiryDate;
    // Tablets; none when the source gave none (not 0). Each figure exactly as the
    // server wrote it.
    std::optional<ExactAmount> quantity;
    qint64 unitsPerPack = 10;
    // Per strip.
    ExactAmount purchasePrice;
    ExactAmount mrp;
    ExactAmount gstPercent;
    PurchaseConfidences confidences;
    std::optional<qint64> matchedMedicineId;
    std::optional<QString> matchedMedicineName;
    Confidence matchConfidence = 0;
    bool suspiciousQty = false;
    std::optional<QString> warningMessage;

    static B2BInvoiceItem fromJson(const QJsonObject &json);

    bool operator==(const B2BInvoiceItem &) const = default;
};

// The scanned bill as the server read it.
struct AIParsedInvoiceResult
{
    QString supplierName = QStringLiteral("AI Parsed Supplier");
    QString purchaseInvoiceNo;
    // The grand total printed on the bill; 0 when none was found.
    ExactAmount invoiceTotal;
    QList<B2BInvoiceItem> items;

    // Counts the items read on `progress` when given.
    static AIParsedInvoiceResult fromReply(const QJsonValue &body, ImportProgress *progress = nullptr);
};

// The header row of a spreadsheet and a preview of the rows under it.
struct SpreadsheetHeadersResult
{
    // Sent back unchanged with the column mapping.
    qint64 headerRowIndex = 0;
    QStringList headers;
    QList<QStringList> previewRows;
    // The server's proposal: column key to column index.
    QJsonObject autoMapping;

    static SpreadsheetHeadersResult fromReply(const QJsonValue &body);
};

// A spreadsheet import or a partner's invoice.
struct B2BInvoiceLookupResult
{
    QString supplierName = QStringLiteral("B2B Supplier");
    QString purchaseInvoiceNo;
    QList<B2BInvoiceItem> items;

    // Counts the items read on `progress` when given.
    static B2BInvoiceLookupResult fromReply(const QJsonValue &body, ImportProgress *progress = nullptr);
};

// The number of items a purchase import reply carries, before reading them; 0 when it
// is not a reply with a list of items.
qsizetype importReplyItemCount(const QJsonValue &body);

} // namespace tessaro
