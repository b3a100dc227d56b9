/*
 * Exercises the supplier screen at two levels: the free functions that filter suppliers, word a
 * payment, check the supplier form and the settlement amount and build their JSON bodies, and the
 * SupplierTab, SupplierFormDialog and SupplierSettlementDialog running against the fixture's fake
 * server. Widget tests build a SupplierFixture, set the suppliers and payments it serves, call
 * `open()`, then poll with waitUntil until the asynchronous load has filled the state before
 * reading widgets by object name. Dialog tests await `submit()` and then read the requests the
 * server recorded. The whole class runs with the process zone set to Asia/Kolkata, so the times
 * the tab shows are Indian local times.
 */
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <time.h>

#include "features/parties/party_form_field.h"
#include "features/suppliers/supplier_form_dialog.h"
#include "features/suppliers/supplier_settlement_dialog.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "features/suppliers/supplier_tab.h"
#include "features/suppliers/supplier_view.h"
#include "support/async.h"
#include "support/scoped_time_zone.h"
#include "support/sent_money_rows.h"
#include "support/pending_booking_answer.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"
#include "features/parties/parties_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// Builds a bare SupplierModel from the id, name and optional phone and contact person; every other
// field keeps its default, so tests that depend on the balance or GST number set it afterwards.
SupplierModel model(qint64 id, const QString &name, std::optional<QString> phone = {},
                    std::optional<QString> contact = {})
{
    SupplierModel supplier;
    supplier.id = id;
    supplier.name = name;
    supplier.phone = phone;
    supplier.contactPerson = contact;
    return supplier;
}

// Reduces suppliers to their names in list order, so a QCOMPARE against a QStringList checks both
// which suppliers passed the filter and the order they came back in.
QStringList names(const QList<SupplierModel> &suppliers)
{
    QStringList found;
    for (const SupplierModel &supplier : suppliers)
        found << supplier.name;
    return found;
}

// Adds the tab to the shared parties fixture; `tab` stays null until `open()`, and `detail()` and
// `detailText()` dereference it and the widgets they find without checks, so they need `open()`
// first and the named widgets present.
struct SupplierParts : PartiesParts
{
    std::unique_ptr<SupplierTab> tab;

    void open()
    {
        // Built on the fixture's container, the tab reads the same state the fixture serves; the
        // fixed size and `show()` give it a laid-out, visible window, which focus and mouse clicks
        // need.
        tab = std::make_unique<SupplierTab>(container());
        tab->resize(1200, 760);
        tab->show();
    }

    QWidget *detail() const
    {
        // The detail pane is a stack, and the object name of its current page tells which view is
        // showing; tests wait for "supplierDetail" before reading labels, since children are
        // searched on that page only.
        return tab->findChild<QStackedWidget *>("supplierDetailPane")->currentWidget();
    }
    // Reads a label on the current detail page by object name; a label that is missing there would
    // be a null dereference, so callers wait for the detail page first.
    QString detailText(const char *name) const { return detail()->findChild<QLabel *>(name)->text(); }
};
using SupplierFixture = Served<SupplierParts>;

} // namespace

// QtTest runs the private slots in declaration order, feeding each test the rows its `_data` slot
// adds; `initTestCase` sets the time zone before any of them and `cleanupTestCase` restores it
// after the last.
class TestSupplierTab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void search_data();
    void search();
    void paymentTexts();
    void dues_data();
    void dues();
    void hiddenSelectedSupplierStaysShown();
    void supplierForm_data();
    void supplierForm();
    void editSendsTheBalanceOnlyWhenChanged();
    void theBalanceIsSentAsTyped_data();
    void theBalanceIsSentAsTyped();
    void settlementAmount_data();
    void settlementAmount();
    void settlementOpensWithTheDues();
    void settlementRetryKeepsItsKey();
    void settlementOpensOnTheAmountAndEnterPays();
    void deleteTheSelected();
    void itemsReportOpensForTheSelectedSupplier();

