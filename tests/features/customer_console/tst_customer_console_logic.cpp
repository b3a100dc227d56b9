/*
 * Checks the pure customer-console helpers that turn ledger, customer and company data into
 * display text, validation messages and request bodies, without building any widget. Helpers in
 * the anonymous namespace build ledger entries, summaries and receipt lines with fixed values, so
 * each test changes only the fields it is about. The whole case runs with the process time zone
 * set to Asia/Kolkata in initTestCase and restored in cleanupTestCase, so every expected date
 * string is in that local time. Each data-driven test pairs a *_data table with a same-named
 * function that fetches its columns by name.
 */
#include <ctime>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "features/customer_console/combined_invoices_preview_opener.h"
#include "features/customer_console/customer_console.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/customer_console/customer_payment_form.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Builds a ledger entry dated 20:07 UTC on 4 March 2025, which reads as 01:37 on 5 March under the
// test time zone (UTC+5:30); that is why the expected card, label and receipt texts below say
// 05-03-2025 01:37. A missing status stays empty, and the code under test shows such an invoice as
// pending credit.
LedgerTimelineItem entry(qint64 id, const QString &type, qint64 amount,
                         std::optional<QString> status = std::nullopt)
{
    LedgerTimelineItem item;
    item.id = id;
    item.type = type;
    item.amount = ExactAmount(amount);
    item.status = status;
    item.date = QDateTime(QDate(2025, 3, 4), QTime(20, 7), Qt::UTC);
    return item;
}

// Only the outstanding balance and the credit limit are set, because creditUsage is tested on
// these two fields alone.
LedgerSummary summary(const ExactAmount &outstanding, const ExactAmount &limit)
{
    LedgerSummary s;
    s.outstandingBalance = outstanding;
    s.creditLimit = limit;
    return s;
}

// The rate is given as decimal text and parsed by test::exact. The quantity label is only text:
// linesSubtotal multiplies qty by rate whatever the label says.
PosReceiptLine line(const QString &qtyLabel, int qty, const char *rate)
{
    PosReceiptLine l;
    l.qtyLabel = qtyLabel;
    l.qty = qty;
    l.rate = test::exact(rate);
    return l;
}

} // namespace

// QTest runs each private slot in declaration order, and initTestCase and cleanupTestCase bracket
// all of them, so the time zone holds for every test.
class TestCustomerConsoleLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void usage_data();
    void usage();
    void pendingInvoicesLeaveOutPaid();
    void cards_data();
    void cards();
    void invoiceBadge_data();
    void invoiceBadge();
    void combinedJobName_data();
    void combinedJobName();
    void datesLocalOnCardsAndInDropDown();
    void combinedInvoiceMap();
    void combinedSubtotalCountsQuantityTimesRate();
    void combinedPartiesTakeShopNameFirst();
    void wholesaleProfileShowsDashNotTheFirmsNumbers();
    void receiptValues();
    void creditLimitCheck_data();
    void creditLimitCheck();
    void paymentAmountCheck_data();
    void paymentAmountCheck();
    void paymentMapKeepsBlanks();

private:
    // Holds the TZ value found at start-up so cleanupTestCase can put it back. Empty means TZ was
    // unset, or was set to an empty string, which is then unset on restore.
    QByteArray _oldTz;
};

void TestCustomerConsoleLogic::initTestCase()
{
    // India is ahead of UTC: a time sent late in the UTC evening is the next day here.
    _oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    // tzset makes the C runtime re-read TZ; without it, local-time conversions could keep using
    // the zone the process started with.
    tzset();
}

