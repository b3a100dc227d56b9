#pragma once

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "features/purchase_returns/return_fixtures.h"
#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_sidebar.h"
#include "shared/session/page_index.h"
#include "tst_shell_fixture.h"

// The whole client as a keyboard user meets it, page by page, for the tests that go
// through every page: a row in every table, and the shell at a counter PC's size.
namespace tessaro::test::shell {

// The page's own first focus, once it has settled: where a clerk who opened the page
// starts. The sidebar entry keeps it when the page takes none.
inline void settle()
{
    // No time passes here: only what is posted already (deferred deletes included) runs.
    QTest::qWait(0);
    QCoreApplication::processEvents();
}

// Every customer's ledger owes one invoice, so that a payment has one to settle.
inline void scriptOwedLedgers(FakeHttpServer &server)
{
    const QJsonObject ledger{{"summary", QJsonObject{{"totalSales", 1200}}},
                             {"timeline", QJsonArray{QJsonObject{{"id", 70},
                                                                 {"type", "invoice"},
                                                                 {"amount", 1200},
                                                                 {"date", "2026-12-14T09:00:00Z"},
                                                                 {"number", "INV-0070"},
                                                                 {"status", "unpaid"}}}}};
    for (int id : {11, 12, 13})
        server.setReply("GET", api(QStringLiteral("/customers/%1/ledger").arg(id)), dataReply(ledger));
}

// The pages' usual replies with a row in every table, and every customer's ledger,
// read when one is chosen.
inline void scriptWalkReplies(FakeHttpServer &server)
{
    scriptPageReplies(server);
    server.setReply("GET", api("/invoices"),
                    FakeReply::json(200, QJsonObject{{"data", QJsonArray{QJsonObject{
                                                                 {"id", 1},
                                                                 {"invoiceNumber", "INV-0001"},
                                                                 {"totalAmount", 169.89},
                                                                 {"paymentStatus", "paid"},
                                                                 {"createdAt", "2026-12-14T14:07:00"},
                                                                 {"customer", QJsonObject{{"name", "Ravi Kumar"}}}}}},
                                                     {"total", 1}}));
    server.setReply("GET", api("/purchase-returns"),
                    FakeReply::json(200, returns::listReply(returns::manyReturns(2), 2)));
    server.setReply("GET", api("/print/printers"),
                    dataReply(QJsonArray{QJsonObject{{"id", 1},
                                                     {"name", "Counter Thermal"},
                                                     {"role", "receipt"},
                                                     {"paperSize", "80mm"},
                                                     {"connectionType", "Network"},
                                                     {"address", "192.168.1.40"},
                                                     {"isDefault", true},
                                                     {"isActive", true}}}));
    for (const char *path : {"/outgoing", "/incoming"})
        server.setReply("GET", api(QStringLiteral("/purchases/b2b-orders") + QLatin1String(path)),
                        dataReply(QJsonArray{partnerRequest()}));
    server.setReply("GET", api("/online-orders"),
                    dataReply(QJsonArray{QJsonObject{
                        {"id", 5},
                        {"externalOrderId", "APP-5"},
                        {"customerName", "Customer 5"},
                        {"customerMobile", "9876543210"},
                        {"deliveryAddress", "12 MG Road, Pune"},
                        {"paymentStatus", "PAID"},
                        {"orderStatus", "PENDING"},
                        {"totalAmount", "125.50"},
                        {"createdAt", "2026-12-14T09:00:00Z"},
                        {"items", QJsonArray{QJsonObject{{"id", 50},
                                                         {"medicineName", "Paracetamol 500"},
                                                         {"quantity", 2},
                                                         {"price", "12.50"},
                                                         {"lineTotal", 25}}}}}}));
    server.setReply("GET", api("/medicines/1/batches"),
                    dataReply(QJsonArray{QJsonObject{{"id", 11},
                                                     {"batchNumber", "DL-1"},
                                                     {"expiryDate", "2027-06-30"},
                                                     {"mrp", 42.5},
                                                     {"availableQty", 40},
                                                     {"supplierId", 31},
                                                     {"isExpired", false},
                                                     {"isExpiringSoon", false}}}));
    server.setReply("GET", api("/medicines/expiry-dashboard"), dataReply(QJsonObject()));
    server.setReply(
        "GET", api("/reports/sales"),
        dataReply(QJsonObject{
            {"summary", QJsonObject{{"total_revenue", 1250000}, {"retail_count", 4}}},
            {"grouped", QJsonArray{QJsonObject{{"period", "2026-12-13"}, {"revenue", 400}},
                                   QJsonObject{{"period", "2026-12-14"}, {"revenue", 900}}}},
            {"paymentModes", QJsonArray{QJsonObject{{"payment_mode", "cash"}, {"total", 900}}}},
            {"invoices", QJsonArray{QJsonObject{{"invoice_number", "INV-1"}, {"gross_total", 169.89}}}}}));
    for (const char *path : {"/reports/gst", "/reports/stock", "/reports/top-medicines"})
        server.setReply("GET", api(QLatin1String(path)), dataReply(QJsonObject()));
    for (int id : {11, 12, 13}) {
        server.setReply("GET", api(QStringLiteral("/customers/%1/ledger").arg(id)),
                        dataReply(QJsonObject{{"summary", QJsonObject{{"totalSales", 100.0 * id}}},
                                              {"timeline", QJsonArray()}}));
    }
    server.setReply("GET", api("/doctors/commissions"), dataReply(commissionReport(40)));
    server.setReply("GET", api("/suppliers/31/payments"), dataReply(QJsonArray()));
}

// Presses the button named `name` in `window` as a keyboard user does: Enter on it.
inline bool pressByKeys(QWidget *window, const QString &name)
{
    QAbstractButton *button = nullptr;
    for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>(name)) {
        if (candidate->isVisible())
            button = candidate;
    }
    if (!button || !button->isEnabled())
        return false;
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    return true;
}

