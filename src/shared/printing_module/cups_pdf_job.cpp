#include "shared/printing_module/cups_pdf_job.h"

#include <chrono>
#include <cmath>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QPageSize>
#include <QPdfDocument>
#include <QStringList>
#include <QThread>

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

// How long a job just sent is watched for the scheduler stopping it, and how often it
// is asked; a filter that cannot print the document fails within a second or two.
constexpr std::chrono::milliseconds jobWatch{5000};
constexpr unsigned long jobWatchStep = 150;
// How long a job given up may take to be cancelled.
constexpr std::chrono::milliseconds cancelLimit{2000};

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

// The job `jobId` given up: cancelled over a connection of its own, for the one that
// gave up may be past its time or going. A job created and never finished would
// otherwise sit in the queue, waiting for a document that never comes; a stopped one
// would print later, after the clerk was told it failed and printed it again. It waits
// a short while at most, even when whoever waited is going.
void cancelGivenUp(const QByteArray &queue, int jobId)
{
    const CupsConnection connection(PrintServerWait{QDeadlineTimer(cancelLimit)});
    if (connection.http())
        cupsCancelJob2(connection.http(), queue.constData(), jobId, 0);
}

// What the scheduler tells of job `jobId`: its state, and why.
struct JobState
{
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QStringList reasons;
    QString message;
    bool answered = false;
};

JobState jobState(http_t *http, int jobId)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), "/jobs/%d",
                     jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const asked[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, asked);
    ipp_t *response = cupsDoRequest(http, request, "/");
    JobState job;
    if (ipp_attribute_t *state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
        job.answered = true;
        job.state = ipp_jstate_t(ippGetInteger(state, 0));
    }
    if (ipp_attribute_t *reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(reasons); ++i)
            job.reasons.append(QString::fromUtf8(ippGetString(reasons, i, nullptr)));
    if (ipp_attribute_t *message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        job.message = QString::fromUtf8(ippGetString(message, 0, nullptr));
    ippDelete(response);
    return job;
}

// Why a job the scheduler took did not print, or empty while it prints or has printed.
QString stoppedBecause(const JobState &job)
{
    const QString why = job.message.isEmpty() ? job.reasons.join(QStringLiteral(", ")) : job.message;
    const QString reason = why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')');
    switch (job.state) {
    case IPP_JSTATE_HELD:
        return QStringLiteral("The print server is holding the job") + reason;
    case IPP_JSTATE_STOPPED:
        return QStringLiteral("The print server stopped the job") + reason;
    case IPP_JSTATE_CANCELED:
        return QStringLiteral("The job was cancelled at the print server") + reason;
    case IPP_JSTATE_ABORTED:
        return QStringLiteral("The print server gave up the job") + reason;
    case IPP_JSTATE_COMPLETED:
        if (job.reasons.contains(QStringLiteral("job-completed-with-errors")))
            return QStringLiteral("The printer reported errors with the job") + reason;
        return QString();
    default:
        return QString();
    }
}

// Watches the job just sent until it has printed, has been stopped, or the watch is
// over: a scheduler takes a job it then cannot print ("Filter failed"), and says so
// within moments. Empty when it printed or is still on its way.
QString watched(http_t *http, const CupsConnection &connection, int jobId)
{
    QDeadlineTimer watch(jobWatch);
    for (;;) {
        const JobState job = jobState(http, jobId);
        if (connection.waitIsOver() || !job.answered)
            return QString(); // taken; nothing more is known
        const QString stopped = stoppedBecause(job);
        if (!stopped.isEmpty() || job.state == IPP_JSTATE_COMPLETED || watch.hasExpired())
            return stopped;
        QThread::msleep(jobWatchStep);
    }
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
    // A document made for other paper than the job's is shrunk to fit the sheet rather
    // than cut where the sheet ends.
    if (cupsMediaFor(paper) != cupsMediaFor(firstPage))
        optionCount = cupsAddOption("print-scaling", "fit", optionCount, &options);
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
        cancelGivenUp(queue, jobId);
        return error;
    }
    if (cupsWriteRequestData(http, job.pdf.constData(), size_t(job.pdf.size())) != HTTP_STATUS_CONTINUE) {
        const QString error = failed("The document could not be sent");
        cupsFinishDocument(http, queue.constData());
        cancelGivenUp(queue, jobId);
        return error;
    }
    if (cupsFinishDocument(http, queue.constData()) != IPP_STATUS_OK) {
        const QString error = failed("The printer refused the document");
        cancelGivenUp(queue, jobId);
        return error;
    }
    const QString stopped = watched(http, connection, jobId);
    if (!stopped.isEmpty())
        cancelGivenUp(queue, jobId);
    return stopped;
}

} // namespace tessaro