private:
    // The process's own zone comes back at the end: later classes read local days too.
    std::optional<ScopedTimeZone> _india;
};

void TestSupplierTab::initTestCase()
{
    // Every test of this class sees Indian time: paymentTexts expects 14:07 UTC shown as 19:37,
    // which is the +5:30 offset of this zone.
    _india.emplace("Asia/Kolkata");
}

void TestSupplierTab::cleanupTestCase()
{
    // Resetting the optional destroys the ScopedTimeZone, which is what puts the process's own
    // zone back for later classes.
    _india.reset();
}

void TestSupplierTab::search_data()
{
    // Each row is a query and the supplier names expected, in list order. "98" finds Medline
    // (9845012345) and Zen (0809812345) by phone; "ACME" finds Acme Pharma by name and Zen by its
    // contact person, so matching ignores case; " pharma" still finds Acme Pharma, so the leading
    // blank is dropped; "29ABC" finds nobody even though Medline's GST number starts with it.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("phone digits") << "98" << QStringList{"Medline", "Zen"};
    QTest::newRow("name or contact person") << "ACME" << QStringList{"Acme Pharma", "Zen"};
    QTest::newRow("leading blank") << " pharma" << QStringList{"Acme Pharma"};
    QTest::newRow("gst is not searched") << "29ABC" << QStringList{};
}

void TestSupplierTab::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    QList<SupplierModel> suppliers{model(1, "Medline", QStringLiteral("9845012345")), model(2, "Acme Pharma"),
                                   model(3, "Zen", QStringLiteral("0809812345"), QStringLiteral("Acme"))};
    // Only Medline gets a GST number, and it begins with the "29ABC" query, so the last row would
    // list Medline if GST numbers were searched.
    suppliers[0].gstNumber = "29ABCDE";
    QCOMPARE(names(filterSuppliers(suppliers, query)), found);
}

void TestSupplierTab::paymentTexts()
{
    SupplierPaymentModel payment;
    payment.paymentMode = "cash";
    payment.createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    // A default payment in cash is titled as a settlement; the title is expected to follow
    // `notes`, as the last check shows.
    QCOMPARE(paymentTitle(payment), "Settlement Payment");
    // The subtitle upper-cases the mode and shows the local time as dd-MM-yyyy HH:mm: 14:07 UTC
    // plus 5:30 is 19:37 on the same day.
    QCOMPARE(paymentSubtitle(payment), "Mode: CASH · 05-03-2024 19:37");
    // With notes set to a null QString the title is expected to be empty, unlike the default
    // payment above.
    payment.notes = QString();
    QCOMPARE(paymentTitle(payment), "");
}

void TestSupplierTab::dues_data()
{
    // Rows show that only a positive balance counts as dues: a single paisa raises the badge, the
    // warning card and the settlement button, while zero and a negative balance get the settled
    // caption, no badge and no button. A negative amount is written with the minus sign before the
    // rupee sign, e.g. -250.5 becomes "-₹250.50".
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("warning");
    QTest::newRow("settled") << 0.0 << QString() << "₹0.00"
                             << "All supplier bills settled nicely" << false;
    QTest::newRow("a paisa") << 0.01 << "₹0.01"
                             << "₹0.01"
                             << "Pending payment settlement is active" << true;
    QTest::newRow("negative") << -250.5 << QString() << "-₹250.50"
                              << "All supplier bills settled nicely" << false;
}

