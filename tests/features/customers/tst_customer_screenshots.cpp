/*
 * Saves PNG pictures of the customer screen's four tabs, of the customer, doctor and supplier
 * forms, the result dialog, the customer console within and over its credit limit, the payment
 * dialog and a receipt. Each slot skips unless the directory variable is set. It then fills the
 * parties fixture with sample customers, doctors, commissions, suppliers, payments and ledgers,
 * shows each widget and writes its grab through save. No picture is compared with anything: the
 * only checks are the waits for loaded data and the file writes.
 */
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "features/customers/add_customer_dialog.h"
#include "features/customer_console/credit_limit_dialog.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customer_console/record_payment_dialog.h"
#include "features/customers/customer_screen.h"
#include "features/parties/party_dialogs.h"
#include "features/doctors/register_doctor_dialog.h"
#include "features/suppliers/supplier_form_dialog.h"
#include "features/suppliers/supplier_settlement_dialog.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "features/parties/parties_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

// Pictures of the Customers page for review, taken on a real display: set
// TESSARO_SCREENSHOT_DIR and run under X (QT_QPA_PLATFORM=xcb). Skipped otherwise.
class TestCustomerScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void pages();
    void console();

private:
    // Waits 300 ms so that pending layout and replies can paint, then writes the grab as name.png
    // into the directory the variable names. A QVERIFY inside this helper returns only from the
    // helper, so a failed save marks the test failed but the slot carries on.
    static void save(QWidget *widget, const QString &name)
    {
        QTest::qWait(300);
        QVERIFY(widget->grab().save(
            QDir(qEnvironmentVariable("TESSARO_SCREENSHOT_DIR")).filePath(name + ".png")));
    }
};

