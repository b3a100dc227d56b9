#include "shared/printing_module/cups_pdf_job.h"

#include <cmath>

#include <QBuffer>
#include <QPageSize>
#include <QPdfDocument>

#include <cups/cups.h>

#include "shared/printing_module/cups_connection.h"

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

const QString silentScheduler = QStringLiteral("The print server did not answer");

// Create-Job for `queue` on `http`, the queue addressed as cupsStartDocument addresses
// it; the job's id, or 0. cupsCreateJob would look the queue up first, and when that
// fails it asks again over libcups's own connection, which waits on a silent scheduler
// without a limit.
int createdJob(http_t *http, const QByteArray &queue, const QByteArray &title, int optionCount,
               cups_option_t *options)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, options, IPP_TAG_JOB);
    const QByteArray resource = QByteArrayLiteral("/printers/") + queue;
    ipp_t *response = cupsDoRequest(http, request, resource.constData());
    ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const int jobId = id && cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return jobId;
}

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

QString submitPdfJob(const PdfJob &job, const PrintServerWait &wait)
{
    const QSizeF firstPage = firstPageSize(job.pdf);
    if (firstPage.isEmpty())
        return QStringLiteral("The document is no readable PDF");
    const QSizeF paper = job.paper.isEmpty() ? firstPage : job.paper;
    // An instance ("queue/draft") is the queue's own with options of the user's; the
    // scheduler knows the queue alone. Asking libcups for the destination first would
    // wait on the scheduler without a limit.
    const QByteArray queue = job.queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    if (queue.isEmpty())
        return QStringLiteral("No printer queue named \"") + job.queue + QLatin1Char('"');
    const CupsConnection connection(wait);
    http_t *const http = connection.http();
    if (!http) {
        if (connection.refusedOnUiThread())
            return QStringLiteral("The print server may not be asked on the window's thread");
        return connection.gaveUp() ? silentScheduler : QStringLiteral("No print server is running");
    }
    const auto failed = [&connection](const char *step) {
        return connection.gaveUp() ? silentScheduler : lastCupsError(step);
    };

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
    const int jobId = createdJob(http, queue, title, optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (jobId <= 0)
        return failed("The printer did not take the job");

    if (cupsStartDocument(http, queue.constData(), jobId, title.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        const QString error = failed("The printer did not take the document");
        cupsCancelJob2(http, queue.constData(), jobId, 0);
        return error;
    }
    if (cupsWriteRequestData(http, job.pdf.constData(), size_t(job.pdf.size())) != HTTP_STATUS_CONTINUE) {
        const QString error = failed("The document could not be sent");
        cupsFinishDocument(http, queue.constData());
        cupsCancelJob2(http, queue.constData(), jobId, 0);
        return error;
    }
    if (cupsFinishDocument(http, queue.constData()) != IPP_STATUS_OK)
        return failed("The printer refused the document");
    return QString();
}

} // namespace tessaro