void TestSupplierTab::dues()
{
    QFETCH(double, balance);
    QFETCH(QString, badge);
    QFETCH(QString, amount);
    QFETCH(QString, caption);
    QFETCH(bool, warning);
    SupplierFixture f;
    f.suppliers = {supplier(6, "Medline", balance)};
    // Serves payments for supplier 6; the wait below expects exactly one of them to reach the
    // selection.
    f.servePayments({6});
    f.open();
    // Waits for the selected supplier's payments before looking at the detail page, since its
    // payment title comes from them.
    QVERIFY(waitUntil([&] { return f.suppliersState().fields().selectedSupplierPayments().size() == 1; }));
    QVERIFY(waitUntil([&] { return f.detail()->objectName() == "supplierDetail"; }));
    // The badge is searched on the whole tab and may be absent; a null label counts as empty text,
    // which matches the rows that expect no badge.
    auto *badgeLabel = f.tab->findChild<QLabel *>("supplierDuesBadge");
    QCOMPARE(badgeLabel ? badgeLabel->text() : QString(), badge);
    QCOMPARE(f.detailText("supplierDuesAmount"), amount);
    QCOMPARE(f.detailText("supplierDuesCaption"), caption);
    // The dues card carries its state in a dynamic "warning" property rather than in its text, so
    // the test reads the property.
    QCOMPARE(f.detail()->findChild<QFrame *>("supplierDuesCard")->property("warning").toBool(), warning);
    // The settlement button exists only when the dues are a warning; its absence, not a disabled
    // state, is what the settled rows expect.
    QCOMPARE(f.detail()->findChild<QPushButton *>("recordSettlementButton") != nullptr, warning);
    QCOMPARE(f.detail()->findChild<QLabel *>("paymentTitle")->text(), "Settlement Payment");
}

// Loading selects the first supplier, Medline; filtering the list so Medline is hidden, and then
// so nothing matches, must keep Medline's details on the detail page.
void TestSupplierTab::hiddenSelectedSupplierStaysShown()
{
    SupplierFixture f;
    f.suppliers = {supplier(6, "Medline"), supplier(7, "Acme")};
    f.servePayments({6, 7});
    f.open();
    QVERIFY(waitUntil([&] { return f.suppliersState().fields().selectedSupplierId == 6; }));
    f.tab->findChild<QLineEdit *>("supplierSearch")->setText("acme");
    QVERIFY(waitUntil([&] { return f.detail()->objectName() == "supplierDetail"; }));
    QCOMPARE(f.detailText("supplierDetailName"), "Medline");
    f.tab->findChild<QLineEdit *>("supplierSearch")->setText("nobody");
    // No polling here: the empty-list widget is expected once pending events are processed after
    // the search text changes.
    QCoreApplication::processEvents();
    QVERIFY(f.tab->findChild<QWidget *>("noSuppliers"));
    QCOMPARE(f.detailText("supplierDetailName"), "Medline");
}

