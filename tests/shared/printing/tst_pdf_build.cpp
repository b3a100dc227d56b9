/*
 * Checks buildPdfOffUiThread, which runs a builder on a thread from an OwnedWorkerThreads pool and
 * hands back either its bytes or its AppError as a QCoro task. One test renders a one-page A4
 * document and reads its text back; the other makes the builder throw.
 */
#include <QTest>
#include <QThread>

#include "base/app_error.h"
#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"
#include "shared/printing/pdf_build.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::documents;
using tessaro::test::await;
using tessaro::test::awaitFailure;
using tessaro::test::PdfReader;

class TestPdfBuild : public QObject
{
    Q_OBJECT

private slots:
    void buildsOnAWorker();
    void passesTheBuildsFailureOn();
};

void TestPdfBuild::buildsOnAWorker()
{
    // The pool is destroyed only after await has the result.
    OwnedWorkerThreads threads;
    QThread *builtOn = nullptr;
    const QByteArray bytes = await(buildPdfOffUiThread(threads, [&] {
        builtOn = QThread::currentThread();
        Document document;
        document.add(Page{PageFormat::a4(), Edges::all(20), text(QStringLiteral("Stock check"))});
        return completePdfBytes(renderPdf(document));
    }));
    QVERIFY(builtOn);
    QVERIFY(builtOn != QThread::currentThread());
    QVERIFY(PdfReader(bytes).allText().contains(QStringLiteral("Stock check")));
}

void TestPdfBuild::passesTheBuildsFailureOn()
{
    OwnedWorkerThreads threads;
    // The builder's AppError must arrive with its message intact.
    const auto failure = awaitFailure<AppError>(buildPdfOffUiThread(
        threads, []() -> QByteArray { throw AppError(QStringLiteral("The list could not be laid out.")); }));
    QVERIFY(failure);
    QCOMPARE(failure->message(), QStringLiteral("The list could not be laid out."));
}

TESSARO_TEST(TestPdfBuild)
#include "tst_pdf_build.moc"
