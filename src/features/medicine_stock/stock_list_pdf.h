#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "features/medicine/medicine_item.h"
#include "features/settings/company_profile.h"
#include "shared/documents/document_layout.h"

// The stock list a store prints for a stock check or an auditor: the medicines the
// stock page shows, in its order, as an A4 "MEDICINE STOCK MASTER".
namespace tessaro::stock {

// The nine column headers.
QStringList stockListHeaders();
// The nine cells of the medicine at `position` (counted from 1).
QStringList stockListCells(const MedicineItem &medicine, int position);
// "Qty": the available quantity, else the stock, rounded halves away from zero.
QString stockListQuantity(const MedicineItem &medicine);
// "Price": the sale price when above 0, else the MRP when above 0, else 0; two decimals.
QString stockListPrice(const MedicineItem &medicine);

// What the header prints. Without a profile the store's last known name stands in, so
// the list never carries another business's name.
struct StockListHeader
{
    QString name;
    // Empty lines are left out.
    QString addressLine;
    QString phoneLine;
    QString gstinLine;
    QString dateLine;
};
StockListHeader stockListHeader(const std::optional<CompanyProfile> &profile, const QString &fallbackName,
                                const QDateTime &builtAt);

documents::Document stockListDocument(const QList<MedicineItem> &medicines, const StockListHeader &header);
// The document's bytes; throws AppError when it cannot be laid out, was cut at a page's
// foot or holds a character no font draws (see completePdfBytes).
QByteArray buildStockListPdf(const QList<MedicineItem> &medicines,
                             const std::optional<CompanyProfile> &profile, const QString &fallbackName,
                             const QDateTime &builtAt);

// "medicine_stock_20261214_201530.pdf"
QString stockListFileName(const QDateTime &writtenAt);

} // namespace tessaro::stock
