#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "features/reports/gst_report.h"
#include "features/reports/sales_report.h"
#include "features/reports/stock_report.h"
#include "features/reports/top_medicines_report.h"
#include "features/settings/company_profile.h"
#include "shared/documents/document_layout.h"

namespace tessaro {

// What the report document is made from. Only the report named by `reportType` is read.
struct ReportPdfInput
{
    // None when the profile could not be loaded.
    std::optional<CompanyProfile> profile;
    // The header's name without a profile: the store's last known name, empty when none
    // is known (never another business's name).
    QString fallbackName;
    // "05-03-2025 to 12-03-2025", or "As of 05-03-2025" for the stock.
    QString periodText;
    // "sales", "gst", "stock" or "topMedicines".
    QString reportType;
    std::optional<SalesReport> sales;
    std::optional<GstReport> gst;
    std::optional<StockReport> stock;
    std::optional<TopMedicinesReport> topMedicines;
    // The stock report lists only the items low in stock.
    bool lowStockOnly = false;
    // Printed on every page; the stock report's "Generated On".
    QDateTime generatedAt;
};

namespace reportpdf {

// How many rows of each side-by-side table still print as two columns; longer tables
// follow one another, so that each can run over pages.
inline constexpr int sideBySideRows = 30;

// The document as a tree of pages, without fonts or widgets.
documents::Document reportDocument(const ReportPdfInput &input);

// Gives the font family the document is set in; throws when the fonts cannot be had.
using FontLoader = std::function<QString()>;
QString bundledFonts();

// "Rs. 1234567.50".
QString rupees(const ExactAmount &amount);

// The dialog's title of a report type: "Sales Report", "GST Report", ...
QString reportTitle(const QString &reportType);
// "gst_report_20250305_140709.pdf".
QString downloadFileName(const QString &reportType, const QDateTime &at);

} // namespace reportpdf

// Loads the fonts on the calling (UI) thread and gives the build of the report's bytes,
// which owns `input` and needs neither the UI nor the font database's writer, for a
// worker thread. Fonts that cannot be loaded fail the build with the loader's error.
std::function<QByteArray()> reportPdfBuilder(ReportPdfInput input, reportpdf::FontLoader fonts = {});

} // namespace tessaro
