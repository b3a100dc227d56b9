#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// The server's figures for today's sales.
struct InvoiceSummary
{
    // Rupees.
    ExactAmount totalSales;
    qint64 invoiceCount = 0;
    // The number the next invoice will get.
    std::optional<QString> nextInvoiceNumber;

    // Reads the reply's "data" object; throws TypeError on a badly typed count or number.
    static InvoiceSummary fromJson(const QJsonObject &data);

    bool operator==(const InvoiceSummary &) const = default;
};

} // namespace tessaro