void TestCustomerScreenshots::pages()
{
    // Each slot checks the variable itself, so a run without it reports both slots as skipped.
    if (qEnvironmentVariableIsEmpty("TESSARO_SCREENSHOT_DIR"))
        QSKIP("TESSARO_SCREENSHOT_DIR is not set");
    PartiesFixture f;
    f.customers = {customer(1, "Ravi Kumar", "retail", 0), customer(2, "Asha Traders", "wholesale", 1500),
                   customer(3, "Meena Iyer", "retail", 250.5), customer(4, "City Medicals", "wholesale", 0)};
    // The second customer is replaced by a copy with a shop and a phone, so the distributor tab
    // shows those details.
    QJsonObject withShop = customer(2, "Asha Traders", "wholesale", 1500);
    withShop.insert("shopName", "Asha Medicals");
    withShop.insert("phone", "9845012345");
    f.customers[1] = withShop;
    f.serveLedgers({1, 2, 3, 4});
    f.doctors = {doctor(4, "Dr Rao", 5), doctor(5, "Dr Iyer", 2.5)};
    // A commissions summary and two records, one settled and one not, fill the doctors tab.
    f.server.setReply("GET", commissionsPath,
                      data(QJsonObject{{"summary", QJsonObject{{"totalSales", 12500},
                                                               {"outstandingCommissions", 437.5},
                                                               {"settledCommissions", 187.5},
                                                               {"recordCount", 3}}},
                                       {"records", QJsonArray{QJsonObject{{"invoiceNumber", "INV-1041"},
                                                                          {"date", "2025-03-05T09:00:00Z"},
                                                                          {"totalAmount", 5000},
                                                                          {"doctorName", "Dr Rao"},
                                                                          {"hospitalName", "City Care"},
                                                                          {"commissionRate", 5},
                                                                          {"commissionAmount", 250},
                                                                          {"commissionSettled", false}},
                                                              QJsonObject{{"invoiceNumber", "INV-1042"},
                                                                          {"date", "2025-03-05T11:30:00Z"},
                                                                          {"totalAmount", 3750},
                                                                          {"doctorName", "Dr Rao"},
                                                                          {"commissionRate", 5},
                                                                          {"commissionAmount", 187.5},
                                                                          {"commissionSettled", true}}}}}));
    // A supplier with every contact detail, listed first, beside a plain one.
    QJsonObject medline = supplier(6, "Medline Distributors", 12500);
    medline.insert("contactPerson", "Ravi");
    medline.insert("phone", "9845098450");
    medline.insert("gstNumber", "29ABCDE1234F1Z5");
    medline.insert("address", "14 Industrial Area, Bengaluru");
    f.suppliers = {medline, supplier(7, "Acme Pharma", 0)};
    // Two payments for supplier 6, the second with only an amount and a time, fill that supplier's
    // payment history, which the wait further down expects to see.
    f.server.setReply(
        "GET", supplierPaymentsPath(6),
        data(QJsonArray{QJsonObject{{"id", 1},
                                    {"amount", 5000},
                                    {"paymentMode", "cash"},
                                    {"notes", "Manual dues settlement payment"},
                                    {"createdAt", "2024-03-05T14:07:00Z"}},
                        QJsonObject{{"id", 2}, {"amount", 750}, {"createdAt", "2024-02-01T10:00:00Z"}}}));

    CustomerScreen page(f.container());
    page.resize(1280, 760);
    page.show();
    QVERIFY(waitUntil([&] { return f.consoleState().fields().selectedLedger().has_value(); }));
    page.findChild<QWidget *>("customerTile");
    // Selects the first retail customer before the retail picture; the 300 ms wait in save lets
    // the change show.
    f.listState().selectCustomer(1);
    save(&page, "customers-retail");
    // Tabs are chosen by index here: 1 for distributors, 2 for doctors and 3 for suppliers, as the
    // picture names and the waits that follow show.
    page.selectTab(1);
    save(&page, "customers-distributor");
    page.selectTab(2);
    QVERIFY(waitUntil([&] { return f.doctorsState().fields().selectedCommissions().has_value(); }));
    save(&page, "customers-doctors");
    page.selectTab(3);
    QVERIFY(waitUntil([&] { return !f.suppliersState().fields().selectedSupplierPayments().isEmpty(); }));
    save(&page, "customers-suppliers");

    // The distributor form is pictured after a submit with a short email filled in.
    AddCustomerDialog form("wholesale", std::nullopt, &page);
    form.show();
    form.findChild<QLineEdit *>("customerEmailInput")->setText("asha@b");
    form.submit();
    save(&form, "form-distributor");
    form.close();

    PartyResultDialog result("Customer \"Asha Traders\" created successfully.", false, &page);
    result.show();
    save(&result, "result-dialog");
    result.close();

    RegisterDoctorDialog doctorForm(DoctorFormMode::Edit,
                                    DoctorModel{4, "Dr Rao", {}, {"City Care"}, {}, 10, "Dr Rao"}, &page);
    doctorForm.show();
    save(&doctorForm, "form-doctor");
    doctorForm.close();

    // The suppliers state is read from the container and handed to both supplier dialogs, which
    // start from the selected supplier.
    auto suppliers = f.container().readShared(suppliersStateProvider);
    SupplierFormDialog supplierForm(suppliers, f.suppliersState().fields().selectedSupplier(), &page);
    supplierForm.show();
    save(&supplierForm, "form-supplier");
    supplierForm.close();
    // This dereference relies on a supplier being selected, as the wait on its payments above
    // implies.
    SupplierSettlementDialog settlement(suppliers, *f.suppliersState().fields().selectedSupplier(), &page);
    settlement.show();
    save(&settlement, "form-settlement");
    settlement.close();
}