void TestSupplierTab::supplierForm_data()
{
    // Columns: which input gets the text, the text, the error expected under that input (empty
    // when accepted), and for accepted rows the JSON key and value the body must carry. Blank
    // contact and GST become null and an empty e-mail becomes null, while an e-mail of blanks is
    // refused; an empty balance is sent as 0.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("sent");
    QTest::newRow("name trimmed") << "name"
                                  << "  Medline  " << QString() << "name" << QJsonValue("Medline");
    QTest::newRow("name blanks") << "name"
                                 << "   "
                                 << "Enter supplier name" << QString() << QJsonValue();
    QTest::newRow("contact blanks → null")
        << "contact"
        << "   " << QString() << "contactPerson" << QJsonValue(QJsonValue::Null);
    QTest::newRow("gst blanks → null") << "gst"
                                       << "  " << QString() << "gstNumber" << QJsonValue(QJsonValue::Null);
    QTest::newRow("gst too short") << "gst"
                                   << "29ABC"
                                   << "GSTIN must be 15 characters (e.g. 29ABCDE1234F1ZW)" << QString()
                                   << QJsonValue();
    QTest::newRow("gst with a typing error")
        << "gst"
        << "29ABCDE1234F1Z5"
        << "The GSTIN's check character does not match: please check it for a typing error." << QString()
        << QJsonValue();
    QTest::newRow("gst well formed") << "gst"
                                     << "29ABCDE1234F1ZW" << QString() << "gstNumber"
                                     << QJsonValue("29ABCDE1234F1ZW");
    // A phone needs exactly ten digits; nine is refused.
    QTest::newRow("9 digits") << "phone"
                              << "984501234"
                              << "Must be 10 digits" << QString() << QJsonValue();
    QTest::newRow(".museum") << "email"
                             << "x@y.museum"
                             << "Invalid email format" << QString() << QJsonValue();
    QTest::newRow("leading blank e-mail") << "email"
                                          << " a@b.co"
                                          << "Invalid email format" << QString() << QJsonValue();
    QTest::newRow("e-mail blanks") << "email"
                                   << "  "
                                   << "Invalid email format" << QString() << QJsonValue();
    QTest::newRow("empty e-mail → null") << "email"
                                         << "" << QString() << "email" << QJsonValue(QJsonValue::Null);
    QTest::newRow("negative balance") << "balance"
                                      << "-250.5" << QString() << "outstandingBalance" << QJsonValue(-250.5);
    QTest::newRow("empty balance → 0") << "balance"
                                       << "" << QString() << "outstandingBalance" << QJsonValue(0.0);
    // A balance must be a plain decimal: exponent, hexadecimal and decimal-comma forms are
    // refused, with the typed text quoted in the message.
    QTest::newRow("12abc") << "balance"
                           << "12abc"
                           << R"(Outstanding balance must be a number: "12abc" is not one.)" << QString()
                           << QJsonValue();
    QTest::newRow("an exponent") << "balance"
                                 << "1E2"
                                 << R"(Outstanding balance must be a number: "1E2" is not one.)" << QString()
                                 << QJsonValue();
    QTest::newRow("hexadecimal") << "balance"
                                 << "0x10"
                                 << R"(Outstanding balance must be a number: "0x10" is not one.)" << QString()
                                 << QJsonValue();
    QTest::newRow("a decimal comma") << "balance"
                                     << "12,5"
                                     << R"(Outstanding balance must be a number: "12,5" is not one.)" << QString()
                                     << QJsonValue();
    // Money is rupees and paise, so a third decimal place is refused even though the text is a
    // number.
    QTest::newRow("below the paisa")
        << "balance"
        << "0.005" << R"(Outstanding balance must be in rupees and paise: "0.005" has more than two decimals.)"
        << QString() << QJsonValue();
}

// The name is preset so that, except when the name is the field under test, only the field under
// test can fail the check; the pointer chain picks that field's input, falling back to the balance
// for "balance".
void TestSupplierTab::supplierForm()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, key);
    QFETCH(QJsonValue, sent);
    SupplierFormInput input;
    input.name = "Medline";
    QString *target = field == "name"      ? &input.name
                      : field == "contact" ? &input.contactPerson
                      : field == "gst"     ? &input.gstNumber
                      : field == "phone"   ? &input.phone
                      : field == "email"   ? &input.email
                                           : &input.outstandingBalance;
    *target = text;
    const SupplierFormErrors errors = checkSupplierForm(input);
    // Only some fields have an error slot mapped here; "contact" falls through to nullopt, so its
    // row must expect no error.
    const std::optional<QString> shown = field == "name"      ? errors.name
                                         : field == "phone"   ? errors.phone
                                         : field == "email"   ? errors.email
                                         : field == "balance" ? errors.outstandingBalance
                                         : field == "gst"     ? errors.gstNumber
                                                              : std::nullopt;
    QCOMPARE(shown.value_or(QString()), error);
    // Only accepted rows build a body; a row that expects an error has no key or value to check.
    if (error.isEmpty()) {
        const QJsonObject map = QJsonDocument::fromJson(supplierFormBody(input)).object();
        QVERIFY(map.contains(key));
        QCOMPARE(map.value(key), sent);
    }
}

