#include <QTest>

#include "base/app_error.h"
#include "features/sales_documents/retail_slip.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/thermal_receipt.h"
#include "features/sales_documents/wholesale_invoice.h"
#include "sales_document_fixtures.h"
#include "shared/documents/document_painter.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

// A medicine name long enough that its one table row is taller than an A4 page.
QList<PosReceiptLine> lineTallerThanAPage()
{
    QList<PosReceiptLine> lines = bulkLines(2);
    lines[1].name = QStringLiteral("Syrup ").repeated(2500) + QStringLiteral("last-word");
    return lines;
}

} // namespace

// A document that cannot hold its content must fail where the user sees it, never
// come back as a cut bill that looks complete.
class TestDocumentOverflow : public QObject
{
    Q_OBJECT

private slots:
    void retailSlipWithARowTallerThanAPageIsRefused();
    void wholesaleInvoiceWithARowTallerThanAPageIsRefused();
    void pageThatCannotHoldItsContentIsRefused();
    void documentsThatFitAreReturned();
};

void TestDocumentOverflow::retailSlipWithARowTallerThanAPageIsRefused()
{
    RetailSlip slip;
    slip.invoiceNumber = QStringLiteral("INV-0042");
    slip.items = lineTallerThanAPage();
    QVERIFY_THROWS_EXCEPTION(AppError, buildRetailSlipPdf(slip));
}

void TestDocumentOverflow::wholesaleInvoiceWithARowTallerThanAPageIsRefused()
{
    WholesaleInvoice invoice;
    invoice.invoiceNumber = QStringLiteral("WS-0107");
    invoice.items = lineTallerThanAPage();
    for (PosReceiptLine &line : invoice.items)
        line.qtyLabel = QStringLiteral("2");
    QVERIFY_THROWS_EXCEPTION(AppError, buildWholesaleInvoicePdf(invoice));
}

void TestDocumentOverflow::pageThatCannotHoldItsContentIsRefused()
{
    using namespace documents;
    Document document;
    document.add(
        Page{PageFormat::a4(), Edges::all(20), column({gap(900), text(QStringLiteral("TOTAL 56.00"))})});
    try {
        completePdf(renderPdf(document));
        QFAIL("a cut page came back as a document");
    } catch (const AppError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("page 1")), qPrintable(error.message()));
    }
    QVERIFY_THROWS_EXCEPTION(AppError, renderWithPageMarks([&](bool) { return document; }, QString()));
}

void TestDocumentOverflow::documentsThatFitAreReturned()
{
    RetailSlip slip;
    slip.invoiceNumber = QStringLiteral("INV-0043");
    slip.items = bulkLines(60);
    const PdfReader retail(buildRetailSlipPdf(slip));
    QVERIFY(retail.pageCount() > 1);
    QVERIFY(flatText(retail).contains(bulkName(60)));

    // A roll grows with the bill: a long receipt is never cut and never refused.
    ThermalReceipt receipt;
    receipt.invoiceNumber = QStringLiteral("INV-0044");
    receipt.items = bulkLines(150);
    const PdfReader roll(buildThermalReceiptPdf(receipt));
    QCOMPARE(roll.pageCount(), 1);
    QVERIFY(flatText(roll).contains(bulkName(150)));
}

TESSARO_TEST(TestDocumentOverflow)
#include "tst_document_overflow.moc"