// The customer console of a distributor within and over its limit, the payment dialog
// and a payment's receipt.
void TestCustomerScreenshots::console()
{
    if (qEnvironmentVariableIsEmpty("TESSARO_SCREENSHOT_DIR"))
        QSKIP("TESSARO_SCREENSHOT_DIR is not set");
    PartiesFixture f;
    // One distributor with every detail filled in and a credit limit of 50000.
    QJsonObject kiran = customer(2, "Kiran Rao", "wholesale", 200);
    kiran.insert("shopName", "Asha Medicals");
    kiran.insert("phone", "9845012345");
    kiran.insert("email", "asha@medicals.in");
    kiran.insert("gstNumber", "29ABCDE1234F1Z5");
    kiran.insert("drugLicenseNumber", "KA-B20-114");
    kiran.insert("address", "14 MG Road, Bengaluru 560001");
    kiran.insert("creditLimit", 50000);
    f.customers = {kiran};
    // Builds the fields every timeline entry shares; invoices and payments add their own fields
    // afterwards.
    auto entry = [](qint64 id, const QString &type, double amount, const QString &date) {
        return QJsonObject{{"id", id}, {"type", type}, {"amount", amount}, {"date", date}};
    };
    QJsonObject paid = entry(101, "invoice", 18250, "2025-02-03T05:30:00Z");
    paid.insert("number", "INV-0101");
    paid.insert("status", "paid");
    QJsonObject pending = entry(102, "invoice", 12500, "2025-03-05T08:37:00Z");
    pending.insert("number", "INV-0102");
    pending.insert("status", "pending");
    QJsonObject payment = entry(57, "payment", 18250, "2025-02-20T11:00:00Z");
    payment.insert("mode", "bank_transfer");
    payment.insert("referenceNo", "UTR88231");
    payment.insert("notes", "February settlement");
    // The entries are given out of date order.
    const QJsonArray timeline{pending, payment, paid, entry(103, "invoice", 9800, "2025-03-09T10:15:00Z")};
    // Available credit is the limit minus the outstanding amount: 50000 - 22500 = 27500 within the
    // limit, and 50000 - 62300 = -12300 over it.
    auto ledger = [&](double outstanding, double limit) {
        return QJsonObject{{"summary", QJsonObject{{"openingBalance", 200},
                                                   {"totalSales", 40550},
                                                   {"totalPaid", 18250},
                                                   {"outstandingBalance", outstanding},
                                                   {"creditLimit", limit},
                                                   {"availableCredit", limit - outstanding}}},
                           {"timeline", timeline}};
    };
    // Set before the screen is built, so the first ledger load gets the within-limit reply.
    f.server.setReply("GET", ledgerPath(2), data(ledger(22500, 50000)));
    CustomerScreen page(f.container());
    // Tab 1 lists distributors, where this wholesale customer appears.
    page.selectTab(1);
    page.resize(1360, 820);
    page.show();
    QVERIFY(waitUntil([&] { return f.consoleState().fields().selectedLedger().has_value(); }));
    save(&page, "console-within-limit");
    // Replacing the reply and calling loadLedger again makes the console show the over-limit
    // ledger; the wait checks that the new outstanding amount has arrived.
    f.server.setReply("GET", ledgerPath(2), data(ledger(62300, 50000)));
    f.consoleState().loadLedger(2);
    QVERIFY(waitUntil(
        [&] { return f.consoleState().fields().selectedLedger()->summary.outstandingBalance > 60000; }));
    save(&page, "console-over-limit");

    // The pending invoice and the later invoice are the entries offered to the payment dialog.
    LedgerTimelineItem first = LedgerTimelineItem::fromJson(pending);
    LedgerTimelineItem second =
        LedgerTimelineItem::fromJson(entry(103, "invoice", 9800, "2025-03-09T10:15:00Z"));
    RecordPaymentDialog paymentDialog({first, second}, &page);
    paymentDialog.show();
    save(&paymentDialog, "payment-dialog");
    paymentDialog.close();

    // The receipt is filled by hand with the payment entry's id, amount, mode, reference and notes
    // and the customer's details.
    PaymentReceiptDialog receipt(PaymentReceipt{57, 18250, "20-02-2025 16:30", "bank_transfer", "UTR88231",
                                                "February settlement", "Kiran Rao", "Asha Medicals",
                                                "9845012345"},
                                 &page);
    receipt.show();
    save(&receipt, "payment-receipt");
    receipt.close();
}

TESSARO_TEST(TestCustomerScreenshots)
#include "tst_customer_screenshots.moc"
