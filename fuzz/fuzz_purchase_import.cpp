// The replies of the purchase imports: the scanned bill, a spreadsheet's header row and
// the spreadsheet or partner invoice import. An imported item becomes a purchase line
// and is written back to the server as a purchase item: what it sends must be what
// the import read. The column mapping is sent back with the header row it came with.

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

#include "features/purchase/purchase_column_mapping.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_results.h"
#include "features/purchase/purchase_line.h"
#include "features/purchase/purchase_payload.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// The line's part of the body as the server reads it.
QJsonObject sentItem(const PurchaseLine &line)
{
    return QJsonDocument::fromJson(purchaseItemText(line)).object();
}

// Quantities beyond this are no bill's; the six decimals the payload keeps are exact
// below it.
constexpr double plausibleQuantity = 1e9;

void requireWrittenBack(const QList<B2BInvoiceItem> &items)
{
    const QList<PurchaseLine> lines = purchaseLinesFromItems(items);
    fuzz::require(lines.size() == std::max<qsizetype>(1, items.size()),
                  "one purchase line per imported item");
    for (qsizetype i = 0; i < items.size(); ++i) {
        const B2BInvoiceItem &item = items.at(i);
        const QJsonObject sent = sentItem(lines.at(i));
        fuzz::require(sent.value(QStringLiteral("medicineName")).toString() == item.medicineName.trimmed(),
                      "the name sent is the name imported");
        // A figure is sent as imported, unless its cell shows why it cannot be (one
        // beyond plain digits, such as 1e+21, is no figure a clerk could type either):
        // then the purchase is not sent until the clerk corrects it.
        const auto sentAsImported = [&](PurchaseLineField field, const char *key,
                                        const ExactAmount &imported) {
            return purchaseCellProblem(field, lines.at(i).text(field)).has_value()
                   || sent.value(QLatin1String(key)).toDouble() == imported.toDouble();
        };
        fuzz::require(sentAsImported(PurchaseLineField::purchasePrice, "purchasePrice", item.purchasePrice),
                      "the rate sent is the rate imported");
        fuzz::require(sentAsImported(PurchaseLineField::mrp, "mrp", item.mrp), "the MRP sent is the MRP imported");
        fuzz::require(sentAsImported(PurchaseLineField::gstPercent, "gstPercent", item.gstPercent),
                      "the GST sent is the GST imported");
        if (!item.quantity)
            continue;
        const double pack = item.unitsPerPack >= 1 ? double(item.unitsPerPack) : 10.0;
        const PurchaseLine &line = lines.at(i);
        fuzz::require(pack > double(maxTabsPerStrip)
                          || !purchaseCellProblem(PurchaseLineField::tabsPerStrip,
                                                  line.text(PurchaseLineField::tabsPerStrip)),
                      "a pack a strip can hold is taken");
        // A figure no purchase line holds (a pack larger than any strip, more strips than
        // a bill carries) shows its problem in its cell, and the purchase is not sent
        // until the clerk corrects it.
        if (refusedLineProblem({line}))
            continue;
        fuzz::require(sent.value(QStringLiteral("unitsPerPack")).toDouble() == pack,
                      "the pack sent is the pack imported");
        if (std::abs(item.quantity->toDouble()) < plausibleQuantity)
            fuzz::require(
                std::abs(sent.value(QStringLiteral("quantity")).toDouble() - item.quantity->toDouble())
                    <= 1e-6,
                "the tablets sent are the tablets imported");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] { requireWrittenBack(AIParsedInvoiceResult::fromReply(body).items); });
    fuzz::read([&] { requireWrittenBack(B2BInvoiceLookupResult::fromReply(body).items); });
    fuzz::read([&] {
        const SpreadsheetHeadersResult sheet = SpreadsheetHeadersResult::fromReply(body);
        const ColumnMapping mapping =
            ColumnMapping::initial(sheet.autoMapping, std::nullopt, sheet.headers.size());
        const QJsonObject sent = mapping.toJson(sheet.headerRowIndex);
        fuzz::require(sent.value(QStringLiteral("headerRowIndex")).toDouble() == double(sheet.headerRowIndex),
                      "the header row goes back as it came");
        fuzz::require(ColumnMapping::initial(sent, std::nullopt, sheet.headers.size()) == mapping,
                      "a column mapping reads back from what it sends");
        for (const std::optional<qint64> &column : mapping.columns) {
            if (column)
                fuzz::require(mappingColumnLabel(column, sheet.headers)
                                  == QStringLiteral("[") + QString::number(*column) + QStringLiteral("] ")
                                         + sheet.headers.at(*column),
                              "a mapped column is labelled with its header as sent");
        }
    });
    return 0;
}