void TestCustomerConsoleLogic::cleanupTestCase()
{
    // An empty saved value is restored by removing TZ rather than setting it to an empty string,
    // so later tests see the system default zone.
    if (_oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", _oldTz);
    tzset();
}

// Each row gives a ledger summary and the over-limit flag, rounded percent text and colour tone
// that creditUsage must produce. The rows fix the tone bands by example: 100% is red, 85% orange
// and 79% teal. The percent never shows above 100%, even when the debt is over the limit, and a
// zero limit counts any positive debt as over.
void TestCustomerConsoleLogic::usage_data()
{
    QTest::addColumn<bool>("hasLedger");
    QTest::addColumn<ExactAmount>("outstanding");
    QTest::addColumn<ExactAmount>("limit");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("tone");
    // Tones are compared as ints, so the column can be a plain int instead of a registered enum
    // type.
    const int red = int(UsageTone::red), orange = int(UsageTone::orange), teal = int(UsageTone::teal);
    using test::exact;
    QTest::newRow("1000 of 1000: full, not over") << true << exact("1000") << exact("1000") << false << "100%"
                                                  << red;
    QTest::newRow("850 of 1000") << true << exact("850") << exact("1000") << false << "85%" << orange;
    QTest::newRow("790 of 1000") << true << exact("790") << exact("1000") << false << "79%" << teal;
    // 57.5 %, which in binary is 57.49999999999999 and would show as 57 %.
    QTest::newRow("28750 of 50000: the half rounds up")
        << true << exact("28750") << exact("50000") << false << "58%" << teal;
    // With 100000.01 against a limit of 100000.00, one paisa over must set overLimit even though
    // the percent still rounds to 100%.
    QTest::newRow("a paisa over the limit")
        << true << exact("100000.01") << exact("100000.00") << true << "100%" << red;
    QTest::newRow("over the limit") << true << exact("1500") << exact("1000") << true << "100%" << red;
    QTest::newRow("limit 0, owes 1") << true << exact("1") << exact("0") << true << "100%" << red;
    QTest::newRow("limit 0, owes 0") << true << exact("0") << exact("0") << false << "0%" << teal;
    // A negative balance, where the customer is in credit, clamps to 0% instead of showing a
    // negative percent.
    QTest::newRow("negative outstanding") << true << exact("-50") << exact("1000") << false << "0%" << teal;
    // With no ledger, the amounts in the row are ignored, and the nullopt path must give the same
    // result as owing nothing.
    QTest::newRow("no ledger") << false << exact("0") << exact("0") << false << "0%" << teal;
}

void TestCustomerConsoleLogic::usage()
{
    QFETCH(bool, hasLedger);
    QFETCH(ExactAmount, outstanding);
    QFETCH(ExactAmount, limit);
    QFETCH(bool, over);
    QFETCH(QString, percent);
    QFETCH(int, tone);
    // hasLedger chooses between a summary and std::nullopt, so one table covers both a loaded
    // ledger and one not yet loaded.
    const CreditUsage found =
        creditUsage(hasLedger ? std::optional(summary(outstanding, limit)) : std::nullopt);
    QCOMPARE(found.overLimit, over);
    QCOMPARE(found.percentText, percent);
    QCOMPARE(int(found.tone), tone);
}

void TestCustomerConsoleLogic::pendingInvoicesLeaveOutPaid()
{
    LedgerData ledger;
    // Only invoices whose status is not "paid" are pending. Of these five entries, 1 is paid and 3
    // and 5 are not invoices, which leaves ids 2 (no status) and 4 (partial).
    ledger.timeline = {entry(1, "invoice", 100, QStringLiteral("paid")), entry(2, "invoice", 200),
                       entry(3, "payment", 50), entry(4, "invoice", 300, QStringLiteral("partial")),
                       entry(5, "refund", 20)};
    QList<qint64> ids;
    for (const LedgerTimelineItem &item : pendingInvoices(ledger))
        ids << item.id;
    QCOMPARE(ids, (QList<qint64>{2, 4}));
    QVERIFY(pendingInvoices(std::nullopt).isEmpty());
    // hasInvoiceEntries looks at type only. The ledger holding a paid invoice still counts, while
    // a ledger of payments alone and a missing ledger do not.
    QVERIFY(hasInvoiceEntries(ledger));
    QVERIFY(!hasInvoiceEntries(std::nullopt));
    LedgerData payments;
    payments.timeline = {entry(3, "payment", 50)};
    QVERIFY(!hasInvoiceEntries(payments));
}

// Each row fills the optional fields of entry 7 for 1250 and gives the four texts timelineCardText
// must return. Invoices are titled by their number, or by "Invoice #" and the id when there is
// none. Every other type, credit_note included, is drawn as a received payment. It gets its mode
// upper-cased (CASH when missing), a negative amount, and a subtitle that lists the reference and
// quoted notes or else says Direct settlement.
void TestCustomerConsoleLogic::cards_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<std::optional<QString>>("number");
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<std::optional<QString>>("mode");
    QTest::addColumn<std::optional<QString>>("reference");
    QTest::addColumn<std::optional<QString>>("notes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("amount");
    // An empty optional stands for a field the server left out.
    const std::optional<QString> none;
    QTest::newRow("invoice without a number or status")
        << "invoice" << none << none << none << none << none << "Invoice #7"
        << "PENDING CREDIT"
        << "Billed on 05-03-2025 01:37"
        << "₹1250.00";
    QTest::newRow("paid invoice") << "invoice" << std::optional<QString>("INV-0042")
                                  << std::optional<QString>("paid") << none << none << none << "INV-0042"
                                  << "PAID"
                                  << "Billed on 05-03-2025 01:37"
                                  << "₹1250.00";
    QTest::newRow("bare payment") << "payment" << none << none << none << none << none
                                  << "Payment Received (CASH)"
                                  << ""
                                  << "Recorded on 05-03-2025 01:37 · Direct settlement"
                                  << "-₹1250.00";
    QTest::newRow("payment with everything")
        << "payment" << none << none << std::optional<QString>("bank_transfer")
        << std::optional<QString>("UTR9") << std::optional<QString>("March dues")
        << "Payment Received (BANK_TRANSFER)"
        << ""
        << "Recorded on 05-03-2025 01:37 · Ref: UTR9 | \"March dues\""
        << "-₹1250.00";
    QTest::newRow("another type is a payment")
        << "credit_note" << none << none << none << none << none << "Payment Received (CASH)"
        << ""
        << "Recorded on 05-03-2025 01:37 · Direct settlement"
        << "-₹1250.00";
}

void TestCustomerConsoleLogic::cards()
{
    QFETCH(QString, type);
    QFETCH(std::optional<QString>, number);
    QFETCH(std::optional<QString>, status);
    QFETCH(std::optional<QString>, mode);
    QFETCH(std::optional<QString>, reference);
    QFETCH(std::optional<QString>, notes);
    // The entry helper already sets the status; number, mode, reference and notes are filled in
    // here from the row.
    LedgerTimelineItem item = entry(7, type, 1250, status);
    item.date = QDateTime(QDate(2025, 3, 4), QTime(20, 7), Qt::UTC);
    item.number = number;
    item.mode = mode;
    item.referenceNo = reference;
    item.notes = notes;
    const TimelineCardText text = timelineCardText(item);
    QTEST(text.title, "title");
    QTEST(text.badge, "badge");
    QTEST(text.subtitle, "subtitle");
    QTEST(text.amount, "amount");
}

void TestCustomerConsoleLogic::invoiceBadge_data()
{
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<QString>("badge");
    // Only a settled invoice reads PAID; every other payment status is still owed.
    QTest::newRow("paid") << std::optional<QString>("paid") << "PAID";
    QTest::newRow("unpaid credit") << std::optional<QString>("unpaid") << "PENDING CREDIT";
    QTest::newRow("part paid") << std::optional<QString>("partial") << "PENDING CREDIT";
    QTest::newRow("no status") << std::optional<QString>() << "PENDING CREDIT";
    QTest::newRow("empty status") << std::optional<QString>("") << "PENDING CREDIT";
    // The match is on the whole word, so a status that merely contains "paid" is still owed.
    QTest::newRow("paid within a longer word") << std::optional<QString>("unpaid_paid") << "PENDING CREDIT";
}

void TestCustomerConsoleLogic::invoiceBadge()
{
    QFETCH(std::optional<QString>, status);
    QTEST(timelineCardText(entry(3, "invoice", 400, status)).badge, "badge");
    // The pending list behind Record Payment agrees with the badge.
    LedgerData ledger;
    ledger.timeline = {entry(3, "invoice", 400, status)};
    // The pending list is empty exactly when the badge reads PAID, so for every row above the two
    // rules must agree.
    QCOMPARE(pendingInvoices(ledger).isEmpty(), timelineCardText(ledger.timeline.first()).badge == "PAID");
}

// Rows give the customer name, the invoice numbers in selection order and the expected print-job
// name. One number gives "Invoice N". Several give the first and last joined by an en dash,
// followed by the count. A line break in the name is dropped without putting a space in its place.
void TestCustomerConsoleLogic::combinedJobName_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("job");
    QTest::newRow("one invoice") << "Kiran" << QStringList{"INV/2026/7"} << "Invoice INV/2026/7 - Kiran";
    QTest::newRow("several, first to last") << "Kiran" << QStringList{"INV-9", "INV-4", "Invoice #3"}
                                            << "Invoices INV-9\u2013Invoice #3 (3) - Kiran";
    QTest::newRow("a name with a line break stays one line")
        << "Asha\nMedicals" << QStringList{"INV-1", "INV-2"}
        << "Invoices INV-1\u2013INV-2 (2) - AshaMedicals";
}

