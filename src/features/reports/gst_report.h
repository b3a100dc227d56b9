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
