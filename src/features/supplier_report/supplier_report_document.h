#pragma once

#include <QByteArray>
#include <QDateTime>

#include "features/parties/supplier_items_report.h"
#include "features/supplier_report/supplier_report_period.h"
#include "shared/documents/document_layout.h"

namespace tessaro {

// The supplier report as a document: header with the period and the time it was made,
// the supplier's details beside a box of totals, then the purchases and the returns
// tables, flowing over as many pages of `format` as they need (each table repeats its
// header row on a new page). `period` is the one the report was loaded for.
documents::Document supplierReportDocument(const SupplierItemsReport &report,
                                           const SupplierReportPeriod &period, const QDateTime &generatedAt,
                                           const documents::PageFormat &format = documents::PageFormat::a4());

// The document as PDF bytes with the bundled faces. Lays out and paints without
// widgets, so it may run on a worker thread. Throws AppError when it was cut at a page's
// foot or holds a character no font draws (see completePdfBytes).
QByteArray buildSupplierReportPdf(const SupplierItemsReport &report, const SupplierReportPeriod &period,
                                  const QDateTime &generatedAt,
                                  const documents::PageFormat &format = documents::PageFormat::a4());

} // namespace tessaro