namespace {

// Medline, owed 1234.50, listed and ready to be saved.
SupplierModel editedMedline(SupplierFixture &f)
{
    // Returns Medline as the edit dialog receives it, owing exactly 1234.5; it also makes the
    // fixture list Medline with that balance and answer a PUT to supplier 6, so it must run before
    // the dialog submits.
    SupplierModel medline = model(6, "Medline", QStringLiteral("9845012345"));
    medline.outstandingBalance = exact("1234.5");
    f.suppliers = {supplier(6, "Medline", 1234.5)};
    f.servePayments({6});
    f.server.setReply("PUT", supplierPath(6), data(supplier(6, "Medline", 1234.5)));
    return medline;
}

} // namespace

void TestSupplierTab::editSendsTheBalanceOnlyWhenChanged()
{
    SupplierFixture f;
    // The dialog reads the shared suppliers state from the fixture's container and starts from
    // Medline's saved values.
    SupplierFormDialog dialog(f.container().readShared(suppliersStateProvider), editedMedline(f));
    dialog.findChild<QLineEdit *>("supplierPhoneInput")->setText("9845099999");
    // Editing only the phone leaves the balance out of the payload, so an unchanged balance is not
    // sent back.
    QVERIFY(!dialog.payload().contains("outstandingBalance"));
    await(dialog.submit());
    // The request that reached the server also lacks the balance, while carrying the new phone.
    QVERIFY(
        !f.server.requestsTo("PUT", supplierPath(6)).last().json().toObject().contains("outstandingBalance"));
    QCOMPARE(f.server.requestsTo("PUT", supplierPath(6)).last().json().toObject().value("phone"),
             "9845099999");

    // Once the balance text changes, the payload includes it, as the number 1000.0.
    dialog.findChild<QLineEdit *>("supplierBalanceInput")->setText("1000");
    QCOMPARE(QJsonDocument::fromJson(dialog.payload()).object().value("outstandingBalance"), QJsonValue(1000.0));
}

void TestSupplierTab::theBalanceIsSentAsTyped_data()
{
    // The shared rows must provide the `typed` QString and `sent` QByteArray columns fetched
    // below; this row adds a negative balance, an advance paid to the supplier.
    addSentMoneyRows();
    QTest::newRow("an advance paid") << "-5" << QByteArray("-5");
}

void TestSupplierTab::theBalanceIsSentAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    SupplierFixture f;
    SupplierFormDialog dialog(f.container().readShared(suppliersStateProvider), editedMedline(f));
    dialog.findChild<QLineEdit *>("supplierBalanceInput")->setText(typed);
    await(dialog.submit());
    const QByteArray body = f.server.requestsTo("PUT", supplierPath(6)).last().body;
    // The raw bytes are checked, not parsed JSON, so the number must appear exactly in its sent
    // form, e.g. "-5" rather than "-5.0"; the trailing comma needs another key to follow the
    // balance in the body.
    QVERIFY2(body.contains("\"outstandingBalance\":" + sent + ","), body.constData());
}

void TestSupplierTab::settlementAmount_data()
{
    // Zero and negative amounts are refused as invalid, empty and blank texts as missing, and a
    // third decimal as below the paisa; 99999 is accepted because the check is given no dues to
    // compare against.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("zero") << "0"
                          << "Enter a valid amount";
    QTest::newRow("negative") << "-5"
                              << "Enter a valid amount";
    QTest::newRow("half a paisa")
        << "0.005"
        << R"(Amount must be in rupees and paise: "0.005" has more than two decimals.)";
    QTest::newRow("empty") << ""
                           << "Enter amount";
    QTest::newRow("blanks") << "  "
                            << "Enter amount";
    QTest::newRow("above the dues") << "99999" << QString();
}

void TestSupplierTab::settlementAmount()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    // The check takes only the text; an accepted amount yields a body with the figure, cash as the
    // mode and a fixed note.
    QCOMPARE(checkSettlementAmount(text).value_or(QString()), error);
    if (error.isEmpty()) {
        const QJsonObject body = QJsonDocument::fromJson(settlementBody(text)).object();
        QCOMPARE(body.value("amount"), QJsonValue(99999.0));
        QCOMPARE(body.value("paymentMode"), "cash");
        QCOMPARE(body.value("notes"), "Manual dues settlement payment");
    }
}

