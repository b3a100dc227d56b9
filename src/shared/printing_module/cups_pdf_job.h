#pragma once

#include <QSizeF>
#include <QString>

#include "shared/printing/pdf_job.h"
#include "shared/printing/printing_backend.h"

namespace tessaro {

// The CUPS "media" value for a page of `points` (width x height, as the paper lies):
// the standard name when it is one ("A4", "Letter"), else a custom size in millimetres
// ("Custom.80x320mm").
QString cupsMediaFor(const QSizeF &points);

// Hands the PDF itself to CUPS, which prints PDF natively, so the job keeps its text
// and vector drawing; the paper is the one the job names, else the document's first
// page size. Empty when CUPS
// took the job, else why not (no PDF, no such queue, the scheduler refused, or it was
// silent past `wait`).
QString submitPdfJob(const PdfJob &job, const PrintServerWait &wait);

} // namespace tessaro
