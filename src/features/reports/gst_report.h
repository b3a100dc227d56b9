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

    // What the printed figures, each rounded once to the paisa, miss each other by, for
    // the page to print so that it adds up: the gross sales against the taxable value
    // and the GST (the bills' own round-offs and the rounding of the three), and the GST
    // against its CGST, SGST and IGST (whose halves may each round up from half a paisa).
    ExactAmount roundOff() const;
    ExactAmount gstRoundOff() const;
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
