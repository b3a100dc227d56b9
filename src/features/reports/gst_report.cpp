#include "features/reports/gst_report.h"

#include "base/money_rounding.h"

namespace tessaro {

using reportjson::number;

GstSummary GstSummary::fromJson(const QJsonObject &json)
{
    GstSummary summary;
    summary.invoiceCount = reportjson::wholeNumber(json, QStringLiteral("invoice_count"));
    summary.taxableValue = number(json, QStringLiteral("taxable_value"));
    summary.cgstTotal = number(json, QStringLiteral("cgst_total"));
    summary.sgstTotal = number(json, QStringLiteral("sgst_total"));
    summary.igstTotal = number(json, QStringLiteral("igst_total"));
    summary.totalGst = number(json, QStringLiteral("total_gst"));
    summary.grossTotal = number(json, QStringLiteral("gross_total"));
    return summary;
}

ExactAmount GstSummary::roundOff() const
{
    // Only what printing each figure rounded to the paisa explains. Where the server's
    // own figures miss each other (a bill rounded to the rupee, a discount of a paisa),
    // the gap is the bills' adjustment however small it is: figures given to the paisa
    // leave nothing for rounding to explain.
    const ExactAmount printedGap =
        roundToPaisa(grossTotal) - (roundToPaisa(taxableValue) + roundToPaisa(totalGst));
    const ExactAmount ownGap = roundToPaisa(grossTotal - (taxableValue + totalGst));
    return roundOffOf(grossTotal, {taxableValue, totalGst}).isZero() ? ExactAmount() : printedGap - ownGap;
}

ExactAmount GstSummary::gstRoundOff() const
{
    return roundOffOf(totalGst, {cgstTotal, sgstTotal, igstTotal});
}

ExactAmount GstSummary::billAdjustments() const
{
    return roundToPaisa(grossTotal) - (roundToPaisa(taxableValue) + roundToPaisa(totalGst)) - roundOff();
}

GstReport GstReport::fromJson(const QJsonObject &data)
{
    GstReport report;
    report.summary = GstSummary::fromJson(reportjson::summary(data));
    report.slabs = reportjson::rows(data, QStringLiteral("slabs"));
    report.monthly = reportjson::rows(data, QStringLiteral("monthly"));
    report.invoices = reportjson::rows(data, QStringLiteral("invoices"));
    reportjson::periodGrouping(data);
    return report;
}

} // namespace tessaro