void TestCustomerConsoleLogic::combinedJobName()
{
    QFETCH(QString, customer);
    QFETCH(QStringList, numbers);
    QTEST(combinedInvoicesJobName(customer, numbers), "job");
}

void TestCustomerConsoleLogic::datesLocalOnCardsAndInDropDown()
{
    // 01:37 on 5 March in India: the store's day on the cards and in the drop-down alike.
    const QDateTime lateEvening(QDate(2025, 3, 4), QTime(20, 7), Qt::UTC);
    LedgerTimelineItem item = entry(9, "invoice", 1250);
    // Without a number, the label falls back to "INV #" and the id, and the date shows the day
    // only, in local time.
    QCOMPARE(pendingInvoiceLabel(item), "INV #9 (05-03-2025) - Pending: ₹1250.00");
    item.number = QStringLiteral("INV-9");
    QCOMPARE(pendingInvoiceLabel(item), "INV-9 (05-03-2025) - Pending: ₹1250.00");
    // As the reader makes it from the server's text, with or without an offset.
    for (const QString &sent :
         {QStringLiteral("2025-03-06T02:00:00+05:30"), QStringLiteral("2025-03-05T20:30:00Z")}) {
        // Both strings are the same instant, 20:30 UTC on 5 March, which is 02:00 on 6 March in
        // India. The label must read 06-03-2025 whether the text carried +05:30 or Z.
        const QDateTime read =
            LedgerTimelineItem::fromJson(QJsonObject{{"id", 3}, {"type", "invoice"}, {"date", sent}}).date;
        item.date = read;
        QCOMPARE(pendingInvoiceLabel(item), "INV-9 (06-03-2025) - Pending: ₹1250.00");
    }
}