// The amount box opens with the dues written to two decimals: 1234.5 becomes "1234.50", and the
// explanation names the supplier in quotes.
void TestSupplierTab::settlementOpensWithTheDues()
{
    SupplierFixture f;
    SupplierModel medline = model(6, "Medline");
    medline.outstandingBalance = exact("1234.5");
    SupplierSettlementDialog dialog(f.container().readShared(suppliersStateProvider), medline);
    QCOMPARE(dialog.findChild<QLineEdit *>("settlementAmountInput")->text(), "1234.50");
    QCOMPARE(dialog.findChild<QLabel *>("settlementExplanation")->text(),
             "Record a payment made to \"Medline\" to reduce their outstanding pending dues.");
}

void TestSupplierTab::settlementRetryKeepsItsKey()
{
    SupplierFixture f;
    f.suppliers = {supplier(6, "Medline", 500)};
    f.servePayments({6});
    SupplierModel medline = model(6, "Medline");
    medline.outstandingBalance = 500;
    const QString path = supplierPaymentsPath(6);
    // The first reply never reaches the client in a usable form (the payment may be
    // booked); the retry from the same dialog must carry the same key.
    f.server.enqueue("POST", path, refusal(504, "Gateway timeout"));
    // The queued 504 answers the first POST and the standing empty reply answers later ones, which
    // the count of two posts below depends on.
    f.server.setReply("POST", path, data(QJsonValue()));
    SupplierSettlementDialog dialog(f.container().readShared(suppliersStateProvider), medline);
    dialog.show();
    auto first = dialog.submit();
    // A second press while saving does nothing.
    auto second = dialog.submit();
    // The second press came while the first was saving; awaiting both, the dialog stays open and
    // idle after the failure, and the post count below shows the second press sent nothing.
    await(std::move(second));
    await(std::move(first));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isSaving());
    // The clerk is told the first may be booked, and sends it again.
    auto retry = dialog.submit();
    // The retry raises a prompt saying the earlier payment may be booked; the helper answers it
    // with the send-again button before the retry is awaited.
    QVERIFY(answerPendingBooking("sendAgainButton"));
    await(std::move(retry));
    const RecordedRequests posts = f.server.requestsTo("POST", path);
    QCOMPARE(posts.size(), 2);
    // Both posts carry the same idempotency key, a parseable UUID, so the server can tell the
    // retry from a new payment; success then closes the dialog.
    QCOMPARE(posts[0].header("idempotency-key"), posts[1].header("idempotency-key"));
    QVERIFY(!QUuid::fromString(QString::fromLatin1(posts[0].header("idempotency-key"))).isNull());
    QVERIFY(!dialog.isVisible());

    // Once booked, the next payment is a new one.
    SupplierSettlementDialog another(f.container().readShared(suppliersStateProvider), medline);
    another.show();
    await(another.submit());
    const RecordedRequests all = f.server.requestsTo("POST", path);
    QCOMPARE(all.size(), 3);
    QVERIFY(all[2].header("idempotency-key") != posts[0].header("idempotency-key"));
}

void TestSupplierTab::settlementOpensOnTheAmountAndEnterPays()
{
    SupplierFixture f;
    f.suppliers = {supplier(6, "Medline", 500)};
    f.servePayments({6});
    SupplierModel medline = model(6, "Medline");
    medline.outstandingBalance = 500;
    const QString path = supplierPaymentsPath(6);
    f.server.setReply("POST", path, data(QJsonValue()));
    SupplierSettlementDialog dialog(f.container().readShared(suppliersStateProvider), medline);
    dialog.show();
    // Focus and key clicks only reach the dialog once its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *amount = dialog.findChild<QLineEdit *>("settlementAmountInput");
    // On the amount, its text selected: what the clerk types replaces it.
    QCOMPARE(QApplication::focusWidget(), amount);
    // The amount opens prefilled with the dues, so "200" replacing it rather than being appended
    // shows the text was selected on opening.
    QTest::keyClicks(amount, "200");
    QCOMPARE(amount->text(), "200");
    // Return in the amount box submits; on success the dialog hides, and exactly one POST carries
    // 200.
    QTest::keyClick(amount, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !dialog.isVisible(); }));
    const RecordedRequests posts = f.server.requestsTo("POST", path);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts[0].json().toObject().value("amount"), QJsonValue(200.0));
}

