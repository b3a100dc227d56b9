/*
 * Saves PNG pictures of each tab of the Customers page and of the party dialogs, to be looked at
 * by eye rather than checked for values. The one slot fills a PartiesFixture with customers,
 * ledgers, doctors, a commission report and supplier payments. It opens a CustomerScreen over that
 * fixture and steps through tabs 1 to 3, waiting for each tab's data to reach the fixture's state
 * before taking a picture. It then opens each dialog in turn on top of the page. The save helper
 * lets events run briefly before grabbing, and fails the test if the file cannot be written.
 */
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "features/customer/add_customer_dialog.h"
#include "features/customer/customer_screen.h"
#include "features/customer/party_dialogs.h"
#include "features/customer/register_doctor_dialog.h"
#include "features/customer/supplier_dialogs.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "tst_customer_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

// Pictures of the Customers page for review, taken on a real display: set
// TESSARO_SCREENSHOT_DIR and run under X (QT_QPA_PLATFORM=xcb). Skipped otherwise.
class TestCustomerScreenshots : public QObject
{
    Q_OBJECT

private slots:
    // Kept as one slot because later steps read state that earlier ones loaded; the supplier
    // dialogs, for example, use the supplier selected on the suppliers tab.
    void pages();

private:
    // Grabs only the given widget, not the whole screen, and writes it as name plus .png into the
    // directory named by the environment variable.
    static void save(QWidget *widget, const QString &name)
    {
        // Processing events for 300 ms lets pending paints and queued replies land, so the picture
        // is not taken half drawn.
        QTest::qWait(300);
        // A failed write marks the test failed, but QVERIFY returns only from save, so the caller
        // carries on to the next picture.
        QVERIFY(widget->grab().save(
            QDir(qEnvironmentVariable("TESSARO_SCREENSHOT_DIR")).filePath(name + ".png")));
    }
};

void TestCustomerScreenshots::pages()
{
    // Ordinary runs have no picture directory, so they skip here instead of writing files or
    // failing.
    if (qEnvironmentVariableIsEmpty("TESSARO_SCREENSHOT_DIR"))
        QSKIP("TESSARO_SCREENSHOT_DIR is not set");
    PartiesFixture f;
    // The last argument varies between zero, whole and fractional values, so the list draws
    // several kinds of figure.
    f.customers = {customer(1, "Ravi Kumar", "retail", 0), customer(2, "Asha Traders", "wholesale", 1500),
                   customer(3, "Meena Iyer", "retail", 250.5), customer(4, "City Medicals", "wholesale", 0)};
    // Customer id 2 is rebuilt with a shop name and phone and put back at index 1, so its card
    // shows those optional lines.
    QJsonObject withShop = customer(2, "Asha Traders", "wholesale", 1500);
    withShop.insert("shopName", "Asha Medicals");
    withShop.insert("phone", "9845012345");
    f.customers[1] = withShop;
    // Ledgers are served for all four ids, so any customer that gets selected finds a reply.
    f.serveLedgers({1, 2, 3, 4});
    f.doctors = {doctor(4, "Dr Rao", 5), doctor(5, "Dr Iyer", 2.5)};
    // One unsettled record and one settled record, the second with no hospital name, so the
    // doctors tab draws both states and a missing hospital.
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
    // The first supplier carries every optional field, so the detail view and the edit form open
    // filled; the second has a zero balance.
    QJsonObject medline = supplier(6, "Medline Distributors", 12500);
    medline.insert("contactPerson", "Ravi");
    medline.insert("phone", "9845098450");
    medline.insert("gstNumber", "29ABCDE1234F1Z5");
    medline.insert("address", "14 Industrial Area, Bengaluru");
    f.suppliers = {medline, supplier(7, "Acme Pharma", 0)};
    // Payments are served only for supplier 6, so the wait on the suppliers tab passes only if
    // that supplier is the selected one. The second payment has no mode or notes.
    f.server.setReply(
        "GET", supplierPaymentsPath(6),
        data(QJsonArray{QJsonObject{{"id", 1},
                                    {"amount", 5000},
                                    {"paymentMode", "cash"},
                                    {"notes", "Manual dues settlement payment"},
                                    {"createdAt", "2024-03-05T14:07:00Z"}},
                        QJsonObject{{"id", 2}, {"amount", 750}, {"createdAt", "2024-02-01T10:00:00Z"}}}));

    // Fixes the size of every page picture.
    CustomerScreen page(f.container());
    page.resize(1280, 760);
    page.show();
    // Waits until a ledger is in state, so the first picture does not catch the page while it is
    // still loading.
    QVERIFY(waitUntil([&] { return f.state().selectedLedger().has_value(); }));
    page.findChild<QWidget *>("customerTile");
    f.notifier().selectCustomer(1);
    save(&page, "customers-retail");
    page.selectTab(1);
    save(&page, "customers-distributor");
    page.selectTab(2);
    // The doctors picture is taken only after the commission reply has reached state.
    QVERIFY(waitUntil([&] { return f.state().selectedCommissions().has_value(); }));
    save(&page, "customers-doctors");
    page.selectTab(3);
    QVERIFY(waitUntil([&] { return !f.state().selectedSupplierPayments().isEmpty(); }));
    save(&page, "customers-suppliers");

    // A new wholesale form with no existing customer. It is submitted with an incomplete email, so
    // the picture shows the form after a submit attempt rather than blank.
    AddCustomerDialog form("wholesale", std::nullopt, &page);
    form.show();
    form.findChild<QLineEdit *>("customerEmailInput")->setText("asha@b");
    form.submit();
    save(&form, "form-distributor");
    form.close();

    // Built directly with a success message; no request stands behind it.
    PartyResultDialog result("Customer \"Asha Traders\" created successfully.", false, &page);
    result.show();
    save(&result, "result-dialog");
    result.close();

    // Edit mode with an existing doctor, so the form opens filled.
    RegisterDoctorDialog doctorForm(DoctorFormMode::Edit,
                                    DoctorModel{4, "Dr Rao", {}, {"City Care"}, {}, 10, "Dr Rao"}, &page);
    doctorForm.show();
    save(&doctorForm, "form-doctor");
    doctorForm.close();

    // The supplier dialogs take the same shared notifier the page uses, so they work on the
    // supplier the page has selected.
    auto notifier = f.container().readShared(customerStateProvider);
    SupplierFormDialog supplierForm(notifier, f.state().selectedSupplier(), &page);
    supplierForm.show();
    save(&supplierForm, "form-supplier");
    supplierForm.close();
    // Dereferencing selectedSupplier requires a selected supplier; the earlier wait on that
    // supplier's payments ensures one exists.
    SupplierSettlementDialog settlement(notifier, *f.state().selectedSupplier(), &page);
    settlement.show();
    save(&settlement, "form-settlement");
    settlement.close();
}

TESSARO_TEST(TestCustomerScreenshots)
#include "tst_customer_screenshots.moc"