// Maps a ledger entry, the invoice's JSON and its lines into the record printed on a combined
// invoice.
void TestCustomerConsoleLogic::combinedInvoiceMap()
{
    LedgerTimelineItem item = entry(7, "invoice", 1250);
    // 18:45 UTC on 1 June is 00:15 on 2 June here, so dateText carries both date and time and
    // timeText stays empty. Tax arrives as the string "12.5" and the total as a number, and both
    // are read. With no subtotalAmount, the subtotal is the lines' sum: 2 × 125 = 250.
    const sales_documents::CombinedInvoice dated =
        combinedInvoiceFor(item,
                           QJsonObject{{"invoiceNumber", "INV-0007"},
                                       {"createdAt", "2025-06-01T18:45:00Z"},
                                       {"paymentMode", "account"},
                                       {"gstType", "inter"},
                                       {"totalTaxAmount", "12.5"},
                                       {"totalAmount", 262.5}},
                           {line("2", 2, "125")});
    QCOMPARE(dated.invoiceNo, "INV-0007");
    QCOMPARE(dated.dateText, "02-06-2025 00:15");
    QCOMPARE(dated.timeText, "");
    QCOMPARE(dated.paymentMode, "account");
    QCOMPARE(dated.subtotal, test::exact("250"));
    QCOMPARE(dated.tax, test::exact("12.5"));
    QCOMPARE(dated.grandTotal, test::exact("262.5"));
    QCOMPARE(dated.adjustment, test::exact("0"));
    QCOMPARE(dated.gstType, "inter");
    // Without "createdAt" and a number: the ledger entry's date and id.
    const sales_documents::CombinedInvoice bare = combinedInvoiceFor(item, QJsonObject{}, {});
    // The fallback number is "INV-" plus the id, unlike the "INV #" form on the pending label. The
    // payment mode defaults to cash, and with no lines the subtotal is 0.
    QCOMPARE(bare.invoiceNo, "INV-7");
    QCOMPARE(bare.dateText, "05-03-2025 01:37");
    QCOMPARE(bare.paymentMode, "cash");
    QCOMPARE(bare.subtotal, test::exact("0"));
    // The subtotal the server billed prints, as on the single reprint: a bill discount
    // or round-off it applied is not undone by the lines' sum.
    const sales_documents::CombinedInvoice discounted = combinedInvoiceFor(
        item, QJsonObject{{"subtotalAmount", "240"}, {"totalTaxAmount", 12}, {"totalAmount", 252}},
        {line("2", 2, "125")});
    QCOMPARE(discounted.subtotal, test::exact("240"));
    // Subtotal 240 plus tax 12 already equals the billed total of 252, so combinedInvoiceTotals
    // finds no round-off.
    QCOMPARE(sales_documents::combinedInvoiceTotals(discounted).roundOff, test::exact("0"));
    // The CR/DR and the bill discount the server billed print too: the round-off, which
    // is never more than a rupee, once had to take them in and fell short.
    const sales_documents::CombinedInvoice adjusted =
        combinedInvoiceFor(item,
                           QJsonObject{{"subtotalAmount", 250},
                                       {"totalTaxAmount", 12.5},
                                       {"discountAmount", "282.25"},
                                       {"adjustmentAmount", 2.25},
                                       {"totalAmount", 0}},
                           {line("2", 2, "125")});
    // Discount and adjustment are read whether they are sent as a string or as a number.
    QCOMPARE(adjusted.billDiscount, test::exact("282.25"));
    QCOMPARE(adjusted.adjustment, test::exact("2.25"));
    // The snake_case key adjustment_amount is read as well, and a negative value keeps its sign.
    QCOMPARE(combinedInvoiceFor(item, QJsonObject{{"adjustment_amount", -3}}, {}).adjustment,
             test::exact("-3"));
}

