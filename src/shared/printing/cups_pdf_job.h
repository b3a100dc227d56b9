#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace tessaro {

// What a PDF print job asks of the queue.
struct PdfJob
{
    QByteArray pdf;
    QString queue; // the CUPS queue's name, not its description
    QString title; // the job's name in the queue and the printed file's name
    int copies = 1;
    QString pageRanges; // "2-5" as CUPS reads it; empty: every page
    QString sides;      // "two-sided-long-edge" and the like; empty: the queue's default
};

// The CUPS "media" value for a page of `points` (width x height, as the paper lies):
// the standard name when it is one ("A4", "Letter"), else a custom size in millimetres
// ("Custom.80x320mm").
QString cupsMediaFor(const QSizeF &points);

// Hands the PDF itself to CUPS, which prints PDF natively, so the job keeps its text
// and vector drawing; the paper is the document's first page size. Empty when CUPS
// took the job, else why not (no such queue, no PDF, the scheduler refused).
QString submitPdfJob(const PdfJob &job);

} // namespace tessaro
