#pragma once

#include <QSizeF>
#include <QString>

#include "shared/printing/pdf_job.h"

namespace tessaro {

// The CUPS "media" value for a page of `points` (width x height, as the paper lies):
// the standard name when it is one ("A4", "Letter"), else a custom size in millimetres
// ("Custom.80x320mm").
QString cupsMediaFor(const QSizeF &points);

// Hands the PDF itself to CUPS, which prints PDF natively, so the job keeps its text
// and vector drawing; the paper is the document's first page size. Empty when CUPS
// took the job, else why not (no such queue, no PDF, the scheduler refused).
QString submitPdfJob(const PdfJob &job);

} // namespace tessaro