void TestCustomerConsoleLogic::combinedSubtotalCountsQuantityTimesRate()
{
    // A retail line's label is strips and tablets, no number; its quantity is tablets at
    // the tablet price. A wholesale line is packs at the pack price.
    const QList<PosReceiptLine> lines{line("2 Str + 5 Tab", 25, "4.5"), line("3", 3, "120")};
    // 25 tablets × 4.5 = 112.5, plus 3 packs × 120 = 360, gives 472.5. The label is never parsed
    // for a quantity, not even the plain "3".
    QCOMPARE(linesSubtotal(lines), test::exact("472.5"));
}

void TestCustomerConsoleLogic::combinedPartiesTakeShopNameFirst()
{
    CompanyProfile company;
    company.name = "Morvane Pharma";
    company.panNumber = "FIRMPAN";
    company.bankIfsc = "IFSC1";
    CustomerModel customer;
    customer.name = "Kiran";
    customer.shopName = "Asha Medicals";
    customer.gstNumber = "29X";
    const sales_documents::CombinedInvoicesParties parties = combinedParties(company, customer);
    QCOMPARE(parties.companyName, "Morvane Pharma");
    QCOMPARE(parties.companyPan, "FIRMPAN");
    QCOMPARE(parties.bankIfsc, "IFSC1");
    // The customer party is named by the shop when there is one; an empty shopName falls back to
    // the person's name, as checked just below.
    QCOMPARE(parties.customerName, "Asha Medicals");
    QCOMPARE(parties.customerGst, "29X");
    // A PAN not set on the customer prints empty, even though the company's PAN is set.
    QCOMPARE(parties.customerPan, "");
    customer.shopName = QString();
    QCOMPARE(combinedParties(company, customer).customerName, "Kiran");
}