// The views a page shows behind its tabs and segments: the buttons of an exclusive
// choice, and the checkable entries of a page's own menu.
inline QStringList viewButtons(QWidget *page)
{
    QStringList names;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isCheckable() || button->isChecked()
            || button->objectName().isEmpty() || !qobject_cast<QPushButton *>(button))
            continue;
        names.append(button->objectName());
    }
    names.removeDuplicates();
    return names;
}

// The shell at the size of a counter PC's screen, with the keys in its window, and a
// page opened as a keyboard user does: Enter on its sidebar entry.
struct CounterShellParts : ShellParts
{
    explicit CounterShellParts(const QString &role = QStringLiteral("tenant_admin"))
        : ShellParts(QStringLiteral("both"), role)
    {}

    ShellParts &fixture = *this;
    std::unique_ptr<ShellScreen> shell;

    // Answers a test gives on top of the pages' usual ones.
    std::function<void(FakeHttpServer &)> moreReplies;

    bool openPage(int index)
    {
        scriptWalkReplies(fixture.server);
        if (moreReplies)
            moreReplies(fixture.server);
        shell = fixture.openShell();
        shell->resize(1366, 768);
        shell->activateWindow();
        if (!QTest::qWaitForWindowActive(shell.get()))
            return false;
        ShellNavEntry *entry = shell->sidebar()->entry(index);
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_Return);
        if (shell->state().frame().selectedIndex != index
            || !waitUntilRepliesSettled(fixture.server, fixture.container()))
            return false;
        settle();
        return true;
    }

    QString pageName() const { return shell->currentPage()->objectName(); }

    enum class ViewShown { yes, askedInstead, unsettled };

    // The page's view (tab, segment) behind the button named `view`, chosen by keys. A
    // button that asks something (the date chip's picker) is no view: its dialog is
    // closed again.
    ViewShown showView(const QString &view)
    {
        if (!pressByKeys(shell->currentPage(), view))
            return ViewShown::askedInstead;
        if (!waitUntilRepliesSettled(fixture.server, fixture.container()))
            return ViewShown::unsettled;
        settle();
        if (QWidget *asked = QApplication::activeModalWidget()) {
            asked->close();
            settle();
            return ViewShown::askedInstead;
        }
        return ViewShown::yes;
    }

    // The dialog named `dialog`, opened on page `page` by pressing the buttons named
    // `presses` by keys, with the keys in it; none when it does not open so.
    QPointer<QDialog> openDialog(int page, const QStringList &presses, const QString &dialog)
    {
        if (!openPage(page))
            return nullptr;
        for (const QString &name : presses) {
            if (!waitUntilRepliesSettled(fixture.server, fixture.container()))
                return nullptr;
            settle();
            if (!pressByKeys(shell.get(), name)) {
                qWarning("no button %s to press", qPrintable(name));
                return nullptr;
            }
        }
        QPointer<QDialog> opened = waitForDialog(shell.get(), dialog);
        if (!opened || !QTest::qWaitForWindowActive(opened))
            return nullptr;
        settle();
        return opened;
    }
};
using CounterShell = Served<CounterShellParts>;

// A dialog a page opens, and the buttons pressed by keys on the page to open it.
struct DialogByKeys
{
    const char *name;
    int page;
    QStringList presses;
    QString dialog;
};

inline QList<DialogByKeys> dialogsOpenedByKeys();

// The columns "page", "presses" and "dialog" of a test's data, a row a dialog.
inline void addDialogRows()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("dialog");
    for (const DialogByKeys &row : dialogsOpenedByKeys())
        QTest::newRow(row.name) << row.page << row.presses << row.dialog;
}

inline QList<DialogByKeys> dialogsOpenedByKeys()
{
    return {
        {"Add Customer", shellpage::customers, {"addCustomerButton"}, "addCustomerDialog"},
        {"Record Payment, nothing pending", shellpage::customers, {"recordPaymentButton"}, "recordPaymentDialog"},
        {"Update Credit Limit", shellpage::customers, {"updateCreditLimitButton"}, "creditLimitDialog"},
        {"Register Doctor", shellpage::customers, {"doctorsTab", "registerDoctorButton"}, "registerDoctorDialog"},
        {"Filter Dates", shellpage::customers, {"doctorsTab", "filterDatesButton"}, "dateRangeDialog"},
        {"Add Supplier", shellpage::customers, {"suppliersTab", "addSupplierButton"}, "supplierFormDialog"},
        {"Create Purchase Request", shellpage::b2bOrders, {"newRequestButton"}, "createRequestDialog"},
        {"Returns date range", shellpage::purchaseReturns, {"dateRangeButton"}, "dateRangeDialog"},
        {"Counter's Add Doctor", shellpage::billing, {"posAddDoctorButton"}, "registerDoctorDialog"},
        {"Stock print preview", shellpage::medicineStock, {"stockPrintPreviewButton"}, "stockListPreviewDialog"},
    };
}

} // namespace tessaro::test::shell
