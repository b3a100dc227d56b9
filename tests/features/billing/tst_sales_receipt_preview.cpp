/*
 * Checks that the sales receipt preview dialog shows exactly the fields it is built with, and that
 * the opener's awaitable finishes only once the dialog closes. Both tests share one fixed set of
 * fields from `sampleFields()`.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "features/billing/sales_receipt_preview_opener.h"
#include "features/billing/sales_receipt_print_preview_dialog.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestSalesReceiptPreview : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFieldsItWasGiven();
    void openerWaitsUntilTheDialogCloses();
};

namespace {

// Amounts are expected in the text with two decimals ("Subtotal: 1000.00"), a zero bill discount
// as "Discount: 0.00", and no adjustment as "Adjustment: -".
SalesReceiptPreviewFields sampleFields()
{
    SalesReceiptPreviewFields fields;
    fields.invoiceId = 42;
    fields.invoiceNumber = QStringLiteral("INV-0042");
    fields.paymentMode = PosPaymentMode::online;
    PosReceiptLine line;
    line.name = QStringLiteral("Azee 500");
    line.qtyLabel = QStringLiteral("10");
    line.rate = 100;
    line.lineTotal = 1064;
    line.batchNumber = QStringLiteral("AZ-01");
    fields.items = {line};
    fields.subtotal = 1000;
    fields.tax = 114;
    fields.grandTotal = 1064;
    fields.businessType = QStringLiteral("distributor");
    fields.customerName = QStringLiteral("City Pharma");
    fields.billDiscount = 0;
    return fields;
}

} // namespace

void TestSalesReceiptPreview::showsTheFieldsItWasGiven()
{
    SalesReceiptPrintPreviewDialog dialog(sampleFields());
    // Two separate calls give equal values, so this checks that the dialog kept its fields
    // unchanged.
    QCOMPARE(dialog.fields(), sampleFields());
    const QString text = dialog.findChild<QPlainTextEdit *>("salesReceiptPreviewText")->toPlainText();
    for (const QString &expected :
         {"Invoice id: 42", "Invoice number: INV-0042", "Payment mode: online", "Business type: distributor",
          "Customer: City Pharma", "1. Azee 500", "Batch AZ-01", "Subtotal: 1000.00", "Tax: 114.00",
          "Grand total: 1064.00", "Discount: 0.00", "Adjustment: -"})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    auto *close = dialog.findChild<QPushButton *>("salesReceiptPreviewCloseButton");
    QCOMPARE(close->accessibleName(), "Close");
}

void TestSalesReceiptPreview::openerWaitsUntilTheDialogCloses()
{
    QWidget host;
    host.show();
    SalesReceiptPreviewOpener opener;
    bool closed = false;
    // The coroutine runs until `co_await` suspends it and only then returns. `closed` turns true
    // only after `open()` resumes it.
    auto waiting = [&]() -> QCoro::Task<void> {
        co_await opener.open(&host, sampleFields());
        closed = true;
    };
    waiting();
    SalesReceiptPrintPreviewDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = host.findChild<SalesReceiptPrintPreviewDialog *>();
        return dialog && dialog->isVisible();
    }));
    // The dialog is already visible, so `closed` still being false shows that `open()` has not
    // finished while the dialog is up.
    QVERIFY(!closed);
    QTest::mouseClick(dialog->findChild<QPushButton *>("salesReceiptPreviewCloseButton"), Qt::LeftButton);
    // Clicking Close lets `open()` complete; the wait gives the coroutine time to resume on the
    // event loop.
    QVERIFY(waitUntil([&] { return closed; }));
}

TESSARO_TEST(TestSalesReceiptPreview)
#include "tst_sales_receipt_preview.moc"
