#include "shared/printing_module/cups_pdf_job.h"

#include <cmath>
#include <memory>

#include <QBuffer>
#include <QPageSize>
#include <QPdfDocument>

#include <cups/cups.h>

namespace tessaro {

namespace {

QString millimetres(double points)
{
    // One decimal is a tenth of a millimetre: finer than any printer feeds paper.
    const double mm = std::round(points * 25.4 / 72.0 * 10) / 10;
    return QString::number(mm, 'f', mm == std::floor(mm) ? 0 : 1);
}

// The size of the first page, as the paper lies; empty when the bytes are no PDF.
QSizeF firstPageSize(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        return {};
    return document.pagePointSize(0);
}

QString lastCupsError(const char *step)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromUtf8(cupsLastErrorString());
}

struct DestinationFree
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};

} // namespace

QString cupsMediaFor(const QSizeF &points)
{
    // Standard sheets are named upright; one turned sideways is still that sheet, and
    // the PDF's pages say which way they lie.
    const QSizeF upright(qMin(points.width(), points.height()), qMax(points.width(), points.height()));
    const QPageSize standard(upright, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    if (standard.id() != QPageSize::Custom) {
        const QSizeF size = standard.size(QPageSize::Point);
        if (std::abs(size.width() - upright.width()) < 2 && std::abs(size.height() - upright.height()) < 2)
            return standard.key();
    }
    return QStringLiteral("Custom.") + millimetres(points.width()) + QLatin1Char('x')
           + millimetres(points.height()) + QStringLiteral("mm");
}

QString submitPdfJob(const PdfJob &job)
{
    const QSizeF paper = firstPageSize(job.pdf);
    if (paper.isEmpty())
        return QStringLiteral("The document is no readable PDF");
    const QByteArray queue = job.queue.toUtf8();
    const std::unique_ptr<cups_dest_t, DestinationFree> destination(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr));
    if (!destination)
        return QStringLiteral("No printer queue named \"%1\"").arg(job.queue);

    cups_option_t *options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddOption("media", cupsMediaFor(paper).toUtf8().constData(), optionCount, &options);
    optionCount =
        cupsAddOption("copies", QByteArray::number(qMax(1, job.copies)).constData(), optionCount, &options);
    if (!job.pageRanges.isEmpty())
        optionCount =
            cupsAddOption("page-ranges", job.pageRanges.toUtf8().constData(), optionCount, &options);
    if (!job.sides.isEmpty())
        optionCount = cupsAddOption("sides", job.sides.toUtf8().constData(), optionCount, &options);
    const QByteArray title = job.title.toUtf8();
    const int jobId =
        cupsCreateJob(CUPS_HTTP_DEFAULT, destination->name, title.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return lastCupsError("The printer did not take the job");

    if (cupsStartDocument(CUPS_HTTP_DEFAULT, destination->name, jobId, title.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        const QString error = lastCupsError("The printer did not take the document");
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destination->name, jobId, 0);
        return error;
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.pdf.constData(), size_t(job.pdf.size()))
        != HTTP_STATUS_CONTINUE) {
        const QString error = lastCupsError("The document could not be sent");
        cupsFinishDocument(CUPS_HTTP_DEFAULT, destination->name);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destination->name, jobId, 0);
        return error;
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destination->name) != IPP_STATUS_OK)
        return lastCupsError("The printer refused the document");
    return QString();
}

} // namespace tessaro