void TestCustomerConsoleLogic::wholesaleProfileShowsDashNotTheFirmsNumbers()
{
    CustomerModel customer;
    customer.name = "Kiran";
    customer.customerType = "wholesale";
    customer.phone = "9845012345";
    customer.gstNumber = "29X";
    customer.drugLicenseNumber = "KA-20B-1";
    // A wholesale customer gets all five lines, with "-" for the PAN and FSSAI numbers it lacks. A
    // retail customer gets only phone and GSTIN.
    QCOMPARE(profileMetaTexts(customer),
             (QStringList{"9845012345", "GSTIN: 29X", "PAN: -", "D.L.: KA-20B-1", "FSSAI: -"}));
    customer.customerType = "retail";
    QCOMPARE(profileMetaTexts(customer), (QStringList{"9845012345", "GSTIN: 29X"}));
}

void TestCustomerConsoleLogic::receiptValues()
{
    LedgerTimelineItem item = entry(57, "payment", 1500);
    CustomerModel customer;
    customer.name = "Kiran";
    // The receipt copies the id and amount, formats the date in local time and defaults the mode
    // to cash. An absent reference, absent notes and any customer field not set all come out as
    // empty strings.
    const PaymentReceipt receipt = paymentReceiptFor(item, customer);
    QCOMPARE(receipt.paymentId, 57);
    QCOMPARE(receipt.amount, ExactAmount(1500));
    QCOMPARE(receipt.dateText, "05-03-2025 01:37");
    QCOMPARE(receipt.mode, "cash");
    QCOMPARE(receipt.referenceNo, "");
    QCOMPARE(receipt.notes, "");
    QCOMPARE(receipt.customerName, "Kiran");
    QCOMPARE(receipt.shopName, "");
    QCOMPARE(receipt.phone, "");
    // Without a customer, the receipt is still built, with an empty name.
    QCOMPARE(paymentReceiptFor(item, std::nullopt).customerName, "");
}

