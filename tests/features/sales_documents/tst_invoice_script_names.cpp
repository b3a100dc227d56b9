#include <QTest>

#include "base/app_error.h"
#include "features/sales_documents/wholesale_invoice.h"
#include "sales_document_fixtures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

WholesaleInvoice invoiceFor(const QString &customer, const QString &medicine)
{
    WholesaleInvoice invoice;
    invoice.companyName = QStringLiteral("Halcyra Distributors");
    invoice.customerName = customer;
    invoice.invoiceNumber = QStringLiteral("WS-0108");
    invoice.dateText = QStringLiteral("14-12-2026");
    invoice.timeText = QStringLiteral("18:05");
    invoice.paymentMode = QStringLiteral("cash");
    invoice.items = bulkLines(1, true);
    invoice.items[0].name = medicine;
    invoice.subtotal = 100;
    invoice.tax = 12;
    invoice.grandTotal = 112;
    return invoice;
}

} // namespace

// Counter staff write customer and medicine names in the scripts of India; the tax
// invoice prints them with the faces the program brings, or refuses to print.
class TestInvoiceScriptNames : public QObject
{
    Q_OBJECT

private slots:
    void devanagariAndTamilNamesSurvive()
    {
        // Names without conjuncts or ligatures: a glyph standing for several letters is
        // printed, but a PDF made by Qt maps it to no letter, so it cannot be read back.
        const QString customer = QStringLiteral("सुनीता देवी");
        const QString medicine = QStringLiteral("ராஜா பாலா");
        const PdfReader pdf(buildWholesaleInvoicePdf(invoiceFor(customer, medicine)));
        const QString text = pdf.allText();
        QVERIFY2(text.contains(customer), qPrintable(text));
        QVERIFY2(text.contains(medicine), qPrintable(text));
        const QStringList fonts = pdf.embeddedFonts();
        QVERIFY2(fonts.join(QLatin1Char(',')).contains(QStringLiteral("NotoSansDevanagariUI")),
                 qPrintable(fonts.join(QLatin1Char(','))));
        QVERIFY2(fonts.join(QLatin1Char(',')).contains(QStringLiteral("NotoSansTamilUI")),
                 qPrintable(fonts.join(QLatin1Char(','))));
    }

    void aNameNoFontDrawsIsRefused()
    {
        try {
            buildWholesaleInvoicePdf(invoiceFor(QStringLiteral("Wang 王药房"), QStringLiteral("Dolo 650")));
            QFAIL("an invoice with a gap for the name was returned");
        } catch (const AppError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("王药房")), qPrintable(error.message()));
        }
    }
};

TESSARO_TEST(TestInvoiceScriptNames)
#include "tst_invoice_script_names.moc"
