#pragma once

#include <QJsonObject>
#include <QList>

#include "base/exact_amount.h"
#include "features/reports/report_json.h"

namespace tessaro {

// The totals of the GST report.
struct GstSummary
{
    qint64 invoiceCount = 0;
    ExactAmount taxableValue;
    ExactAmount cgstTotal;
    ExactAmount sgstTotal;
    ExactAmount igstTotal;
    ExactAmount totalGst;
    ExactAmount grossTotal;

    static GstSummary fromJson(const QJsonObject &json);
    bool operator==(const GstSummary &) const = default;

    // What rounding the printed figures, each once to the paisa, makes them miss each
    // other by: the gross sales against the taxable value and the GST, and the GST
    // against its CGST, SGST and IGST (whose halves may each round up from half a
    // paisa). Zero where the gap is more than rounding can explain: a figure called
    // round-off is never a discount.
    ExactAmount roundOff() const;
    ExactAmount gstRoundOff() const;

    // The rest of the gross sales beyond the taxable value, the GST and roundOff(): the
    // bills' discounts, their CR/DR and their own round-offs, which the summary does not
    // tell apart. Printed under its own name so that the page adds up.
    ExactAmount billAdjustments() const;
};

// The reply of "/reports/gst".
struct GstReport
{
    GstSummary summary;
    QList<reportjson::Row> slabs;
    QList<reportjson::Row> monthly;
    QList<reportjson::Row> invoices;

    // From the reply's "data" object; throws TypeError on a misshapen reply.
    static GstReport fromJson(const QJsonObject &data);
    bool operator==(const GstReport &) const = default;
};

} // namespace tessaro