// Rows give typed text and the message checkCreditLimit returns, where nullopt means valid. Text
// is trimmed first, so blanks alone count as empty. Commas, more than two decimals and more than
// 15 whole digits are each refused with a message that quotes the input.
void TestCustomerConsoleLogic::creditLimitCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("message");
    const std::optional<QString> fine;
    QTest::newRow("zero") << "0" << fine;
    QTest::newRow("blanks around") << " 2500.50 " << fine;
    // The words of every typed amount, naming the field.
    QTest::newRow("negative") << "-1"
                              << std::optional<QString>(
                                     R"(Credit limit cannot be negative: "-1" is below 0.)");
    QTest::newRow("not a number") << "12,000"
                                  << std::optional<QString>(
                                         R"(Credit limit must be a number: "12,000" is not one.)");
    QTest::newRow("half a paisa")
        << "0.005"
        << std::optional<QString>(
               R"(Credit limit must be in rupees and paise: "0.005" has more than two decimals.)");
    QTest::newRow("below the paisa")
        << "100.004"
        << std::optional<QString>(
               R"(Credit limit must be in rupees and paise: "100.004" has more than two decimals.)");
    // Twenty whole digits goes past the cap of 15 digits before the decimal point that the message
    // states.
    QTest::newRow("twenty digits")
        << "12345678901234567890"
        << std::optional<QString>(
               R"(Credit limit is too large: "12345678901234567890" has more than 15 digits before the decimal point.)");
    QTest::newRow("emptied") << "" << std::optional<QString>("Required");
    QTest::newRow("blanks") << "   " << std::optional<QString>("Required");
}

void TestCustomerConsoleLogic::creditLimitCheck()
{
    QFETCH(QString, text);
    QTEST(checkCreditLimit(text), "message");
}

// The pending amount is 1250 for every row: the whole amount and any part of it pass, but one
// paisa more does not. Zero and negatives share one message. Exponent notation such as 1e3 is
// refused as not a number.
void TestCustomerConsoleLogic::paymentAmountCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("message");
    const std::optional<QString> fine;
    QTest::newRow("the whole pending amount") << "1250.00" << fine;
    QTest::newRow("a part") << "100" << fine;
    QTest::newRow("one paisa over") << "1250.01"
                                    << std::optional<QString>("Cannot exceed pending amount (₹1250.00)");
    QTest::newRow("zero") << "0" << std::optional<QString>("Enter a positive amount");
    QTest::newRow("negative") << "-5" << std::optional<QString>("Enter a positive amount");
    QTest::newRow("text") << "abc" << std::optional<QString>(R"(Amount must be a number: "abc" is not one.)");
    QTest::newRow("empty") << " " << std::optional<QString>("Required");
    // Nothing is paid below the paisa, nor in a form a clerk does not type.
    QTest::newRow("half a paisa")
        << "0.005"
        << std::optional<QString>(
               R"(Amount must be in rupees and paise: "0.005" has more than two decimals.)");
    QTest::newRow("an exponent") << "1e3"
                                 << std::optional<QString>(R"(Amount must be a number: "1e3" is not one.)");
}

void TestCustomerConsoleLogic::paymentAmountCheck()
{
    QFETCH(QString, text);
    // 1250 is passed as a whole-rupee pending amount, and the over-limit message shows it with two
    // decimals.
    QTEST(checkPaymentAmount(text, 1250), "message");
}

void TestCustomerConsoleLogic::paymentMapKeepsBlanks()
{
    // customerPaymentBody returns JSON bytes for invoice 7. The amount text goes out as a number,
    // the empty reference as null, and notes made only of blanks are sent unchanged instead of
    // trimmed.
    const QJsonObject map = QJsonDocument::fromJson(customerPaymentBody(7, "1250.00", "online", "", "  ")).object();
    QCOMPARE(map.value("invoiceId").toInteger(), 7);
    QCOMPARE(map.value("amount").toDouble(), 1250.0);
    QCOMPARE(map.value("paymentMode").toString(), "online");
    QVERIFY(map.value("referenceNo").isNull());
    QCOMPARE(map.value("notes").toString(), "  ");
    // A reference made only of blanks is likewise kept as typed; only a truly empty string becomes
    // null.
    QCOMPARE(QJsonDocument::fromJson(customerPaymentBody(7, "1", "cash", "   ", "")).object().value("referenceNo"),
             "   ");
}

TESSARO_TEST(TestCustomerConsoleLogic)
#include "tst_customer_console_logic.moc"