void TestSupplierTab::deleteTheSelected()
{
    SupplierFixture f;
    f.suppliers = {supplier(6, "Medline"), supplier(7, "Acme"), supplier(8, "Zen")};
    f.servePayments({6, 7, 8});
    // Loading selects the first supplier, 6; each delete below is preceded by a change to the
    // served list, so the reload that follows a delete sees the server without that supplier.
    await(f.suppliersState().loadSuppliers());
    QCOMPARE(f.suppliersState().fields().selectedSupplierId, 6);
    for (qint64 id : {6, 7, 8})
        f.server.setReply("DELETE", supplierPath(id), data(QJsonValue()));

    // The selected one: the first remaining takes over, with its payments.
    f.suppliers = {supplier(7, "Acme"), supplier(8, "Zen")};
    // Deleting the selected supplier moves the selection to the first remaining one, 7.
    await(f.suppliersState().deleteSupplier(6));
    QCOMPARE(f.suppliersState().fields().selectedSupplierId, 7);
    // Payment id 70 is the one served for supplier 7, so the new selection's payments were fetched
    // rather than kept from supplier 6.
    QCOMPARE(f.suppliersState().fields().selectedSupplierPayments().first().id, 70);
    // Another: the selection stays.
    f.suppliers = {supplier(7, "Acme")};
    // Deleting a supplier that is not selected leaves the selection on 7.
    await(f.suppliersState().deleteSupplier(8));
    QCOMPARE(f.suppliersState().fields().selectedSupplierId, 7);
    // The last: nothing is selected.
    f.suppliers = {};
    await(f.suppliersState().deleteSupplier(7));
    // Deleting the last supplier clears both the selection and its payments.
    QVERIFY(!f.suppliersState().fields().selectedSupplierId);
    QVERIFY(f.suppliersState().fields().selectedSupplierPayments().isEmpty());
}

void TestSupplierTab::itemsReportOpensForTheSelectedSupplier()
{
    SupplierFixture f;
    f.suppliers = {supplier(6, "Medline"), supplier(7, "Acme")};
    f.servePayments({6, 7});
    // Only supplier 6's report path is answered, with empty purchases and returns; the click must
    // ask for the selected supplier, which loading makes 6.
    f.server.setReply("GET", QStringLiteral("/api/v1/suppliers/6/items-report"),
                      data(QJsonObject{{"purchases", QJsonArray{}}, {"returns", QJsonArray{}}}));
    await(f.suppliersState().loadSuppliers());
    f.open();
    auto *button = f.detail()->findChild<QPushButton *>("itemsReportButton");
    QVERIFY(button);
    // The button is found by object name, and its accessible name is checked too, since that is
    // what assistive tools read.
    QCOMPARE(button->accessibleName(), QStringLiteral("Detailed Items Report"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The preview dialog is expected as a child of the tab right after the click, while its report
    // request goes out asynchronously, hence the wait below.
    auto *dialog = f.tab->findChild<SupplierReportPreviewDialog *>();
    QVERIFY(dialog);
    QVERIFY(
        waitUntil([&] { return !f.server.requestsTo("GET", "/api/v1/suppliers/6/items-report").isEmpty(); }));
    dialog->close();
}

TESSARO_TEST(TestSupplierTab)
#include "tst_supplier_tab.moc"
