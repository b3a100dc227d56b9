/*
 * Tests how the purchase entry submits to a fake HTTP server. The cases cover refusals before
 * sending, the exact JSON body, decimals sent digit for digit, the reset after a save, how replies
 * are read, and failed or unconfirmed answers that are kept as pending bookings. They also cover
 * the entry locked while a save is under way. SubmitParts builds a PurchaseEntryState over the
 * shell fixture, with a recording page host whose notices each test reads. Tests fill the entry,
 * queue or set a reply, submit, and then check the notices, the recorded POSTs and the fields.
 */
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include "core/network/api_error.h"
#include "core/bookings/booking_actions.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_results.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/lookups/shared_lookups.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/async.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::purchase;
using shell::api;

namespace {

// Every test queues replies on this path, and sent() filters the recorded requests by it, so other
// traffic such as medicine reloads is never counted.
const QString submitPurchasesPath = QStringLiteral("/api/v1/purchases");

// Members are initialised in declaration order, so host and lookups already exist when the default
// initialiser of state passes them to the PurchaseEntryState constructor. Moving state above them
// would hand it unconstructed objects.
struct SubmitParts : shell::ShellParts
{
    // Reference to this object's own ShellParts part, so the shell's server and container are
    // reached through the same name everywhere.
    shell::ShellParts &base = *this;
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    // Held by unique_ptr so stateGoneBeforeTheReply can destroy the entry while a submit is still
    // waiting for its reply.
    std::unique_ptr<PurchaseEntryState> state =
        std::make_unique<PurchaseEntryState>(base.container(), lookups, host);

    FakeHttpServer &server() { return base.server; }
    PurchaseEntryState &entry() { return *state; }
    const PurchaseEntryFields &fields() const { return state->fields(); }

    // Supplier, invoice number and one complete line.
    void fillReadyEntry()
    {
        // The padding is kept on purpose. The notices quote "Apex Distributors" and "SUP-77"
        // trimmed, and sendsThePurchase checks the same trimming in the body.
        state->setSupplierName(QStringLiteral(" Apex Distributors "));
        state->setInvoiceNumber(QStringLiteral(" SUP-77 "));
        // Three strips at rate 10 with the default ten units per strip and 12% GST: 3 × 10 = 30,
        // plus 3.60 GST, gives the ₹33.60 that the failure notices quote.
        state->replaceLines({line("Azee 500", "3", "10", "12")});
    }

    // A submit that goes on while the test looks at the entry.
    bool submitDone = false;
    // The returned task is not awaited, so the test keeps running while submit waits on the
    // server. submitDone turns true only once that submit has finished.
    void startSubmit() { submitInBackground(*state, submitDone); }
    // Static and taking references, so the coroutine frame holds only the entry and the flag it
    // was given. The flag is set after submit resumes, whatever the outcome.
    static QCoro::Task<void> submitInBackground(PurchaseEntryState &state, bool &done)
    {
        co_await state.submit();
        done = true;
    }

    // Only POSTs to the submit path are returned, in the order they were recorded.
    RecordedRequests sent() const { return base.server.requestsTo("POST", submitPurchasesPath); }
    // Blocks the test until this submit has finished, including any notice it posts.
    void submit() { await(state->submit()); }
};
using SubmitFixture = Served<SubmitParts>;

// Builds a 201 success reply with the given data. message defaults to "Purchase saved", and an
// undefined QJsonValue leaves the message key out entirely.
FakeReply savedReply(const QJsonObject &data, const QJsonValue &message = QStringLiteral("Purchase saved"))
{
    QJsonObject body{{"success", true}, {"data", data}};
    if (!message.isUndefined())
        body.insert("message", message);
    return FakeReply::json(201, body);
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies its rows, and each case
// builds a fresh SubmitFixture so that no server queue or notice carries over.
class PurchaseSubmitTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row breaks exactly one condition. A supplier of two spaces counts as missing, and an
    // empty medicine name leaves no complete line even though quantity and rate are given.
    void refusals_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no supplier") << "  "
                                     << "SUP-77" << false << "Azee"
                                     << "Enter supplier name and purchase invoice number.";
        QTest::newRow("no invoice number") << "Apex"
                                           << "" << false << "Azee"
                                           << "Enter supplier name and purchase invoice number.";
        QTest::newRow("a line to review")
            << "Apex"
            << "SUP-77" << true << "Azee"
            << "Resolve all highlighted items and quantity warnings before submitting.";
        QTest::newRow("no complete line")
            << "Apex"
            << "SUP-77" << false << ""
            << "Add at least one complete line (medicine, batch, expiry, qty, prices).";
    }

