/*
 * Builds supplier item reports in the JSON shape the server sends. Tests hand that JSON to the
 * fake server, or parse it with SupplierItemsReport::fromJson to feed the readers, so both paths
 * start from the same data. lineJson makes one transaction and summaryJson the supplier block.
 * reportJson puts them under "summary" and "transactions", and report parses the result.
 * sampleLines is the default mix of line types, and manyLines makes long lists.
 */
#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "features/parties/supplier_items_report.h"

// Supplier reports as the server sends them, and as the readers make them.
namespace tessaro::test::supplier_report {

inline QJsonObject lineJson(const QString &type, const QString &createdAt, const QString &number,
                            const QString &medicine, const QString &batch,
                            const std::optional<QString> &expiry, double quantity, double rate, double amount)
{
    // Every line gets id 1, so lines differ only in their other fields. Quantity, unitCost and
    // amount are stored as given, with no check that amount equals quantity times rate.
    QJsonObject line{{"id", 1},
                     {"txnType", type},
                     {"createdAt", createdAt},
                     {"invoiceNo", number},
                     {"medicineName", medicine},
                     {"batchNumber", batch},
                     {"quantity", quantity},
                     {"unitCost", rate},
                     {"amount", amount}};
    // With no expiry the key is left out altogether, not set to null or to an empty text.
    if (expiry)
        line.insert("expiryDate", *expiry);
    return line;
}

inline QJsonObject summaryJson(const QString &name = QStringLiteral("City Pharma Ltd"))
{
    return {{"supplierName", name},
            {"phone", "98450 12345"},
            {"gstNumber", "29ABCDE1234F1Z5"},
            {"email", "orders@citypharma.in"},
            {"address", "12 Lake Road, Pune"},
            {"totalPurchaseValue", 1234.5},
            {"totalReturnValue", 120},
            {"netPurchaseValue", 1114.5},
            {"outstandingBalance", 560}};
}

// Two purchases, a return, a cancelled return and a line of another type.
inline QJsonArray sampleLines()
{
    // The second line has quotes and a comma in its name and a fractional quantity: 2.6 at 12.5
    // for 32.5. The stock_adjustment line belongs to neither purchases nor returns.
    return {lineJson("purchase_in", "2025-03-05T22:00:00Z", "INV-7", "Paracetamol 500", "B1", std::nullopt,
                     10, 2.5, 25),
            lineJson("purchase_in", "2025-03-06T09:30:00Z", "INV-8", "Amox \"Forte\", 250", "B2", "2026-03",
                     2.6, 12.5, 32.5),
            lineJson("purchase_return", "2025-03-07T11:00:00Z", "PR-1", "Cough Syrup", "B3", std::nullopt, 1,
                     120, 120),
            lineJson("purchase_return_cancel", "2025-03-08T11:00:00Z", "PR-2", "Cough Syrup", "B3",
                     std::nullopt, 1, 120, 120),
            lineJson("stock_adjustment", "2025-03-09T11:00:00Z", "ADJ-1", "Hidden Line", "B9", std::nullopt,
                     5, 1, 5)};
}

// The default arguments call sampleLines() and summaryJson() afresh on each call.
inline QJsonObject reportJson(const QJsonArray &lines = sampleLines(),
                              const QJsonObject &summary = summaryJson())
{
    return {{"summary", summary}, {"transactions", lines}};
}

inline SupplierItemsReport report(const QJsonArray &lines = sampleLines(),
                                  const QJsonObject &summary = summaryJson())
{
    return SupplierItemsReport::fromJson(reportJson(lines, summary));
}

// The lines of a year: `purchases` purchases, then `returns` returns (every fifth a
// cancelled one), each with its own number.
inline QJsonArray manyLines(int purchases, int returns)
{
    QJsonArray lines;
    // Quantity cycles through 10 to 16 by i % 7, and amount is quantity times 4.5: i = 3 gives 13
    // and 58.5.
    for (int i = 1; i <= purchases; ++i)
        lines.append(lineJson("purchase_in", "2025-01-05T10:00:00Z", QStringLiteral("INV-%1").arg(i),
                              QStringLiteral("Medicine %1 500mg Tablet").arg(i), QStringLiteral("B%1").arg(i),
                              "2027-06", 10 + i % 7, 4.5, (10 + i % 7) * 4.5));
    // i % 5 is zero at 5, 10 and so on, so returns = 10 gives eight returns and two cancelled
    // ones.
    for (int i = 1; i <= returns; ++i)
        lines.append(lineJson(i % 5 ? "purchase_return" : "purchase_return_cancel", "2025-02-05T10:00:00Z",
                              QStringLiteral("PR-%1").arg(i), QStringLiteral("Returned %1").arg(i),
                              QStringLiteral("R%1").arg(i), std::nullopt, 1, 9, 9));
    return lines;
}

} // namespace tessaro::test::supplier_report
