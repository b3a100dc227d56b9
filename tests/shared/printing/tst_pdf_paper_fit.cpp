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
    void aPageWhoseLinesAreUnknownIsShrunkWhole();
    void aLongPageBreaksBetweenLines_data();
    void aLongPageBreaksBetweenLines();
    void aRollsUnusedPaperTakesNoSheet();
};

void TestPdfPaperFit::pagesAreCounted()
{
    QCOMPARE(pdfPageCount(slipPdf()).value_or(-1), 1);
    QCOMPARE(pdfPageCount(reportPdf()).value_or(-1), 3);
    QVERIFY(!pdfPageCount(QByteArray("%PDF-1.4 no more")));
    QVERIFY(!pdfPageCount(QByteArray()));
    QVERIFY(!pdfFittedToPaper(QByteArray("garbage"), paperPoints(QPageSize::A4), textLinesOf("garbage")));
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
    const QByteArray pdf = slip ? slipPdf() : reportPdf();
    const std::optional<QByteArray> fitted = pdfFittedToPaper(pdf, sheet, textLinesOf(pdf));
    QVERIFY(fitted);
    QCOMPARE(pdfPageCount(*fitted).value_or(-1), slip ? slipSheets(QPageSize::PageSizeId(paper)) : 3);
    const QString faults = faultsOnPaper(*fitted, slip, QPageSize::PageSizeId(paper));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestPdfPaperFit::aDocumentOnItsOwnPaperIsLeftAlone()
{
    const QByteArray report = reportPdf();
    QCOMPARE(pdfFittedToPaper(report, paperPoints(QPageSize::A4), textLinesOf(report)).value(), report);
}

// A page wider than tall goes on the sheet turned, not shrunk onto it upright.
void TestPdfPaperFit::aWidePageGetsTheSheetTurned()
{
    Document document;
    document.add(Page{PageFormat{QSizeF(841.89, 595.28)}, Edges::all(20), text(QStringLiteral("Wide ledger"))});
    const QByteArray wide = renderPdf(document).bytes;
    const std::optional<QByteArray> fitted =
        pdfFittedToPaper(wide, paperPoints(QPageSize::A5), textLinesOf(wide));
    QVERIFY(fitted);
    const PdfReader pdf(*fitted);
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(595, 420));
    QVERIFY(textsOutsideThePage(pdf, 0, {QStringLiteral("Wide ledger")}).isEmpty());
}

// A document already laid on one paper is laid on another: its file's newest pages count.
void TestPdfPaperFit::aFittedDocumentFitsAgain()
{
    const std::optional<QByteArray> onA5 =
        pdfFittedToPaper(slipPdf(), paperPoints(QPageSize::A5), textLinesOf(slipPdf()));
    QVERIFY(onA5);
    const std::optional<QByteArray> onLetter =
        pdfFittedToPaper(*onA5, paperPoints(QPageSize::Letter), textLinesOf(*onA5));
    QVERIFY(onLetter);
    const PdfReader pdf(*onLetter);
    QCOMPARE(pdf.pageCount(), slipSheets(QPageSize::A5));
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(612, 792));
    const QString faults = textsShownWholeOnce(*onLetter, slipPdf(), slipTexts(), 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

// Where a page may be cut is not known (no renderer to read its lines): the long slip is
// shrunk whole onto A5 rather than cut through a line.
void TestPdfPaperFit::aPageWhoseLinesAreUnknownIsShrunkWhole()
{
    QList<int> sheets;
    const std::optional<QByteArray> fitted = pdfFittedToPaper(
        slipPdf(), paperPoints(QPageSize::A5), [] { return std::optional<QList<QList<QRectF>>>(); }, &sheets);
    QVERIFY(fitted);
    QCOMPARE(sheets, QList<int>{1});
    const PdfReader pdf(*fitted);
    QCOMPARE(pdf.pageCount(), 1);
    const QString faults = textsOutsideThePage(pdf, 0, slipTexts());
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestPdfPaperFit::aLongPageBreaksBetweenLines_data()
{
    QTest::addColumn<int>("paper");
    QTest::newRow("A5") << int(QPageSize::A5);
    QTest::newRow("A4") << int(QPageSize::A4);
}

// A roll page of close lines, far taller than the sheet: wherever a sheet would end, a
// line is there, so each sheet must end above it and leave it whole to the next one.
void TestPdfPaperFit::aLongPageBreaksBetweenLines()
{
    QFETCH(int, paper);
    QStringList lines;
    QList<Node> rows;
    for (int i = 1; i <= 150; ++i) {
        lines.append(QStringLiteral("Line ") + QString::number(i).rightJustified(3, QLatin1Char('0'))
                     + QStringLiteral(" of the roll"));
        rows.append(text(lines.last(), TextStyle{}.sized(9)));
    }
    Document document;
    document.add(Page{PageFormat::roll80(), Edges::all(8), column(rows), true});
    const QByteArray pdf = renderPdf(document).bytes;
    const std::optional<QByteArray> fitted =
        pdfFittedToPaper(pdf, paperPoints(QPageSize::PageSizeId(paper)), textLinesOf(pdf));
    QVERIFY(fitted);
    QVERIFY(PdfReader(*fitted).pageCount() > 1);
    const QString faults = textsShownWholeOnce(*fitted, pdf, lines, 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

// A 320 mm roll page that holds two lines goes on one A5 sheet at its own size: its blank
// length would otherwise come out as a blank sheet.
void TestPdfPaperFit::aRollsUnusedPaperTakesNoSheet()
{
    const QStringList lines{QStringLiteral("Token 17"), QStringLiteral("Counter 2")};
    Document document;
    document.add(Page{PageFormat::roll80(), Edges::all(8), column({text(lines.at(0)), text(lines.at(1))})});
    const QByteArray pdf = renderPdf(document).bytes;
    const std::optional<QByteArray> fitted =
        pdfFittedToPaper(pdf, paperPoints(QPageSize::A5), textLinesOf(pdf));
    QVERIFY(fitted);
    QCOMPARE(PdfReader(*fitted).pageCount(), 1);
    const QString faults = textsShownWholeOnce(*fitted, pdf, lines, 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

TESSARO_TEST(TestPdfPaperFit)
#include "tst_pdf_paper_fit.moc"