    // A refused submit must post exactly the expected notice, send nothing, leave the lines as
    // they were, and not stay in the saving state.
    void refusals()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, invoice);
        QFETCH(bool, flagged);
        QFETCH(QString, name);
        QFETCH(QString, message);
        SubmitFixture fixture;
        fixture.entry().setSupplierName(supplier);
        fixture.entry().setInvoiceNumber(invoice);
        const PurchaseLine typed = line(name, "3", "10");
        // flagged() marks the otherwise valid line as needing review, which is the only difference
        // in the third row.
        fixture.entry().replaceLines({flagged ? purchase::flagged(typed) : typed});
        const PurchaseEntryFields before = fixture.fields();

        fixture.submit();
        QCOMPARE(fixture.host.notices, QStringList{message});
        QVERIFY(fixture.sent().isEmpty());
        QCOMPARE(fixture.fields().lines, before.lines);
        QVERIFY(!fixture.fields().saving);
    }

    // The reason a cell was refused stops the submit: the line is never silently dropped.
    void refusesALineWithARefusedNumber_data()
    {
        // Each row puts one figure just outside its range on the second line. The message names it
        // by its 1-based position and states the allowed range: 0 to 10000000 strips, 0 to 100 for
        // GST.
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("gst");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 10000001")
            << "10000001"
            << "12"
            << "Line 2: Strips must be from 0 to 10000000: 10000001 is outside.";
        QTest::newRow("GST -50 %") << "3"
                                   << "-50"
                                   << "Line 2: GST % must be from 0 to 100: -50 is outside.";
    }

    // The first line is valid, so a refusal here shows that one bad line stops the whole submit
    // rather than being left out while the rest is sent.
    void refusesALineWithARefusedNumber()
    {
        QFETCH(QString, qty);
        QFETCH(QString, gst);
        QFETCH(QString, message);
        SubmitFixture fixture;
        fixture.entry().setSupplierName("Apex");
        fixture.entry().setInvoiceNumber("SUP-77");
        fixture.entry().replaceLines({line("Azee", "3", "10", "12"), line("Dolo 650", qty, "10", gst)});
        fixture.submit();
        QCOMPARE(fixture.host.notices, QStringList{message});
        QVERIFY(fixture.sent().isEmpty());
        QVERIFY(!fixture.fields().saving);
    }

    void sendsThePurchase()
    {
        SubmitFixture fixture;
        fixture.server().enqueue("POST", submitPurchasesPath,
                                 savedReply({{"lineCount", 2}, {"grandTotal", 100}}));
        // Three strips of fifteen units, rate 15.5, GST 12. The sent quantity is strips times
        // units per pack: 3 × 15 = 45.
        PurchaseLine azee = line(" Azee 500 ", "3", "15.5", "12", "15");
        azee.batchNumber = QStringLiteral(" AZ-01 ");
        azee.expiryDate = QStringLiteral("2027-03");
        azee.mrp = QStringLiteral("22");
        azee.genericName = QStringLiteral(" Azithromycin ");
        azee.companyName = QStringLiteral("Alembic");
        azee.category = QStringLiteral("Tablets");
        azee.barcode = QStringLiteral("8901");
        azee.rackLocation = QStringLiteral("R1-S2");
        // hsnCode is set here but is absent from expectedAzee. The whole-object comparison below
        // therefore proves it is not sent.
        azee.hsnCode = QStringLiteral("300420");
        azee.drugSchedule = QStringLiteral("H1");
        // An empty units-per-pack falls back to ten, so three strips go out as quantity 30 with
        // unitsPerPack 10.
        const PurchaseLine dolo = line("Dolo 650", "3", "20", "5", "");
        // A line without a medicine name and a line with zero strips are both left out of items,
        // so only Azee and Dolo are sent, in entry order.
        const PurchaseLine unnamed = line("", "2", "50", "12");
        const PurchaseLine noQuantity = line("Crocin", "0", "30", "12");
        fixture.entry().setSupplierName(QStringLiteral(" Apex Distributors "));
        fixture.entry().setInvoiceNumber(QStringLiteral(" SUP-77 "));
        fixture.entry().setDiscountText(QStringLiteral("12.5"));
        fixture.entry().replaceLines({azee, unnamed, dolo, noQuantity});
        // The lines left out still count in the totals the user saw.
        QCOMPARE(fixture.entry().totals().subtotal, ExactAmount::fraction(2065, 10));

        fixture.submit();
        QCOMPARE(fixture.sent().size(), 1);
        const QJsonObject body = fixture.sent().first().json().toObject();
        // Compared as sets, so key order in the body does not matter, but a key added or dropped
        // would fail.
        const QStringList keys{"supplierName", "purchaseInvoiceNo", "discount", "branchId", "items"};
        const QStringList sentKeys = body.keys();
        QCOMPARE(QSet<QString>(sentKeys.cbegin(), sentKeys.cend()),
                 QSet<QString>(keys.cbegin(), keys.cend()));
        QCOMPARE(body.value("supplierName").toString(), QStringLiteral("Apex Distributors"));
        QCOMPARE(body.value("purchaseInvoiceNo").toString(), QStringLiteral("SUP-77"));
        QCOMPARE(body.value("discount").toDouble(), 12.5);
        // Every purchase is booked at branch 1, whatever branch the lookups found.
        QCOMPARE(body.value("branchId").toDouble(), 1.0);
        const QJsonArray items = body.value("items").toArray();
        QCOMPARE(items.size(), 2);

        // In both expected items salePrice equals purchasePrice, and text fields arrive trimmed.
        const QJsonObject expectedAzee{{"medicineName", "Azee 500"},
                                       {"batchNumber", "AZ-01"},
                                       {"expiryDate", "2027-03"},
                                       {"quantity", 45},
                                       {"unitsPerPack", 15},
                                       {"purchasePrice", 15.5},
                                       {"mrp", 22},
                                       {"salePrice", 15.5},
                                       {"gstPercent", 12},
                                       {"genericName", "Azithromycin"},
                                       {"companyName", "Alembic"},
                                       {"category", "Tablets"},
                                       {"barcode", "8901"},
                                       {"rackLocation", "R1-S2"},
                                       {"drugSchedule", "H1"}};
        QCOMPARE(items.at(0).toObject(), expectedAzee);
        // Blanks on a sent line are filled: batch "UNKNOWN", expiry "2099-12", MRP 0, schedule
        // "OTC", and empty strings for the other text fields.
        const QJsonObject expectedDolo{{"medicineName", "Dolo 650"},
                                       {"batchNumber", "UNKNOWN"},
                                       {"expiryDate", "2099-12"},
                                       {"quantity", 30},
                                       {"unitsPerPack", 10},
                                       {"purchasePrice", 20},
                                       {"mrp", 0},
                                       {"salePrice", 20},
                                       {"gstPercent", 5},
                                       {"genericName", ""},
                                       {"companyName", ""},
                                       {"category", ""},
                                       {"barcode", ""},
                                       {"rackLocation", ""},
                                       {"drugSchedule", "OTC"}};
        QCOMPARE(items.at(1).toObject(), expectedDolo);
    }

    // Each figure reaches the server as the decimal typed or imported, digit for digit,
    // however many digits a double would lose of it.
    void figuresReachTheServerAsTyped_data()
    {
        // Every row runs twice, once through the typed road and once through the import road, and
        // the row name carries which one.
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("mrp");
        QTest::addColumn<QString>("gst");
        // A raw byte fragment of the body. QJsonObject keeps keys sorted, so a fragment spanning
        // several keys, such as purchasePrice, quantity, rackLocation, salePrice, is contiguous in
        // the serialised text.
        QTest::addColumn<QByteArray>("sent");
        for (const bool imported : {false, true}) {
            const char *const road = imported ? "imported" : "typed";
            // Sixteen significant digits, more than a double holds exactly, so any pass through
            // double would change the digits that reach the body.
            QTest::addRow("%s: sixteen-digit discount", road)
                << imported << "99999999999999.99"
                << "15.5"
                << "22"
                << "12" << QByteArray(R"("discount":99999999999999.99,)");
            QTest::addRow("%s: seventeen-digit rate", road)
                << imported << "0"
                << "9999999.9999999999"
                << "10000000"
                << "12"
                << QByteArray(R"("purchasePrice":9999999.9999999999,"quantity":30,"rackLocation":"",)"
                              R"("salePrice":9999999.9999999999,)");
            QTest::addRow("%s: seventeen-digit MRP", road)
                << imported << "0"
                << "15.5"
                << "1234567.8912345678"
                << "12" << QByteArray(R"("mrp":1234567.8912345678,)");
            QTest::addRow("%s: seventeen-digit GST", road)
                << imported << "0"
                << "15.5"
                << "22"
                << "45.123456789012345" << QByteArray(R"("gstPercent":45.123456789012345,)");
        }
    }

    // Both roads end with the same supplier, invoice, line and discount. The only difference is
    // whether the figures arrive as typed text or as ExactAmount values from an imported item.
    void figuresReachTheServerAsTyped()
    {
        QFETCH(bool, imported);
        QFETCH(QString, discount);
        QFETCH(QString, rate);
        QFETCH(QString, mrp);
        QFETCH(QString, gst);
        QFETCH(QByteArray, sent);
        SubmitFixture fixture;
        fixture.server().enqueue("POST", submitPurchasesPath,
                                 savedReply({{"lineCount", 1}, {"grandTotal", 100}}));
        PurchaseLine typed = line("Azee 500", "3", rate, gst);
        typed.mrp = mrp;
        if (imported) {
            // Thirty units at ten per pack, which matches the typed line's three strips, so both
            // roads send the same quantity.
            B2BInvoiceItem item;
            item.medicineName = QStringLiteral("Azee 500");
            item.quantity = ExactAmount(30);
            item.unitsPerPack = 10;
            // The figures are parsed from the very text the typed road uses, so both roads start
            // from the same decimals.
            item.purchasePrice = *ExactAmount::fromDecimalText(rate.toStdString());
            item.mrp = *ExactAmount::fromDecimalText(mrp.toStdString());
            item.gstPercent = *ExactAmount::fromDecimalText(gst.toStdString());
            // No extracted invoice total is passed to the import.
            QVERIFY(fixture.entry().applyImport(QStringLiteral("Apex"), QStringLiteral("SUP-77"),
                                                std::nullopt, purchaseLinesFromItems({item})));
        } else {
            fixture.entry().setSupplierName(QStringLiteral("Apex"));
            fixture.entry().setInvoiceNumber(QStringLiteral("SUP-77"));
            fixture.entry().replaceLines({typed});
        }
        fixture.entry().setDiscountText(discount);

        fixture.submit();
        // One notice, the success, shows that the long figures passed validation rather than being
        // refused.
        QCOMPARE(fixture.host.notices.size(), 1);
        QCOMPARE(fixture.sent().size(), 1);
        const QByteArray body = fixture.sent().first().body;
        // The body is printed on failure so the digits actually sent can be seen.
        QVERIFY2(body.contains(sent), body.constData());
    }

    void successResets()
    {
        SubmitFixture fixture;
        // The reply reports three lines and 1250.4, while the entry holds two lines. The notice
        // below quotes the reply's figures, not the entry's, with the total shown to two decimals.
        fixture.server().enqueue(
            "POST", submitPurchasesPath,
            savedReply({{"lineCount", 3}, {"grandTotal", 1250.4}, {"purchaseInvoiceNo", "SUP-77"}}));
        fixture.fillReadyEntry();
        PurchaseEntryState &entry = fixture.entry();
        entry.setDiscountText(QStringLiteral("5"));
        entry.setShowMasterFields(true);
        // addLine appends a second row at index 1, which fill then completes.
        QVERIFY(entry.addLine());
        QVERIFY(entry.fill(1, line("Dolo", "1", "1")));
        // The scanned bill's total agrees with the entry's.
        const PurchaseEntryFields &typed = fixture.fields();
        // Sets an extracted invoice total so that the check below can show the success clears it.
        entry.applyImport(typed.supplierName, typed.invoiceNumber, entry.totals().grandTotal + 1,
                          typed.lines);
        // The count of /medicines loads is taken before submitting, so the wait below passes only
        // on a reload started after the save.
        const int medicineLoads = fixture.base.count("/medicines");

        fixture.submit();
        QCOMPARE(fixture.host.notices, QStringList{"Purchase saved · 3 line(s) · INR 1250.40"});
        const PurchaseEntryFields &after = fixture.fields();
        QVERIFY(after.supplierName.isEmpty());
        QVERIFY(after.invoiceNumber.isEmpty());
        // After a save the discount is reset to "0.00" and the lines to one blank line.
        // showMasterFields is kept.
        QCOMPARE(after.discountText, QStringLiteral("0.00"));
        QCOMPARE(after.extractedInvoiceTotal, std::nullopt);
        QCOMPARE(after.lines, QList<PurchaseLine>{PurchaseLine()});
        QVERIFY(after.showMasterFields);
        QVERIFY(!after.saving);
        // The received batches are stock now: the shared list reloads.
        QVERIFY(waitUntil([&] { return fixture.base.count("/medicines") > medicineLoads; }));
    }

    void replyDefaults_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("notice");
        // Missing data reads as zero lines and 0.00. A missing message falls back to "Purchase
        // saved", and lineCount 2.9 is shown as 2.
        QTest::newRow("no data") << QByteArray(R"({"success":true,"message":"Stock updated"})")
                                 << "Stock updated · 0 line(s) · INR 0.00";
        QTest::newRow("no message") << QByteArray(R"({"data":{"lineCount":2.9,"grandTotal":99.5}})")
                                    << "Purchase saved · 2 line(s) · INR 99.50";
        QTest::newRow("success alone")
            << QByteArray(R"({"success":true})") << "Purchase saved · 0 line(s) · INR 0.00";
        // A place marker in the server's text is text, not a place for the figures.
        QTest::newRow("percent marker in the message")
            << QByteArray(R"({"message":"Saved 5%1 off","data":{"lineCount":3,"grandTotal":10}})")
            << "Saved 5%1 off · 3 line(s) · INR 10.00";
    }

    void replyDefaults()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, notice);
        SubmitFixture fixture;
        // A text reply with a JSON content type lets each row give the exact bytes the reader must
        // parse.
        FakeReply answer = FakeReply::text(200, reply);
        answer.contentType = "application/json";
        fixture.server().enqueue("POST", submitPurchasesPath, answer);
        fixture.fillReadyEntry();
        fixture.submit();
        QCOMPARE(fixture.host.notices, QStringList{notice});
    }

    void failures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("notice");
        // A 4xx with a message is reported as failed. A 500 or a dropped connection is reported as
        // unconfirmed and kept. A 422 whose message is null gets the generic failure with its
        // status.
        QTest::newRow("server message")
            << FakeReply::json(400, QJsonObject{{"message", "Duplicate invoice number"}})
            << "Purchase failed: Duplicate invoice number";
        // The server may have saved it: kept, never told as failed.
        QTest::newRow("HTTP 500")
            << FakeReply::text(500, "Internal Server Error")
            << "The purchase SUP-77 from Apex Distributors of ₹33.60 is not confirmed (HTTP "
               "500): the server may have recorded it. It is kept, and goes again under its first key "
               "at the next try, which asks about it first: do not enter it again.";
        QTest::newRow("null message")
            << FakeReply::json(422, QJsonObject{{"message", QJsonValue()}}) << "Purchase failed (HTTP 422).";
        QTest::newRow("connection dropped")
            << FakeReply::drop()
            << "The purchase SUP-77 from Apex Distributors of ₹33.60 is not confirmed (no answer): the "
               "server may "
               "have recorded it. It is kept, and goes again under its first key at the next try, which asks "
               "about it first: do not enter it again.";
    }

    // A 2xx that does not read as the saved purchase says nothing of it: kept under its
    // key, never told as failed nor as saved, and the entry stays where it was.
    void oddRepliesAreKept_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // Each row is a 2xx whose body does not read as a saved purchase: a count given as text, a
        // JSON list, data given as a string, and HTML.
        QTest::newRow("line count as text")
            << FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"lineCount", "3"}}}});
        QTest::newRow("list reply") << FakeReply::json(200, QJsonArray{1, 2});
        QTest::newRow("data as text") << FakeReply::json(201, QJsonObject{{"data", "ok"}});
        QTest::newRow("not JSON") << FakeReply::text(200, "<html>saved</html>");
    }

    void oddRepliesAreKept()
    {
        QFETCH(FakeReply, reply);
        SubmitFixture fixture;
        fixture.server().setReply("POST", submitPurchasesPath, reply);
        fixture.fillReadyEntry();
        fixture.submit();
        QCOMPARE(fixture.host.notices.size(), 1);
        const QString told = fixture.host.notices.first();
        // The status in the notice is the reply's own 2xx code, taken from reply.status, because
        // the reply arrived but could not be read.
        QVERIFY2(told.startsWith(QStringLiteral("The purchase SUP-77 from Apex Distributors of ₹33.60 is not "
                                                "confirmed (HTTP %1): ")
                                     .arg(reply.status))
                     && told.endsWith("do not enter it again."),
                 qPrintable(told));
        QVERIFY(!fixture.fields().supplierName.isEmpty());
        // The purchase is kept as one pending booking, and the entry's supplier is not cleared.
        QCOMPARE(fixture.base.container().read(bookingActionsProvider).pendingBookings().size(), 1);
        QCOMPARE(fixture.sent().size(), 1);
    }

    void failures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, notice);
        SubmitFixture fixture;
        // Standing: the network layer sends a request again once when the connection
        // drops before any answer.
        fixture.server().setReply("POST", submitPurchasesPath, reply);
        fixture.fillReadyEntry();
        // The entry is captured before the submit so the checks can show that neither failure nor
        // an unconfirmed answer resets it.
        const PurchaseEntryFields before = fixture.fields();
        fixture.submit();
        QCOMPARE(fixture.host.notices, QStringList{notice});
        QCOMPARE(fixture.fields().supplierName, before.supplierName);
        QCOMPARE(fixture.fields().lines, before.lines);
        QVERIFY(!fixture.fields().saving);
    }

    // The server saved the purchase and a gateway answered 502; the clerk corrects what
    // was typed and presses F9 again. Still that purchase: the question comes first, and
    // "Send it again" books it once, as first sent, while the entry as corrected stays.
    void correctedAfterAnUnconfirmedSubmit_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("invoice");
        QTest::newRow("invoice number corrected") << "Kumar Medical Agencies"
                                                  << "KMA-0771";
        QTest::newRow("supplier corrected") << "Kumar Medical Agency"
                                            << "KMA-771";
        QTest::newRow("another supplier's bill") << "Apex Distributors"
                                                 << "SUP-78";
    }

    void correctedAfterAnUnconfirmedSubmit()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, invoice);
        SubmitFixture fixture;
        // Books each key once, and answers the first request with a gateway's 502.
        QSet<QByteArray> booked;
        fixture.server().setHandler("POST", submitPurchasesPath, [&](const RecordedRequest &request) {
            // first is read before the insert, so only the first request gets the 502, whatever
            // key it carries. Every later request is booked and answered as saved.
            const bool first = booked.isEmpty();
            booked.insert(request.header("idempotency-key"));
            return first ? FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}})
                         : savedReply(QJsonObject{{"lineCount", 1}});
        });
        fixture.entry().setSupplierName(QStringLiteral("Kumar Medical Agencies"));
        fixture.entry().setInvoiceNumber(QStringLiteral("KMA-771"));
        // 75 strips × 10 = 750, plus 12% GST gives the ₹840.00 quoted in the notice.
        fixture.entry().replaceLines({line("Azee 500", "75", "10", "12")});
        fixture.submit();
        QCOMPARE(
            fixture.host.notices,
            QStringList{
                "The purchase KMA-771 from Kumar Medical Agencies of ₹840.00 is not confirmed (HTTP "
                "502): the server may have recorded it. It is kept, and goes again under its first key at "
                "the next try, which asks about it first: do not enter it again."});

        fixture.entry().setSupplierName(supplier);
        fixture.entry().setInvoiceNumber(invoice);
        // Started in the background because the second submit waits on the pending-booking prompt,
        // which the test must find and answer while that submit is still open.
        fixture.startSubmit();
        QDialog *prompt = pendingBookingPrompt();
        QVERIFY(prompt);
        // Both entries are named: the kept one, which alone can go now, and the one on screen.
        QVERIFY2(prompt->accessibleName().startsWith(
                     "Kept: The purchase KMA-771 from Kumar Medical Agencies of ₹840.00 sent at "),
                 qPrintable(prompt->accessibleName()));
        QVERIFY2(prompt->accessibleName().contains(QStringLiteral("On screen, not sent: The purchase ")
                                                   + invoice + QStringLiteral(" from ") + supplier),
                 qPrintable(prompt->accessibleName()));
        // Pressing sendAgainButton resends the kept purchase, and the background submit then
        // finishes.
        QVERIFY(answerPendingBooking("sendAgainButton"));
        QVERIFY(waitUntil([&] { return fixture.submitDone; }));

        // One key booked over two requests means the resend reused the first key. The identical
        // bodies show the first version was sent, not the corrected one.
        QCOMPARE(booked.size(), 1);
        const RecordedRequests sent = fixture.sent();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).body, sent.at(0).body);
        QCOMPARE(sent.at(1).json().toObject().value("purchaseInvoiceNo").toString(),
                 QStringLiteral("KMA-771"));
        QVERIFY2(fixture.host.notices.last().endsWith("the entry as edited was not sent."),
                 qPrintable(fixture.host.notices.last()));
        // The corrections stay on screen after the resend, and nothing remains pending.
        QCOMPARE(fixture.fields().supplierName, supplier);
        QCOMPARE(fixture.fields().invoiceNumber, invoice);
        QVERIFY(fixture.base.container().read(bookingActionsProvider).pendingBookings().isEmpty());
    }

    void submitResultReader()
    {
        // success alone reads as a default result. Every other reply here throws TypeError: an
        // empty object, success false, a null value, a non-string message, a grandTotal given as
        // text, and an invoice number given as a number.
        QCOMPARE(PurchaseSubmitResult::fromReply(QJsonObject{{"success", true}}), PurchaseSubmitResult());
        // A gateway's "{}" and the server's "success": false say nothing of a purchase saved.
        QVERIFY_THROWS_EXCEPTION(TypeError, PurchaseSubmitResult::fromReply(QJsonObject{}));
        QVERIFY_THROWS_EXCEPTION(
            TypeError, PurchaseSubmitResult::fromReply(
                           QJsonObject{{"success", false}, {"message", "Service temporarily unavailable"}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, PurchaseSubmitResult::fromReply(QJsonValue()));
        QVERIFY_THROWS_EXCEPTION(TypeError, PurchaseSubmitResult::fromReply(QJsonObject{{"message", 5}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, PurchaseSubmitResult::fromReply(
                                                QJsonObject{{"data", QJsonObject{{"grandTotal", "10"}}}}));
        QVERIFY_THROWS_EXCEPTION(TypeError, PurchaseSubmitResult::fromReply(QJsonObject{
                                                {"data", QJsonObject{{"purchaseInvoiceNo", 7}}}}));
    }

    // While the purchase travels the entry stays as it was sent; a second submit, the
    // edits, the imports, the reorder and Clear All are refused, Print and Draft work.
    void entryStaysStillWhileSaving()
    {
        SubmitFixture fixture;
        // The reply is delayed by 300, so the first submit is still open while the test acts on
        // the entry.
        fixture.server().enqueue("POST", submitPurchasesPath,
                                 savedReply({{"lineCount", 1}, {"grandTotal", 33.6}}).after(300));
        fixture.fillReadyEntry();
        fixture.startSubmit();
        QVERIFY(fixture.fields().saving);
        const PurchaseEntryFields sent = fixture.fields();

        // This second submit returns while the first is in flight. It sends nothing and posts no
        // notice, as the counts at the end confirm.
        await(fixture.state->submit());
        PurchaseEntryState &entry = fixture.entry();
        // Every edit returns false while saving, and the lines, supplier and discount stay as
        // sent.
        QVERIFY(!entry.addLine());
        QVERIFY(!entry.removeLine(0));
        QVERIFY(!entry.edit(0, PurchaseLineField::quantity, QStringLiteral("30")));
        QVERIFY(!entry.fill(0, line("Crocin", "1", "1")));
        QVERIFY(!entry.replaceLines({line("Reorder", "1", "1")}));
        QVERIFY(!entry.reset());
        QVERIFY(!entry.setSupplierName(QStringLiteral("Other")));
        QVERIFY(!entry.setInvoiceNumber(QStringLiteral("X")));
        QVERIFY(!entry.setDiscountText(QStringLiteral("9")));
        QCOMPARE(fixture.fields().lines, sent.lines);
        QCOMPARE(fixture.fields().supplierName, sent.supplierName);
        QCOMPARE(fixture.fields().discountText, sent.discountText);

        // Draft and print still work during the save. The draft posts its own notice, which comes
        // before the save notice.
        entry.saveDraft();
        const std::optional<PurchasePrintInputs> print = entry.printInputs();
        QVERIFY(print.has_value());
        QCOMPARE(print->lines.size(), 1);
        entry.setShowMasterFields(true);

        QVERIFY(waitUntil([&] { return fixture.submitDone; }));
        QCOMPARE(fixture.sent().size(), 1);
        QCOMPARE(fixture.host.notices,
                 (QStringList{"Draft saved on this screen only. Use Submit (F9) to post stock to the server.",
                              "Purchase saved · 1 line(s) · INR 33.60"}));
        // After the save the entry is reset and unlocked, so addLine succeeds again and makes two
        // lines.
        QCOMPARE(fixture.fields().lines, QList<PurchaseLine>{PurchaseLine()});
        QVERIFY(fixture.fields().showMasterFields);
        QVERIFY(!fixture.fields().saving);
        QVERIFY(entry.addLine());
        QCOMPARE(fixture.fields().lines.size(), 2);
    }

    // The shell closed while the server answered: nothing is touched.
    void stateGoneBeforeTheReply()
    {
        SubmitFixture fixture;
        // The gate holds the reply back until it is opened, so the entry can be destroyed while
        // the request is already on the server.
        const auto closed = std::make_shared<FakeReplyGate>();
        fixture.server().enqueue("POST", submitPurchasesPath,
                                 savedReply({{"lineCount", 1}, {"grandTotal", 33.6}}).heldBy(closed));
        fixture.fillReadyEntry();
        fixture.startSubmit();
        // Waiting for the request makes sure the submit is under way before the entry is
        // destroyed.
        QVERIFY(fixture.server().waitForRequests(1));
        fixture.state.reset();
        closed->open();
        // The background coroutine still finishes after the entry is gone, and no notice is
        // posted.
        QVERIFY(waitUntil([&] { return fixture.submitDone; }));
        QVERIFY(fixture.host.notices.isEmpty());
    }

    void editingOperations()
    {
        SubmitFixture fixture;
        PurchaseEntryState &entry = fixture.entry();
        // A new entry starts with one blank line, so after addLine the flagged line sits at index
        // 1.
        QVERIFY(entry.addLine());
        QVERIFY(entry.fill(1, flagged(line("Azee", "500", "10"))));
        QVERIFY(entry.hasPendingReviews());
        // Editing the flagged line's quantity clears its review. An index past the end is refused.
        QVERIFY(entry.edit(1, PurchaseLineField::quantity, QStringLiteral("50")));
        QVERIFY(!entry.hasPendingReviews());
        QVERIFY(!entry.edit(2, PurchaseLineField::quantity, QStringLiteral("5")));
        QVERIFY(entry.removeLine(0));
        // Removing both lines still leaves one blank line, and replacing with an empty list also
        // leaves one line.
        QVERIFY(entry.removeLine(0));
        QCOMPARE(fixture.fields().lines, QList<PurchaseLine>{PurchaseLine()});
        QVERIFY(entry.replaceLines({}));
        QCOMPARE(fixture.fields().lines.size(), 1);
    }
};

TESSARO_TEST(PurchaseSubmitTest)
#include "tst_purchase_submit.moc"
