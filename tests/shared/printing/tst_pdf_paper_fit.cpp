#include <QPageSize>
#include <QTest>

#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"
#include "shared/printing/pdf_paper_fit.h"
#include "support/paper_documents.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::documents;
using namespace tessaro::test;

class TestPdfPaperFit : public QObject
{
    Q_OBJECT

private slots:
    void pagesAreCounted();
    void everyPageLiesWholeOnThePaper_data();
    void everyPageLiesWholeOnThePaper();
    void aDocumentOnItsOwnPaperIsLeftAlone();
    void aWidePageGetsTheSheetTurned();
    void aFittedDocumentFitsAgain();
};

void TestPdfPaperFit::pagesAreCounted()
{
    QCOMPARE(pdfPageCount(slipPdf()).value_or(-1), 1);
    QCOMPARE(pdfPageCount(reportPdf()).value_or(-1), 3);
    QVERIFY(!pdfPageCount(QByteArray("%PDF-1.4 no more")));
    QVERIFY(!pdfPageCount(QByteArray()));
    QVERIFY(!pdfFittedToPaper(QByteArray("garbage"), paperPoints(QPageSize::A4)));
}

void TestPdfPaperFit::everyPageLiesWholeOnThePaper_data()
{
    addPaperRows();
}

// The slip is taller than A5 and Letter, the report taller than Letter: laid on the
// paper, every page is the paper and holds all its text inside it, still as text.
void TestPdfPaperFit::everyPageLiesWholeOnThePaper()
{
    QFETCH(bool, slip);
    QFETCH(int, paper);
    const QSizeF sheet = paperPoints(QPageSize::PageSizeId(paper));
    const std::optional<QByteArray> fitted = pdfFittedToPaper(slip ? slipPdf() : reportPdf(), sheet);
    QVERIFY(fitted);
    QCOMPARE(pdfPageCount(*fitted).value_or(-1), slip ? 1 : 3);
    const QString faults = faultsOnPaper(*fitted, slip, QPageSize::PageSizeId(paper));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestPdfPaperFit::aDocumentOnItsOwnPaperIsLeftAlone()
{
    const QByteArray report = reportPdf();
    QCOMPARE(pdfFittedToPaper(report, paperPoints(QPageSize::A4)).value(), report);
}

// A page wider than tall goes on the sheet turned, not shrunk onto it upright.
void TestPdfPaperFit::aWidePageGetsTheSheetTurned()
{
    Document document;
    document.add(Page{PageFormat{QSizeF(841.89, 595.28)}, Edges::all(20), text(QStringLiteral("Wide ledger"))});
    const std::optional<QByteArray> fitted = pdfFittedToPaper(renderPdf(document).bytes, paperPoints(QPageSize::A5));
    QVERIFY(fitted);
    const PdfReader pdf(*fitted);
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(595, 420));
    QVERIFY(textsOutsideThePage(pdf, 0, {QStringLiteral("Wide ledger")}).isEmpty());
}

// A document already laid on one paper is laid on another: its file's newest pages count.
void TestPdfPaperFit::aFittedDocumentFitsAgain()
{
    const std::optional<QByteArray> onA5 = pdfFittedToPaper(slipPdf(), paperPoints(QPageSize::A5));
    QVERIFY(onA5);
    const std::optional<QByteArray> onLetter = pdfFittedToPaper(*onA5, paperPoints(QPageSize::Letter));
    QVERIFY(onLetter);
    const PdfReader pdf(*onLetter);
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(612, 792));
    const QString faults = textsOutsideThePage(pdf, 0, slipTexts());
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

TESSARO_TEST(TestPdfPaperFit)
#include "tst_pdf_paper_fit.moc"
