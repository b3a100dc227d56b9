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
    QSizeF paper;       // the sheet chosen, in points; empty: the document's first page
};

} // namespace tessaro
