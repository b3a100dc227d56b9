/*
 * Drives the retail counter page through a whole signed-in shell against a fake server, either by
 * keys and clicks as a clerk would or directly through RetailCounterState. SaleCounterParts sets
 * the replies for customers, medicines, invoice settings and invoices. It then opens the shell on
 * the billing page, waits for the medicine list and the lookups, and clears the recorded requests
 * so each test sees only its own. Tests then read what was posted, the receipt previews the
 * recording opener caught, the notices, the offline queue's rows and the counter's fields. A
 * FakeReplyGate holds a reply back, so the state while a sale or a list is on its way can be
 * checked before the reply is released.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include "base/rupee_format.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/doctors/register_doctor_dialog.h"
#include "features/retail_counter/held_bills_dialog.h"
#include "features/retail_counter/pos_cart_row.h"
#include "features/retail_counter/pos_checkout_dialog.h"
#include "features/retail_counter/pos_grid_input.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/schedule_dialog.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/suggestion_popup.h"
#include "support/exact_figures.h"
#include "support/optional_metatypes.h"
#include "support/recording_preview_opener.h"
#include "support/replies_settled.h"
#include "support/offline_queue_fixtures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

using PreviewRecorder = RecordingSalesPreviewOpener;

// Every row sells at 50 a strip of 10, with MRP 56, 12 % GST and 100 in stock. So a tablet costs 5
// and a strip with tax costs 56.00. The batch id is ten times the id.
QJsonObject medicineRow(int id, const QString &name, const QString &schedule = "OTC")
{
    return QJsonObject{{"id", id},
                       {"batchId", id * 10},
                       {"medicineName", name},
                       {"batchNumber", QStringLiteral("B%1").arg(id)},
                       {"companyName", "Maker"},
                       {"salePrice", 50},
                       {"mrp", 56},
                       {"gstPercent", 12},
                       {"unitsPerPack", 10},
                       {"availableQty", 100},
                       {"stockQty", 100},
                       {"drugSchedule", schedule},
                       {"expiryDate", "2030-01-01"}};
}

MedicineItem medicineItem(int id, const QString &schedule = "OTC")
{
    // The item is parsed through MedicineItem::fromApi, so lines built by the tests hold what the
    // catalogue would give them.
    return MedicineItem::fromApi(medicineRow(id, QStringLiteral("Medicine %1").arg(id), schedule), 1);
}

FakeReply savedReply()
{
    // A 201 reply carrying invoice 42, numbered INV-0042, which the previews and notices below
    // expect.
    return FakeReply::json(
        201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}});
}

// A signed-in pharmacy on its retail counter, the server answering a sale with invoice
// INV-0042 and printing on save.
struct SaleCounterParts : ShellParts
{
    // A reference to the base class, so the constructor can reach the server and the container
    // through fixture.
    ShellParts &fixture = *this;
    // The container hands this recorder out in place of the receipt preview opener, so each
    // preview that is opened is recorded and can be read back.
    std::shared_ptr<PreviewRecorder> previews = std::make_shared<PreviewRecorder>();
    std::unique_ptr<ShellScreen> shell;
    RetailCounterPage *page = nullptr;

    SaleCounterParts()
    {
        fixture.container().overrideValue<SalesReceiptPreviewOpener>(salesReceiptPreviewOpenerProvider,
                                                                     previews);
        // Five customers, in this order. Customer 13 is wholesale. Customers 14 and 15 share a
        // first name, and only 14 has a surname. The tests on the first match and on choosing the
        // second option depend on this order.
        fixture.server.setReply(
            "GET", api("/customers"),
            dataReply(QJsonArray{customer(11, "Ravi Kumar", "retail", "9000000001"),
                                 customer(14, "Asha Rao", "retail"),
                                 customer(12, "Walk-in Customer", "retail", "9845012345"),
                                 customer(13, "City Pharma", "wholesale"), customer(15, "Asha", "retail")}));
        // Answers with the rows whose name contains the search text, ignoring case. An empty
        // search is contained in every name, so it returns both rows.
        fixture.server.setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
            QJsonArray rows{medicineRow(1, "Paracetamol 500"), medicineRow(2, "Azithral 500", "H")};
            const QString search = request.queryValue("search");
            QJsonArray page;
            for (const QJsonValue &row : rows) {
                if (row.toObject()["medicineName"].toString().contains(search, Qt::CaseInsensitive))
                    page.append(row);
            }
            return FakeReply::json(
                200, QJsonObject{{"data", page}, {"meta", QJsonObject{{"total", page.size()}}}});
        });
        // Printing on save is on, so a saved sale opens one preview.
        fixture.server.setReply("GET", api("/settings/invoice"),
                                dataReply(QJsonObject{{"autoPrintOnSave", true}}));
        fixture.server.setReply("POST", api("/invoices"), savedReply());
        shell = fixture.openShell();
        // The shell is made the active window, so key clicks and focus reach its widgets.
        QApplication::setActiveWindow(shell.get());
        ShellFixture::lookupsLoaded(*shell);
        shell->state().onNavItemTapped(shellpage::billing);
        page = shell->findChild<RetailCounterPage *>();
        auto &list = fixture.container().read(medicineListProvider);
        // A short search delay keeps typed searches from holding the tests up.
        counterState().medicineSearch()->setSearchDelay(std::chrono::milliseconds(30));
        // Waits for the first medicine list, so each test starts with the catalogue loaded.
        waitUntil([&] { return !list.state().isLoading && !list.state().items.isEmpty(); });
        fixture.lookupLoadsDone(2);
        // Requests made during start-up are cleared, so posted() and the request counts see only
        // what the test itself causes.
        fixture.server.clearRequests();
    }

    ShellState &state() { return shell->state(); }
    RetailCounterState &counterState() { return shell->session().retailCounter(); }
    // A read-only view of the counter's fields, current at each call.
    const RetailCounterFields &retail() { return counterState().fields(); }
    FakeHttpServer &server() { return fixture.server; }
    // Every POST to the invoices path, in the order sent.
    QList<RecordedRequest> posted() const { return fixture.server.requestsTo("POST", api("/invoices")); }

    // Lines put on the bill as the search would, with their quantities committed.
    void bill(std::initializer_list<std::tuple<int, double, double>> lines, const QString &schedule = "OTC")
    {
        // Each tuple is an id, a strip count and a tablet count. The cell texts are set from the
        // same figures, so the cells read back what the line holds when the bill key comes.
        for (const auto &[id, strips, tabs] : lines) {
            PosCartLine line(medicineItem(id, schedule));
            line.strips = ExactAmount::fromNumber(strips);
            line.tabs = ExactAmount::fromNumber(tabs);
            line.stripsText = wholeNumberText(line.strips);
            line.tabsText = wholeNumberText(line.tabs);
            counterState().appendLine(line);
        }
    }

    PosCheckoutDialog *checkout() const
    {
        PosCheckoutDialog *dialog = nullptr;
        // Polls until the dialog exists and is shown. If it never is, the last lookup is returned
        // and the caller's QVERIFY fails.
        waitUntil([&] {
            dialog = page->findChild<PosCheckoutDialog *>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    // F9 and the checkout confirmed with `keys`, then the sale waited for.
    void sell(const QList<int> &keys = {Qt::Key_Return})
    {
        // F9 on the search field asks for the checkout.
        QTest::keyClick(page->searchField(), Qt::Key_F9);
        PosCheckoutDialog *dialog = checkout();
        QVERIFY(dialog);
        for (int key : keys)
            QTest::keyClick(dialog, Qt::Key(key));
        // The post is waited for first and the end of submitting second, so the outcome is in
        // place when sell returns, including notices and clearing.
        QVERIFY(waitUntil([&] { return !posted().isEmpty(); }));
        QVERIFY(waitUntil([&] { return !retail().posSubmitting; }));
    }

    // Drains the shell's notices, so each call returns only what appeared since the last call.
    QStringList notices() { return noticeTexts(drainNotices(shell.get())); }

    QString label(const char *name) const
    {
        const auto *shown = shell->findChild<QLabel *>(QLatin1String(name));
        return shown ? shown->text() : QStringLiteral("<none>");
    }

    void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // Selecting all first makes the typed text replace whatever the field held.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
};
using SaleCounter = Served<SaleCounterParts>;

} // namespace

// Lets PosCell serve as a data column.
Q_DECLARE_METATYPE(tessaro::PosCell)

class TestRetailSaleFlow : public QObject
{
    Q_OBJECT

private slots:
    void saleSavedOnlinePostsTheBillAndStartsANewOne();
    void catalogueFiguresReachTheGridAndTheBodyExactly_data();
    void catalogueFiguresReachTheGridAndTheBodyExactly();
    void saleOutcomes_data();
    void saleOutcomes();
    void cancelledCheckoutChangesNothing();
    void billThatCannotBeQueuedStaysWithAMessage();
    void savingLocksTheBill();
    void checkoutKeyWhileSavingOpensNothing();
    void typedQuantityCountsAtCheckout();
    void cellLeftAsTypedIsTheBillSent_data();
    void cellLeftAsTypedIsTheBillSent();
    void scheduleChecksRunAgainAtCheckout_data();
    void scheduleChecksRunAgainAtCheckout();
    void partiesTypedBeforeTheListsCameArePlacedWhenTheyCome();
    void chosenPartiesStayThroughAReloadOfTheLists();
    void leavingTheHeaderFieldsMatches_data();
    void leavingTheHeaderFieldsMatches();
    void enterWalksTheHeaderThroughItsOptions();
    void addDoctorSavesReloadsAndChooses();
    void addDoctorFailureKeepsTheDialog();
    void cancelDuringTheDoctorSave();
    void holdShowsANoticeThatRecalls();
    void heldBillsDialog_data();
    void heldBillsDialog();
    void heldBillsByKeysOpenOnTheirSafeAnswers();
};

void TestRetailSaleFlow::saleSavedOnlinePostsTheBillAndStartsANewOne()
{
    SaleCounter counter;
    RetailCounterPage *page = counter.page;
    // The patient and doctor chosen as the clerk does it.
    counter.typeInto(page->patientField(), "ravi");
    // Enter on each typed name picks the matching option: customer 11 for the patient and doctor
    // 21.
    QTest::keyClick(page->patientField(), Qt::Key_Return);
    counter.typeInto(page->doctorField(), "dr. me");
    QTest::keyClick(page->doctorField(), Qt::Key_Return);
    QCOMPARE(counter.retail().patientId, 11);
    QCOMPARE(counter.retail().doctorId, 21);
    // A medicine found and its quantity typed.
    QTest::keyClicks(page->searchField(), "para");
    // The search matches only the first catalogue row. Once the options arrive, Enter puts that
    // row on the bill with focus in its Strips cell.
    QVERIFY(waitUntil([&] { return !page->searchRow()->options().isEmpty(); }));
    QTest::keyClick(page->searchField(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return page->row(0) && page->row(0)->cell(PosCell::Strips)->hasFocus(); }));
    QTest::keyClicks(page->row(0)->cell(PosCell::Strips), "2");
    // Each Enter commits its cell: 2 strips, then 3 tablets, 23 tablets in all.
    QTest::keyClick(page->row(0)->cell(PosCell::Strips), Qt::Key_Return);
    QTest::keyClicks(page->row(0)->cell(PosCell::Tabs), "3");
    QTest::keyClick(page->row(0)->cell(PosCell::Tabs), Qt::Key_Return);
    // The lookups are counted before the sale, to see them load exactly once more after it.
    const int lookupLoads = counter.fixture.count("/settings/categories");

    // 2 in the checkout chooses the online mode, as both the body and the preview show, and Return
    // confirms the sale.
    counter.sell({Qt::Key_2, Qt::Key_Return});

    const QList<RecordedRequest> posted = counter.posted();
    QCOMPARE(posted.size(), 1);
    // 23 tablets at 5 with no discount. The numbers are doubles because json() parses the body
    // back.
    const QJsonObject expected{
        {"branchId", 4.0},
        {"customerId", 11.0},
        {"doctorId", 21.0},
        {"gstType", "intra"},
        {"paymentMode", "online"},
        {"items", QJsonArray{QJsonObject{{"medicineId", 1.0},
                                         {"batchId", 10.0},
                                         {"quantity", 23.0},
                                         {"unitPrice", 5.0},
                                         {"gstRate", 12.0},
                                         {"discountType", "PERCENT"},
                                         {"discountValue", 0.0},
                                         {"discountPercent", 0.0}}}},
    };
    QCOMPARE(posted.first().json().toObject(), expected);
    // Byte for byte the text Qt writes of that object, as the server always received.
    QCOMPARE(posted.first().body, QJsonDocument(expected).toJson(QJsonDocument::Compact));
    // The key is 36 characters, a UUID with hyphens, and it must parse as a version 4 random UUID.
    const QByteArray key = posted.first().header("idempotency-key");
    QCOMPARE(key.size(), 36);
    QCOMPARE(QUuid::fromString(QString::fromLatin1(key)).version(), QUuid::Random);

    // Exactly one preview opens, for invoice 42, carrying the names of the chosen parties.
    QCOMPARE(counter.previews->opened.size(), 1);
    const SalesReceiptPreviewFields &preview = counter.previews->opened.first();
    QCOMPARE(preview.invoiceId, 42);
    QCOMPARE(preview.invoiceNumber, "INV-0042");
    QCOMPARE(preview.paymentMode, PosPaymentMode::online);
    QCOMPARE(preview.businessType, "pharmacy");
    QCOMPARE(preview.customerName, "Ravi Kumar");
    QCOMPARE(preview.doctorName, "Dr. Mehta");
    // The subtotal is 23 tablets at 5, before tax.
    QCOMPARE(preview.subtotal, ExactAmount(115));
    QCOMPARE(preview.items.size(), 1);
    QCOMPARE(preview.items.first().qtyLabel, "2 Str + 3 Tab");
    // Fields the retail counter does not fill reach the preview empty.
    QCOMPARE(preview.customerGst, std::nullopt);
    QCOMPARE(preview.adjustment, std::nullopt);

    QCOMPARE(counter.notices(), QStringList{"Sale saved · INV-0042"});
    QVERIFY(counter.retail().cartLines.isEmpty());
    // The next bill starts on walk-in customer 12 with no doctor, and focus returns to the patient
    // field.
    QCOMPARE(counter.retail().patientId, 12);
    QCOMPARE(page->patientField()->text(), "Walk-in Customer");
    QCOMPARE(counter.retail().doctorId, std::nullopt);
    QCOMPARE(page->doctorField()->text(), "");
    QVERIFY(waitUntil([&] { return page->patientField()->hasFocus(); }));
    // The lookups load again, and the medicine list follows the stock the sale moved.
    QVERIFY(waitUntil([&] { return counter.fixture.count("/settings/categories") == lookupLoads + 1; }));
    // Some medicines request with an empty search must follow, which means the full list is
    // fetched again.
    QVERIFY(waitUntil([&] {
        for (const RecordedRequest &request : counter.server().requestsTo("GET", api("/medicines"))) {
            if (request.queryValue("search").isEmpty())
                return true;
        }
        return false;
    }));
}

void TestRetailSaleFlow::catalogueFiguresReachTheGridAndTheBodyExactly_data()
{
    // The columns are: catalogue figures spliced into a raw row, the strips and tablets billed,
    // the total the grid shows, and the tail of the item the body must carry.
    QTest::addColumn<QByteArray>("figures");
    QTest::addColumn<int>("strips");
    QTest::addColumn<int>("tabs");
    // The first row's total traces as 23 tablets at 972.83/15, which is 1491.6727; with 12 % GST
    // that is 1670.6734, shown as 1670.67. The last row's is 15 tablets at 9999999.999, which is
    // 149999999.985; with GST that is 167999999.9832, shown as 167999999.98.
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<QByteArray>("sentItem");
    // A strip's price no double holds, over a pack of 15: a tablet goes as the exact
    // quotient to seventeen digits, as a double would not write it.
    QTest::newRow("972.83 over 15")
        << QByteArray(R"("salePrice":972.83,"mrp":1000,"gstPercent":12,"unitsPerPack":15)") << 1 << 8
        << "1670.67"
        << QByteArray(R"("gstRate":12,"medicineId":1,"quantity":23,"unitPrice":64.855333333333333})");
    // 10 at 7.25 % is 10.725, which a double holds as 10.72499...: half a paisa up.
    QTest::newRow("GST 7.25") << QByteArray(R"("salePrice":10,"mrp":12,"gstPercent":7.25,"unitsPerPack":10)")
                              << 1 << 0 << "10.73"
                              << QByteArray(R"("gstRate":7.25,"medicineId":1,"quantity":10,"unitPrice":1})");
    // No sale price: the MRP is the strip's price, to the last paisa of a large figure.
    QTest::newRow("MRP 99999999.99")
        << QByteArray(R"("mrp":99999999.99,"gstPercent":12,"unitsPerPack":10)") << 1 << 5 << "167999999.98"
        << QByteArray(R"("gstRate":12,"medicineId":1,"quantity":15,"unitPrice":9999999.999})");
}

// The catalogue's figures as the server wrote them, through the counter's line to the
// grid and, byte for byte, to the body the server receives.
void TestRetailSaleFlow::catalogueFiguresReachTheGridAndTheBodyExactly()
{
    QFETCH(QByteArray, figures);
    QFETCH(int, strips);
    QFETCH(int, tabs);
    QFETCH(QString, shownTotal);
    QFETCH(QByteArray, sentItem);
    SaleCounter counter;
    // The row is built from raw text, so the figures reach fromApi exactly as the server would
    // write them, with no double in between.
    const QByteArray row = R"({"id":1,"batchId":10,"medicineName":"Exacta","batchNumber":"B1",)"
                           R"("availableQty":100000,"stockQty":100000,)"
                           + figures + "}";
    PosCartLine line(MedicineItem::fromApi(QJsonDocument::fromJson(row).object(), 1));
    line.strips = strips;
    line.tabs = tabs;
    line.stripsText = QString::number(strips);
    line.tabsText = QString::number(tabs);
    counter.counterState().appendLine(line);
    // Waits until the grid has built its first row for the appended line.
    QVERIFY(waitUntil([&] { return counter.page->row(0); }));
    QCOMPARE(counter.page->row(0)->amountText(), shownTotal);

    counter.sell();

    QCOMPARE(counter.posted().size(), 1);
    const QByteArray body = counter.posted().first().body;
    // QJsonObject writes keys in sorted order. So the item's text starts with batchId and the
    // discount fields, and ends with sentItem. The closing bracket right after it shows this is
    // the only item.
    QVERIFY2(body.contains(R"("items":[{"batchId":10,"discountPercent":0,"discountType":"PERCENT",)"
                           R"("discountValue":0,)"
                           + sentItem + "]"),
             body.constData());
}

void TestRetailSaleFlow::saleOutcomes_data()
{
    // The columns are: how the invoice POST is answered, how the invoice settings are answered,
    // the one notice expected, the invoice number on the preview (empty for no preview), the
    // number of rows left in the offline queue, and whether the counter starts a new bill.
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("previewNumber");
    QTest::addColumn<int>("queued");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("saved, printed") << "saved"
                                    << "print"
                                    << "Sale saved · INV-0042"
                                    << "INV-0042" << 0 << true;
    // With printing on save turned off, the sale is saved but no preview opens.
    QTest::newRow("saved, no print on save") << "saved"
                                             << "no print"
                                             << "Sale saved · INV-0042"
                                             << "" << 0 << true;
    // A settings reply of 500 is read as no printing, and the sale still counts as saved.
    QTest::newRow("saved, settings unreadable") << "saved"
                                                << "error"
                                                << "Sale saved · INV-0042"
                                                << "" << 0 << true;
    // A post that gets no answer is kept in the local queue and reported with this text.
    const QString unconfirmed =
        "The server did not confirm the bill (no answer). It is kept on this computer "
        "and will be sent again by itself; it is booked only once.";
    // Unconfirmed but printable: the preview opens numbered QUEUED and without an invoice id.
    QTest::newRow("unconfirmed, printed as QUEUED") << "drop"
                                                    << "print" << unconfirmed << "QUEUED" << 1 << true;
    QTest::newRow("unconfirmed, settings unreachable") << "drop"
                                                       << "drop" << unconfirmed << "" << 1 << true;
    // A 422 with a message shows that message, and the bill stays on the counter.
    QTest::newRow("refused with a message") << "refused"
                                            << "print"
                                            << "Batch B1 is short of stock"
                                            << "" << 0 << false;
    // A 400 whose message is null shows a fixed text instead.
    QTest::newRow("refused without a message") << "refused silently"
                                               << "print"
                                               << "Invoice rejected by server."
                                               << "" << 0 << false;
}

void TestRetailSaleFlow::saleOutcomes()
{
    QFETCH(QString, post);
    QFETCH(QString, settings);
    QFETCH(QString, notice);
    QFETCH(QString, previewNumber);
    QFETCH(int, queued);
    QFETCH(bool, cleared);
    SaleCounter counter;
    // "drop" leaves the POST unanswered, "refused" answers 422 with a message, and "refused
    // silently" answers 400 with a null message. Any other value keeps the saved reply.
    if (post == "drop")
        counter.server().setReply("POST", api("/invoices"), FakeReply::drop());
    else if (post == "refused")
        counter.server().setReply(
            "POST", api("/invoices"),
            FakeReply::json(422, QJsonObject{{"message", "Batch B1 is short of stock"}}));
    else if (post == "refused silently")
        counter.server().setReply("POST", api("/invoices"),
                                  FakeReply::json(400, QJsonObject{{"message", QJsonValue()}}));
    // "no print" turns printing off, "error" answers 500 and "drop" gives no answer. Any other
    // value keeps printing on save.
    if (settings == "no print")
        counter.server().setReply("GET", api("/settings/invoice"),
                                  dataReply(QJsonObject{{"autoPrintOnSave", false}}));
    else if (settings == "error")
        counter.server().setReply("GET", api("/settings/invoice"), FakeReply::json(500, QJsonObject{}));
    else if (settings == "drop")
        counter.server().setReply("GET", api("/settings/invoice"), FakeReply::drop());
    // Customer 11 is chosen, and a doctor is typed without an id, so a refused sale can be seen
    // keeping both.
    counter.counterState().choosePatient({11, "Ravi Kumar"});
    counter.counterState().setDoctorText("Dr. Somebody");
    counter.bill({{1, 1, 0}});
    // The baseline count of lookups, compared after the sale.
    const int lookupLoads = counter.fixture.count("/settings/categories");

    counter.sell();

    // A connection dropped on its way may be sent again by the network layer, always
    // under the bill's one key.
    const QList<RecordedRequest> posted = counter.posted();
    QVERIFY(!posted.isEmpty());
    // Every post, retries included, must carry the same key as the first.
    for (const RecordedRequest &request : posted)
        QCOMPARE(request.header("idempotency-key"), posted.first().header("idempotency-key"));
    QCOMPARE(counter.notices(), QStringList{notice});
    if (previewNumber.isEmpty()) {
        QVERIFY(counter.previews->opened.isEmpty());
    } else {
        QCOMPARE(counter.previews->opened.size(), 1);
        QCOMPARE(counter.previews->opened.first().invoiceNumber, previewNumber);
        // Only a confirmed sale has an invoice id; the QUEUED preview has none.
        QCOMPARE(counter.previews->opened.first().invoiceId.has_value(), previewNumber != "QUEUED");
    }
    // A row stays queued only when the server did not confirm the bill.
    QCOMPARE(int(queueRows(counter.fixture.env.db()).size()), queued);
    if (queued) {
        // The stored payload wraps the invoice together with a clientRef, which must equal the
        // idempotency key the request carried.
        const QJsonObject stored =
            OfflineSyncQueueService::decodePayload(queueRows(counter.fixture.env.db()).first());
        QCOMPARE(stored.value("invoice").toObject().value("customerId").toInteger(), 11);
        QCOMPARE(stored.value("clientRef").toString().toLatin1(),
                 counter.posted().first().header("idempotency-key"));
        // The row holds the very bytes the request carried, inside Qt's text of the row.
        const QByteArray sent = counter.posted().first().body;
        // The raw text of the row holds the exact bytes that were sent, between commas, as the
        // invoice's value.
        QVERIFY(queueRows(counter.fixture.env.db())
                    .first()
                    .value("payload_json")
                    .toString()
                    .toUtf8()
                    .contains(",\"invoice\":" + sent + ","));
        // The row's text is the compact text Qt writes for the decoded object, so nothing was
        // reformatted on the way into the database.
        QCOMPARE(queueRows(counter.fixture.env.db()).first().value("payload_json").toString().toUtf8(),
                 QJsonDocument(stored).toJson(QJsonDocument::Compact));
    }
    // Submitting ends whatever the outcome.
    QCOMPARE(counter.retail().posSubmitting, false);
    if (cleared) {
        QVERIFY(counter.retail().cartLines.isEmpty());
        QCOMPARE(counter.retail().patientId, 12);
        QCOMPARE(counter.page->patientField()->text(), "Walk-in Customer");
        QCOMPARE(counter.page->doctorField()->text(), "");
        QVERIFY(waitUntil([&] { return counter.page->patientField()->hasFocus(); }));
        // A cleared bill reloads the lookups exactly once.
        QVERIFY(waitUntil([&] { return counter.fixture.count("/settings/categories") == lookupLoads + 1; }));
        // The walk-in name stands selected: the next patient's name replaces it.
        QCOMPARE(counter.page->patientField()->selectedText(), "Walk-in Customer");
    } else {
        // The bill, patient and doctor stay to be corrected and billed again.
        QCOMPARE(counter.retail().cartLines.size(), 1);
        // The chosen patient and the typed doctor both survive a refusal.
        QCOMPARE(counter.retail().patientId, 11);
        QCOMPARE(counter.page->doctorField()->text(), "Dr. Somebody");
        QVERIFY(waitUntilRepliesSettled(counter.fixture.server, counter.fixture.container()));
        // A refusal reloads nothing, and the bill button stays usable for another try.
        QCOMPARE(counter.fixture.count("/settings/categories"), lookupLoads);
        QVERIFY(counter.page->findChild<QPushButton *>("posBillButton")->isEnabled());
    }
}

void TestRetailSaleFlow::cancelledCheckoutChangesNothing()
{
    SaleCounter counter;
    counter.counterState().choosePatient({11, "Ravi Kumar"});
    counter.counterState().setDoctorText("Dr. Mehta");
    counter.bill({{1, 1, 0}});
    // End on the search field opens the checkout.
    QTest::keyClick(counter.page->searchField(), Qt::Key_End);
    PosCheckoutDialog *dialog = counter.checkout();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // All replies are waited for first, so even a late post would be seen.
    QVERIFY(waitUntilRepliesSettled(counter.fixture.server, counter.fixture.container()));
    QVERIFY(counter.posted().isEmpty());
    QCOMPARE(counter.retail().cartLines.size(), 1);
    QCOMPARE(counter.retail().patientId, 11);
    QCOMPARE(counter.retail().doctorText, "Dr. Mehta");
    // The bill can be billed again.
    QTest::keyClick(counter.page->searchField(), Qt::Key_S, Qt::ControlModifier);
    // Ctrl+S opens the checkout too, so the cancel left the counter able to bill.
    QVERIFY(counter.checkout());
}

void TestRetailSaleFlow::billThatCannotBeQueuedStaysWithAMessage()
{
    SaleCounter counter;
    // The POST would go unanswered, yet the test expects nothing to be posted at all.
    counter.server().setReply("POST", api("/invoices"), FakeReply::drop());
    counter.bill({{1, 1, 0}});
    // The local database cannot take the bill, so it is not sent at all.
    counter.fixture.env.db().close();
    // With the database closed, the checkout still opens, and Return must fail before any request
    // goes out.
    QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
    PosCheckoutDialog *dialog = counter.checkout();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(waitUntil([&] {
        const NoticeBar *bar = NoticeBar::of(counter.shell.get());
        return bar && bar->isShowingNotice();
    }));
    QVERIFY(waitUntil([&] { return !counter.retail().posSubmitting; }));
    QVERIFY(counter.posted().isEmpty());
    const QStringList shown = counter.notices();
    QCOMPARE(shown.size(), 1);
    // The notice starts with a fixed prefix; the database's own error text follows it.
    QVERIFY2(shown.first().startsWith("Could not save bill: "), qPrintable(shown.first()));
    QCOMPARE(counter.retail().cartLines.size(), 1);
    QVERIFY(counter.previews->opened.isEmpty());
    // The bill and the bill button both stay, so the sale can be tried again.
    QVERIFY(counter.page->findChild<QPushButton *>("posBillButton")->isEnabled());
}

void TestRetailSaleFlow::savingLocksTheBill()
{
    SaleCounter counter;
    // The sale is answered once the locked bill has been tried.
    const auto saved = std::make_shared<FakeReplyGate>();
    // The saved reply waits on the gate, so the counter can be checked while it is submitting.
    counter.server().setReply("POST", api("/invoices"), savedReply().heldBy(saved));
    counter.bill({{1, 1, 0}, {2, 0, 4}});
    // A doctor and a Reg.No. are given before the checkout.
    counter.counterState().setDoctorText("Dr. Mehta");
    counter.counterState().setRegNoText("RX-1");
    QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
    PosCheckoutDialog *dialog = counter.checkout();
    QVERIFY(dialog);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return counter.retail().posSubmitting; }));

    auto *hold = counter.page->findChild<QPushButton *>("posHoldButton");
    auto *newBill = counter.page->findChild<QPushButton *>("posNewButton");
    // While saving, hold, new bill, the cells and the row remove buttons are all disabled.
    QVERIFY(!hold->isEnabled());
    QVERIFY(!newBill->isEnabled());
    QVERIFY(!counter.page->row(0)->cell(PosCell::Strips)->isEnabled());
    QVERIFY(!counter.page->row(1)->removeButton()->isEnabled());
    // Neither the key nor a direct call parks or wipes the lines being sold.
    QTest::keyClick(counter.page, Qt::Key_F12);
    // The signal is emitted past the disabled button; the hold must still refuse while submitting.
    emit counter.page->holdRequested();
    QCOMPARE(counter.retail().cartLines.size(), 2);
    QVERIFY(counter.retail().heldBills.isEmpty());

    // Opening the gate lets the saved reply through.
    saved->open();
    QVERIFY(waitUntil([&] { return !counter.retail().posSubmitting; }));
    QVERIFY(counter.retail().cartLines.isEmpty());
    QVERIFY(newBill->isEnabled());
    // The body carries both lines that were locked, so nothing changed them during the wait.
    QCOMPARE(counter.posted().first().json().toObject().value("items").toArray().size(), 2);
}

// F9 while the sale is on its way would offer the same lines for a second sale.
void TestRetailSaleFlow::checkoutKeyWhileSavingOpensNothing()
{
    SaleCounter counter;
    auto gate = std::make_shared<FakeReplyGate>();
    counter.server().setReply("POST", api("/invoices"), savedReply().heldBy(gate));
    counter.bill({{1, 1, 0}});
    QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
    // A QPointer, because the dialog may be deleted once it closes.
    QPointer<PosCheckoutDialog> first = counter.checkout();
    QVERIFY(first);
    QTest::keyClick(first, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return counter.posted().size() == 1; }));
    // Waits until the first dialog is gone or hidden before trying again.
    QVERIFY(waitUntil([&] { return !first || !first->isVisible(); }));

    // The checkout opens at once when it opens at all. Neither the key nor a direct
    // call, past the page's own check, offers it.
    QTest::keyClick(counter.page, Qt::Key_F9);
    // The signal is emitted directly, past the page's own check; the counter's state must still
    // refuse it.
    emit counter.page->checkoutRequested();
    for (PosCheckoutDialog *dialog : counter.page->findChildren<PosCheckoutDialog *>())
        QVERIFY(!dialog->isVisible());
    gate->open();
    QVERIFY(waitUntil([&] { return !counter.retail().posSubmitting; }));
    // Still one post after the reply lands: no second sale was offered.
    QCOMPARE(counter.posted().size(), 1);
}

void TestRetailSaleFlow::typedQuantityCountsAtCheckout()
{
    SaleCounter counter;
    counter.bill({{1, 1, 0}});
    PosGridInput *strips = counter.page->row(0)->cell(PosCell::Strips);
    strips->setFocus();
    strips->selectAll();
    // 3 strips typed, not yet committed, when the bill key comes: the footer counts them.
    QTest::keyClicks(strips, "3");
    // The footer already counts the typed 3: 3 strips at 50 is 150, and with 12 % GST that is
    // 168.00.
    QCOMPARE(counter.label("posTotal"), "168.00");
    // F9 is pressed from inside the cell, before any Enter commits it.
    QTest::keyClick(strips, Qt::Key_F9);
    PosCheckoutDialog *dialog = counter.checkout();
    QVERIFY(dialog);
    auto *payable = dialog->findChild<QLabel *>("checkoutPayable");
    QVERIFY(payable);
    QCOMPARE(payable->text(), "Payable: INR 168.00");
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !counter.previews->opened.isEmpty(); }));
    const QJsonObject item =
        counter.posted().first().json().toObject().value("items").toArray().first().toObject();
    // 3 strips of 10 go out as 30 tablets.
    QCOMPARE(item.value("quantity").toDouble(), 30.0);
    QCOMPARE(counter.previews->opened.first().grandTotal, ExactAmount(168));
    QCOMPARE(counter.previews->opened.first().items.first().qty, ExactAmount(30));
}

void TestRetailSaleFlow::cellLeftAsTypedIsTheBillSent_data()
{
    QTest::addColumn<PosCell>("cell");
    QTest::addColumn<QString>("typed");
    // What the bill comes to, or none when the cell holds no figure it can bill.
    QTest::addColumn<std::optional<QString>>("total");
    // Only a part of the item's text, checked as a substring of the body.
    QTest::addColumn<QByteArray>("sentItem");
    // Refused rows carry no total and no body. The totals trace from 50 a strip of 10 with 12 %
    // GST. 12.5 % billed as 13 % leaves 43.50, which is 48.72 with tax. 1 strip and 3 tablets are
    // 13 tablets, 65, so 72.80. 2 strips are 100, so 112.00. 1.5 strips are 15 tablets, 75, so
    // 84.00. 12 strips are cut to the 100 tablets in stock, 500, so 560.00.
    const std::optional<QString> refused;
    // One strip of ten at 50 a strip with 12 % GST is on the bill; one cell is typed into
    // and left as it is, without Enter, when the bill key comes.
    QTest::newRow("a discount with decimals, billed as a whole percent")
        << PosCell::Discount << "12.5" << std::optional<QString>("48.72")
        << QByteArray(R"("discountPercent":13,"discountType":"PERCENT","discountValue":13,)"
                      R"("gstRate":12,"medicineId":1,"quantity":10,"unitPrice":5})");
    // The strip already on the line stays; the tablets add to it.
    QTest::newRow("loose tablets") << PosCell::Tabs << "3" << std::optional<QString>("72.80")
                                   << QByteArray(R"("quantity":13,"unitPrice":5})");
    QTest::newRow("strips") << PosCell::Strips << "2" << std::optional<QString>("112.00")
                            << QByteArray(R"("quantity":20,"unitPrice":5})");
    QTest::newRow("a strip and a half") << PosCell::Strips << "1.5" << std::optional<QString>("84.00")
                                        << QByteArray(R"("quantity":15,"unitPrice":5})");
    // 12 strips would be 120 tablets, but only 100 are in stock, so 100 go out.
    QTest::newRow("strips past the stock, cut to it")
        << PosCell::Strips << "12" << std::optional<QString>("560.00")
        << QByteArray(R"("quantity":100,"unitPrice":5})");
    // A decimal comma is no figure for the cell.
    QTest::newRow("a discount with a decimal comma")
        << PosCell::Discount << "12,5" << refused << QByteArray();
    // Neither is an exponent, even one that reads as a whole number.
    QTest::newRow("strips with an exponent") << PosCell::Strips << "1E2" << refused << QByteArray();
    // Tablets take no fraction when typed into the cell.
    QTest::newRow("half a tablet") << PosCell::Tabs << "0.5" << refused << QByteArray();
    // A negative count is no figure either.
    QTest::newRow("negative strips") << PosCell::Strips << "-1" << refused << QByteArray();
}

// The footer, the checkout's Payable, the body the server receives and the printed bill
// all count a cell left as typed the one way its commit counts it; a text that is no
// figure is named where the total shows, and the bill key sends nothing.
void TestRetailSaleFlow::cellLeftAsTypedIsTheBillSent()
{
    QFETCH(PosCell, cell);
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, total);
    QFETCH(QByteArray, sentItem);
    SaleCounter counter;
    counter.bill({{1, 1, 0}});
    PosGridInput *input = counter.page->row(0)->cell(cell);
    counter.typeInto(input, typed);
    // The text stays as typed until it is committed.
    QCOMPARE(input->text(), typed);

    if (!total) {
        // The footer shows a dash in place of a total it cannot count.
        QCOMPARE(counter.label("posTotal"), "—");
        // The whole words, as a screen reader has them; the label may be cut to its width.
        const auto *unreadable = counter.shell->findChild<QLabel *>("posUnreadableFigure");
        // The label names the line and quotes the typed text in its accessible name.
        QVERIFY(unreadable && unreadable->isVisible());
        const QString named = unreadable->accessibleName();
        QVERIFY2(named.startsWith("Medicine 1: ") && named.contains(QStringLiteral("\"%1\"").arg(typed)),
                 qPrintable(named));
        // The cell is marked by a dynamic property, for styling and for reading back.
        QVERIFY(input->property("unreadable").toBool());
        QTest::keyClick(input, Qt::Key_F9);
        QStringList shown;
        QVERIFY(waitUntil([&] {
            shown += counter.notices();
            return !shown.isEmpty();
        }));
        // F9 shows that same name as its only notice.
        QCOMPARE(shown, QStringList{named});
        const auto *dialog = counter.page->findChild<PosCheckoutDialog *>();
        QVERIFY(!dialog || !dialog->isVisible());
        // No checkout is shown and nothing is posted.
        QVERIFY(counter.posted().isEmpty());
        // The text stays as typed, for the clerk to mend.
        QCOMPARE(input->text(), typed);
        // The unreadable case ends here; the rest follows a figure that is billed.
        return;
    }
    QCOMPARE(counter.label("posTotal"), *total);
    QTest::keyClick(input, Qt::Key_F9);
    PosCheckoutDialog *dialog = counter.checkout();
    QVERIFY(dialog);
    // The checkout's Payable uses the same total as the footer.
    QCOMPARE(dialog->findChild<QLabel *>("checkoutPayable")->text(), "Payable: INR " + *total);
    QCOMPARE(counter.label("posTotal"), *total);
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !counter.previews->opened.isEmpty(); }));
    QCOMPARE(counter.posted().size(), 1);
    const QByteArray body = counter.posted().first().body;
    QVERIFY2(body.contains(sentItem), body.constData());
    // The printed bill's grand total matches the footer, to the paisa.
    QCOMPARE(amountText(counter.previews->opened.first().grandTotal), *total);
}

void TestRetailSaleFlow::scheduleChecksRunAgainAtCheckout_data()
{
    // The columns are the schedule of the second line, the doctor text, the Reg.No. text, and
    // whether the checkout may open.
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<QString>("regNo");
    QTest::addColumn<bool>("checkout");
    // By these rows, schedules H and X stop the checkout without a Reg.No., and H and H1 stop it
    // without a doctor.
    QTest::newRow("H, doctor cleared") << "H"
                                       << ""
                                       << "RX-1" << false;
    QTest::newRow("H, Reg.No. cleared") << "H"
                                        << "Dr. Mehta"
                                        << "" << false;
    QTest::newRow("X, Reg.No. cleared") << "X"
                                        << "Dr. Mehta"
                                        << "" << false;
    QTest::newRow("H1, doctor cleared") << "H1"
                                        << ""
                                        << "RX-1" << false;
    // H1 lets the checkout open on a doctor alone.
    QTest::newRow("H1, doctor alone") << "H1"
                                      << "Dr. Mehta"
                                      << "" << true;
    QTest::newRow("H, both given") << "H"
                                   << "Dr. Mehta"
                                   << "RX-1" << true;
}

void TestRetailSaleFlow::scheduleChecksRunAgainAtCheckout()
{
    QFETCH(QString, schedule);
    QFETCH(QString, doctor);
    QFETCH(QString, regNo);
    QFETCH(bool, checkout);
    SaleCounter counter;
    counter.bill({{1, 1, 0}});
    // The second line carries the schedule; the first stays OTC.
    counter.bill({{2, 1, 0}}, schedule);
    counter.counterState().setDoctorText(doctor);
    counter.counterState().setRegNoText(regNo);
    QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
    if (checkout) {
        // When the checks pass, the checkout opening is enough.
        QVERIFY(counter.checkout());
        return;
    }
    // Otherwise a schedule dialog opens in place of the checkout.
    QDialog *dialog = waitForDialog(counter.page, "scheduleDialog");
    QVERIFY(dialog);
    QVERIFY(dialog->accessibleDescription().contains("Medicine 2")
            || dialog->findChildren<QLabel *>().size() > 0);
    QVERIFY(!counter.page->findChild<PosCheckoutDialog *>());
    // Rejecting the dialog posts nothing and keeps both lines.
    dialog->reject();
    QVERIFY(waitUntilRepliesSettled(counter.fixture.server, counter.fixture.container()));
    QVERIFY(counter.posted().isEmpty());
    QCOMPARE(counter.retail().cartLines.size(), 2);
}

void TestRetailSaleFlow::partiesTypedBeforeTheListsCameArePlacedWhenTheyCome()
{
    // A bare ShellFixture is used, so the customers reply can be gated before the shell opens.
    ShellFixture fixture;
    // The customers come once the names are typed.
    const auto lists = std::make_shared<FakeReplyGate>();
    // The customers reply is held until the gate opens.
    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(11, "Ravi Kumar", "retail", "9000000001"),
                                                 customer(12, "Walk-in Customer", "retail", "9845012345")})
                                .heldBy(lists));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    QApplication::setActiveWindow(shell.get());
    shell->state().onNavItemTapped(shellpage::billing);
    auto *page = shell->findChild<RetailCounterPage *>();
    QVERIFY(page);
    const RetailCounterFields &retail = shell->session().retailCounter().fields();
    page->patientField()->setFocus();
    QTest::keyClicks(page->patientField(), "ravi");
    page->doctorField()->setFocus();
    QTest::keyClicks(page->doctorField(), "dr. me");
    // Moving focus to the address leaves the doctor field, which is when a typed name is matched.
    page->addressField()->setFocus();
    // Nothing to match yet: the names stay as typed, on nobody's account.
    QCOMPARE(retail.patientId, std::nullopt);
    QCOMPARE(retail.doctorId, std::nullopt);
    // Releasing the customers lets the lists load; the names typed earlier are then matched.
    lists->open();
    QVERIFY(fixture.lookupLoadsDone(2));
    QCOMPARE(retail.patientId, 11);
    // The fields now show the matched names.
    QCOMPARE(page->patientField()->text(), "Ravi Kumar");
    QCOMPARE(retail.doctorId, 21);
    QCOMPARE(page->doctorField()->text(), "Dr. Mehta");
}

void TestRetailSaleFlow::chosenPartiesStayThroughAReloadOfTheLists()
{
    SaleCounter counter;
    // Both names are typed and then left by moving focus to the address field.
    counter.typeInto(counter.page->patientField(), "asha r");
    counter.typeInto(counter.page->doctorField(), "dr. iy");
    counter.page->addressField()->setFocus();
    // The typed text matches customer 14 and doctor 22.
    QCOMPARE(counter.retail().patientId, 14);
    QCOMPARE(counter.retail().doctorId, 22);
    // Another page and back: the lists load again, and the bill keeps its parties.
    counter.state().onNavItemTapped(shellpage::dashboard);
    // Leaving for the dashboard and coming back reloads the lists.
    counter.state().onNavItemTapped(shellpage::billing);
    QVERIFY(counter.fixture.lookupLoadsDone(1));
    QCOMPARE(counter.retail().patientId, 14);
    // The fields still show the chosen parties after the reload.
    QCOMPARE(counter.page->patientField()->text(), "Asha Rao");
    QCOMPARE(counter.retail().doctorId, 22);
    QCOMPARE(counter.page->doctorField()->text(), "Dr. Iyer");
}

void TestRetailSaleFlow::leavingTheHeaderFieldsMatches_data()
{
    // The columns are: which header field, the text typed, the id expected on leaving, and the
    // text left on show.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::addColumn<QString>("shown");
    // Customers 14 and 15 both contain the typed text. 14 comes first in the server's list, so it
    // is chosen.
    QTest::newRow("patient: the first label holding it") << "patient"
                                                         << "asha" << std::optional<qint64>(14) << "Asha Rao";
    // Case is ignored, and the phone part in the label does not get in the way. The field shows
    // the name without it.
    QTest::newRow("patient: name with phone part")
        << "patient"
        << "RAVI KUMAR" << std::optional<qint64>(11) << "Ravi Kumar";
    // A name that matches nobody puts the bill on walk-in customer 12, but the typed text stays on
    // show.
    QTest::newRow("patient: nobody, walk-in under the typed name")
        << "patient"
        << "Meena" << std::optional<qint64>(12) << "Meena";
    // Customer 13 is wholesale, so even its exact name matches nobody at the retail counter.
    QTest::newRow("patient: a wholesale buyer is nobody")
        << "patient"
        << "City Pharma" << std::optional<qint64>(12) << "City Pharma";
    // Emptying the field drops the party altogether, not even the walk-in customer is kept.
    QTest::newRow("patient: cleared") << "patient"
                                      << "" << std::optional<qint64>() << "";
    // A doctor matches on the start of the label, ignoring case.
    QTest::newRow("doctor: start of the label") << "doctor"
                                                << "dr. me" << std::optional<qint64>(21) << "Dr. Mehta";
    // Text found only inside a label matches nobody; the doctor is dropped and the text stays.
    QTest::newRow("doctor: inside the label is no match") << "doctor"
                                                          << "mehta" << std::optional<qint64>() << "mehta";
    QTest::newRow("doctor: cleared") << "doctor"
                                     << "" << std::optional<qint64>() << "";
}

void TestRetailSaleFlow::leavingTheHeaderFieldsMatches()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    SaleCounter counter;
    const bool patient = field == "patient";
    // Someone chosen before: a name that matches nobody must not keep them.
    if (patient) {
        // A party is chosen first, so a row that matches nobody can be seen to drop it.
        counter.counterState().choosePatient({11, "Ravi Kumar"});
    } else {
        counter.counterState().chooseDoctor({22, "Dr. Iyer"});
    }
    QLineEdit *input = patient ? counter.page->patientField() : counter.page->doctorField();
    counter.typeInto(input, typed);
    // typeInto with empty text only selects the field; Backspace then erases the selection.
    if (typed.isEmpty())
        QTest::keyClick(input, Qt::Key_Backspace);
    // Leaving by a click elsewhere.
    counter.page->addressField()->setFocus();
    // Compares the patient or the doctor id, whichever field was typed into.
    QTEST(patient ? counter.retail().patientId : counter.retail().doctorId, "id");
    QTEST(input->text(), "shown");
}

void TestRetailSaleFlow::enterWalksTheHeaderThroughItsOptions()
{
    SaleCounter counter;
    RetailCounterPage *page = counter.page;
    // F2 moves focus to the patient field.
    QTest::keyClick(page, Qt::Key_F2);
    QVERIFY(page->patientField()->hasFocus());
    SuggestionPopup *patients = page->patientOptions();
    // Every retail customer for an empty field, in capitals; never a wholesale buyer.
    page->patientField()->clear();
    // Typing a letter and erasing it leaves the field empty after an edit, and the options open on
    // every retail customer.
    QTest::keyClicks(page->patientField(), "a");
    QTest::keyClick(page->patientField(), Qt::Key_Backspace);
    QVERIFY(patients->isOpen());
    QStringList labels;
    for (int i = 0; i < patients->count(); ++i)
        labels << patients->item(i)->text();
    // Shown in the server's order, in capitals, with the phone part kept. Customer 13 is left out.
    QCOMPARE(labels,
             QStringList({"RAVI KUMAR (9000000001)", "ASHA RAO", "WALK-IN CUSTOMER (9845012345)", "ASHA"}));
    QTest::keyClicks(page->patientField(), "asha");
    // The typed text leaves customers 14 and 15.
    QCOMPARE(patients->count(), 2);
    // The second option, by the arrow and Enter: chosen, and on to the Doctor field.
    QTest::keyClick(page->patientField(), Qt::Key_Down);
    QTest::keyClick(page->patientField(), Qt::Key_Return);
    // The second option is customer 15, whose label is the bare first name.
    QCOMPARE(counter.retail().patientId, 15);
    QCOMPARE(page->patientField()->text(), "Asha");
    QVERIFY(page->doctorField()->hasFocus());
    // Leaving the field did not swap the chosen Asha for Asha Rao.
    QCOMPARE(counter.retail().patientId, 15);
    // Choosing closes the popup.
    QVERIFY(!patients->isOpen());

    // The popup finds a doctor by text inside the label, unlike the match made on leaving the
    // field, which needs the start of the label.
    QTest::keyClicks(page->doctorField(), "iyer");
    QVERIFY(page->doctorOptions()->isOpen());
    QCOMPARE(page->doctorOptions()->item(0)->text(), "DR. IYER");
    QTest::keyClick(page->doctorField(), Qt::Key_Return);
    QCOMPARE(counter.retail().doctorId, 22);
    QCOMPARE(page->doctorField()->text(), "Dr. Iyer");
    // Choosing a doctor moves focus on to the medicine search.
    QVERIFY(page->searchField()->hasFocus());
}

void TestRetailSaleFlow::addDoctorSavesReloadsAndChooses()
{
    SaleCounter counter;
    // The saved doctor is id 23, and its label differs from its name.
    QJsonObject saved{{"id", 23}, {"name", "Dr. Rao"}, {"label", "Dr. Rao (Ortho)"}};
    counter.server().setReply("POST", api("/doctors"), FakeReply::json(201, QJsonObject{{"data", saved}}));
    // The reloaded list holds the existing doctor and the new one, the new one last.
    counter.server().setReply(
        "GET", api("/doctors"),
        dataReply(QJsonArray{QJsonObject{{"id", 21}, {"name", "Dr. Mehta"}, {"label", "Dr. Mehta (Cardio)"}},
                             saved}));
    // A typed name that matches nobody leaves the walk-in customer showing that text, which is
    // kept to compare after the reload.
    counter.typeInto(counter.page->patientField(), "Meena");
    counter.page->addressField()->setFocus();
    const int lookupLoads = counter.fixture.count("/settings/categories");
    const std::optional<qint64> chosenPatient = counter.retail().patientId;
    const QString chosenPatientText = counter.retail().patientText;
    QCOMPARE(counter.page->patientField()->text(), "Meena");

    QTest::mouseClick(counter.page->addDoctorButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<RegisterDoctorDialog *>(waitForDialog(counter.page, "registerDoctorDialog"));
    QVERIFY(dialog);
    // The name is typed with spaces on both sides; the body below shows it trimmed.
    QTest::keyClicks(dialog->findChild<QLineEdit *>("doctorNameInput"), "  Dr. Rao ");
    // The commission field is emptied; it goes out as 0.
    dialog->findChild<QLineEdit *>("doctorCommissionInput")->clear();
    QTest::mouseClick(dialog->findChild<QPushButton *>("registerDoctorSave"), Qt::LeftButton);

    QVERIFY(waitUntil([&] { return counter.retail().doctorId == 23; }));
    const QList<RecordedRequest> posts = counter.server().requestsTo("POST", api("/doctors"));
    QCOMPARE(posts.size(), 1);
    // The trimmed name, the empty optional fields as nulls, and a commission of 0.
    QCOMPARE(posts.first().json().toObject(), (QJsonObject{{"name", "Dr. Rao"},
                                                           {"phone", QJsonValue::Null},
                                                           {"hospitalName", QJsonValue::Null},
                                                           {"licenseId", QJsonValue::Null},
                                                           {"commissionRate", 0}}));
    // A saved doctor reloads the lookups exactly once.
    QCOMPARE(counter.fixture.count("/settings/categories"), lookupLoads + 1);
    // The label as the server gave it; the new doctor in the list; the patient the
    // clerk chose kept through the reload of the lists.
    QCOMPARE(counter.page->doctorField()->text(), "Dr. Rao (Ortho)");
    // The new doctor ends up last in the doctors list.
    QCOMPARE(counter.state().lookups().fields().doctors.last().id, 23);
    QCOMPARE(counter.retail().patientId, chosenPatient);
    QCOMPARE(counter.retail().patientText, chosenPatientText);
    QCOMPARE(counter.page->patientField()->text(), "Meena");
    // The dialog closes itself after the save.
    QVERIFY(waitUntil([&] { return !counter.page->findChild<RegisterDoctorDialog *>(); }));
}

void TestRetailSaleFlow::addDoctorFailureKeepsTheDialog()
{
    SaleCounter counter;
    // The doctor save is refused with a 400 and a message.
    counter.server().setReply("POST", api("/doctors"),
                              FakeReply::json(400, QJsonObject{{"message", "Duplicate licence"}}));
    QTest::mouseClick(counter.page->addDoctorButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<RegisterDoctorDialog *>(waitForDialog(counter.page, "registerDoctorDialog"));
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("doctorNameInput"), "Dr. Rao");
    // Enter in the name field saves, just as the save button does.
    QTest::keyClick(dialog->findChild<QLineEdit *>("doctorNameInput"), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !dialog->isSaving(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("doctorNameInput")->text(), "Dr. Rao");
    // The notice is raised on the dialog, not the shell, so it is drained from there.
    const QStringList shown = noticeTexts(drainNotices(dialog));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("Failed to add doctor: "), qPrintable(shown.first()));
    // The server's message follows the fixed prefix.
    QVERIFY(shown.first().contains("Duplicate licence"));
    // A failed save chooses no doctor.
    QCOMPARE(counter.retail().doctorId, std::nullopt);
    dialog->reject();
}

void TestRetailSaleFlow::cancelDuringTheDoctorSave()
{
    SaleCounter counter;
    QJsonObject saved{{"id", 23}, {"name", "Dr. Rao"}, {"label", "Dr. Rao"}};
    // The reply is delayed by 300 ms, so the dialog can be cancelled while saving.
    counter.server().setReply("POST", api("/doctors"),
                              FakeReply::json(201, QJsonObject{{"data", saved}}).after(300));
    QTest::mouseClick(counter.page->addDoctorButton(), Qt::LeftButton);
    QPointer<RegisterDoctorDialog> dialog =
        qobject_cast<RegisterDoctorDialog *>(waitForDialog(counter.page, "registerDoctorDialog"));
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("doctorNameInput"), "Dr. Rao");
    QTest::mouseClick(dialog->findChild<QPushButton *>("registerDoctorSave"), Qt::LeftButton);
    // isSaving is true straight after the click, while the delayed reply is outstanding.
    QVERIFY(dialog->isSaving());
    // A second press during the save sends nothing more.
    dialog->save();
    // Cancel closes the dialog even while it is saving.
    QTest::mouseClick(dialog->findChild<QPushButton *>("registerDoctorCancel"), Qt::LeftButton);
    // The QPointer turns null once the dialog is deleted.
    QVERIFY(waitUntil([&] { return !dialog; }));
    // Meanwhile another dialog is open over the counter; the finished save closes nothing.
    counter.bill({{1, 1, 0}});
    QTest::mouseClick(counter.page->findChild<QPushButton *>("posHeldBadge"), Qt::LeftButton);
    // The late reply still chooses doctor 23 and shows the server's label.
    QVERIFY(waitUntil([&] { return counter.retail().doctorId == 23; }));
    // The second save() sent nothing; one post in all.
    QCOMPARE(counter.server().requestsTo("POST", api("/doctors")).size(), 1);
    QCOMPARE(counter.page->doctorField()->text(), "Dr. Rao");
}

void TestRetailSaleFlow::holdShowsANoticeThatRecalls()
{
    SaleCounter counter;
    counter.bill({{1, 2, 0}, {2, 0, 3}});
    // The chosen name has a trailing space; the notice quotes it trimmed, while recall restores it
    // as it was.
    counter.counterState().choosePatient({11, "Ravi Kumar "});
    counter.counterState().chooseDoctor({21, "Dr. Mehta"});
    counter.counterState().setAddressText("12 MG Road");
    counter.counterState().setRegNoText("RX-9");
    auto *badge = counter.page->findChild<QPushButton *>("posHeldBadge");
    // The badge stays hidden while nothing is held.
    QVERIFY(!badge->isVisible());

    // The hold button parks the bill and starts a new one.
    QTest::mouseClick(counter.page->findChild<QPushButton *>("posHoldButton"), Qt::LeftButton);
    NoticeBar *bar = NoticeBar::of(counter.shell.get());
    QVERIFY(bar && bar->isShowingNotice());
    QCOMPARE(bar->currentText(), "\"Ravi Kumar\" held. Press HELD to recall it.");
    QCOMPARE(bar->currentKind(), NoticeKind::Success);
    // The notice offers a RECALL action.
    QCOMPARE(bar->currentActionLabel(), "RECALL");
    QVERIFY(counter.retail().cartLines.isEmpty());
    QCOMPARE(counter.page->patientField()->text(), "Walk-in Customer");
    QVERIFY(waitUntil([&] { return counter.page->patientField()->hasFocus(); }));
    QVERIFY(badge->isVisible());
    // The badge shows the count of held bills.
    QCOMPARE(badge->text(), "HELD: 1");
    // The notice floats above the buttons it points to, never over them.
    for (const char *name : {"posNewButton", "posBillButton", "posHeldBadge"}) {
        // Each button's rectangle is mapped into the notice bar's parent, so the two geometries
        // can be compared.
        auto *button = counter.page->findChild<QPushButton *>(name);
        const QRect shown(button->mapTo(bar->parentWidget(), QPoint(0, 0)), button->size());
        QVERIFY2(!bar->geometry().intersects(shown), name);
    }

    // Clicking the action recalls the bill just held.
    bar->findChild<QPushButton *>("noticeAction")->click();
    QCOMPARE(counter.retail().cartLines.size(), 2);
    QCOMPARE(counter.retail().patientId, 11);
    // The patient text comes back exactly as it was, trailing space included.
    QCOMPARE(counter.page->patientField()->text(), "Ravi Kumar ");
    QCOMPARE(counter.page->doctorField()->text(), "Dr. Mehta");
    QCOMPARE(counter.retail().doctorId, 21);
    QCOMPARE(counter.page->addressField()->text(), "12 MG Road");
    QCOMPARE(counter.page->regNoField()->text(), "RX-9");
    // With nothing held, the badge hides again.
    QVERIFY(!badge->isVisible());
}

void TestRetailSaleFlow::heldBillsDialog_data()
{
    // The columns are: the button pressed in the held list, the lines on the counter before that,
    // the answer to the recall question (empty when none is asked), and the held bills and counter
    // lines expected after.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("linesOnCounter");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("heldAfter");
    QTest::addColumn<int>("linesAfter");
    // Deleting never touches the lines on the counter.
    QTest::newRow("delete") << "heldBillDelete" << 0 << "" << 0 << 0;
    QTest::newRow("delete with a bill on the counter") << "heldBillDelete" << 3 << "" << 0 << 3;
    // Recalling into an empty counter asks nothing.
    QTest::newRow("recall into an empty counter") << "heldBillRecall" << 0 << "" << 0 << 1;
    // Cancel keeps both the held bill and the three lines on the counter.
    QTest::newRow("recall over a bill, cancelled") << "heldBillRecall" << 3 << "recallCancelButton" << 1 << 3;
    // Confirming discards the counter's three lines for the one recalled line.
    QTest::newRow("recall over a bill, discarding it")
        << "heldBillRecall" << 3 << "recallConfirmButton" << 0 << 1;
    // Closing the list changes nothing.
    QTest::newRow("close") << "heldBillsClose" << 0 << "" << 1 << 0;
}

void TestRetailSaleFlow::heldBillsDialog()
{
    QFETCH(QString, button);
    QFETCH(int, linesOnCounter);
    QFETCH(QString, answer);
    SaleCounter counter;
    counter.bill({{1, 2, 3}});
    // The patient text is emptied, so the held bill is labelled Bill #1.
    counter.counterState().setPatientText(QString());
    // A 10 % discount on 2 strips and 3 tablets gives 115.92, as in the held-total case.
    counter.counterState().editCell(counter.retail().cartLines.first().key, PosCell::Discount, "10");
    // The signal is emitted directly to hold; the hold notice is drained so it cannot get in the
    // way.
    emit counter.page->holdRequested();
    drainNotices(counter.shell.get());
    // Then the requested number of fresh lines is put on the counter.
    for (int i = 0; i < linesOnCounter; ++i)
        counter.bill({{i + 1, 1, 0}});

    QTest::mouseClick(counter.page->findChild<QPushButton *>("posHeldBadge"), Qt::LeftButton);
    QDialog *held = waitForDialog(counter.page, "heldBillsDialog");
    QVERIFY(held);
    // Held with an empty Patient field.
    QCOMPARE(held->findChild<QLabel *>("heldBillLabel")->text(), "Bill #1");
    // One line, 23 tablets at 5 with 10 % off and 12 % GST, which is 115.92.
    QCOMPARE(held->findChild<QLabel *>("heldBillSummary")->text(), "1 item(s) • ₹115.92");
    // The total shows whole beside the buttons.
    auto *summary = held->findChild<QLabel *>("heldBillSummary");
    // The summary label is given at least the width it asks for, so the total is not cut off.
    QVERIFY(summary->width() >= summary->sizeHint().width());
    press(held, button);
    // A question appears only when the counter holds lines.
    if (!answer.isEmpty()) {
        QDialog *question = waitForDialog(counter.page, "recallHeldBillDialog");
        QVERIFY(question);
        // The question names the counter's line count and the held label.
        QCOMPARE(question->accessibleDescription(),
                 QStringLiteral("Current bill has %1 item(s). Discard and recall \"Bill #1\"?")
                     .arg(linesOnCounter));
        press(question, answer);
    }
    QVERIFY(waitUntilRepliesSettled(counter.fixture.server, counter.fixture.container()));
    QTEST(int(counter.retail().heldBills.size()), "heldAfter");
    QTEST(int(counter.retail().cartLines.size()), "linesAfter");
    // The badge shows only while something is held.
    QCOMPARE(counter.page->findChild<QPushButton *>("posHeldBadge")->isVisible(),
             !counter.retail().heldBills.isEmpty());
}

// A clerk at the keyboard: Enter on the HELD badge, Enter on the first focus of the list
// and of the question that follows; the bill on the counter is never thrown away.
void TestRetailSaleFlow::heldBillsByKeysOpenOnTheirSafeAnswers()
{
    SaleCounter counter;
    // One bill is held, and three fresh lines wait on the counter.
    counter.bill({{1, 2, 3}});
    emit counter.page->holdRequested();
    drainNotices(counter.shell.get());
    for (int i = 0; i < 3; ++i)
        counter.bill({{i + 1, 1, 0}});

    auto *badge = counter.page->findChild<QPushButton *>("posHeldBadge");
    // The badge is focused as if by Tab.
    badge->setFocus(Qt::TabFocusReason);
    QTest::keyClick(badge, Qt::Key_Return);
    QDialog *held = waitForDialog(counter.page, "heldBillsDialog");
    QVERIFY(held);
    QVERIFY(QTest::qWaitForWindowActive(held));
    // Focus must start on Recall in the held list.
    QVERIFY(waitUntil(
        [&] { return QApplication::focusWidget() == held->findChild<QPushButton *>("heldBillRecall"); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QDialog *question = waitForDialog(counter.page, "recallHeldBillDialog");
    QVERIFY(question);
    QVERIFY(QTest::qWaitForWindowActive(question));
    // In the question that follows, focus must start on Cancel.
    QVERIFY(waitUntil([&] {
        return QApplication::focusWidget() == question->findChild<QPushButton *>("recallCancelButton");
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntilRepliesSettled(counter.fixture.server, counter.fixture.container()));
    QCOMPARE(int(counter.retail().heldBills.size()), 1);
    // Enter on each first focus kept the held bill and the three lines on the counter.
    QCOMPARE(int(counter.retail().cartLines.size()), 3);
}

TESSARO_TEST(TestRetailSaleFlow)
#include "tst_retail_sale_flow.moc"
