/*
 * Builds the shared setup for the wholesale counter tests on a distributor's shell. CounterParts
 * signs in, swaps in a recording print-preview opener, scripts the fake server's replies, and then
 * opens the shell and clicks the sidebar's billing entry to reach the counter. Its helpers drive
 * the counter as a clerk would: type a buyer and tab out, type a product and press Return, then
 * fill rate, quantity and discount, waiting on the counter state between steps. The free functions
 * build the JSON the scripted replies return.
 */
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "features/shell/shell_nav_entry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice_submit.h"
#include "features/wholesale_counter/wholesale_counter_screen.h"
#include "features/wholesale_counter/wholesale_line_row.h"
#include "support/recording_preview_opener.h"

// What the wholesale counter's tests share: a distributor's shell on its billing page,
// the server's answers for the buyers, the product search and the invoice, and a print
// preview that only notes what it was asked to show.
namespace tessaro::test::wholesale {

using shell::api;
using shell::dataReply;

using RecordingPreviewOpener = RecordingSalesPreviewOpener;

// One batch row of the server's medicine search.
inline QJsonObject batchRow(qint64 medicineId, qint64 batchId, const QString &name, double stock,
                            const QString &batchNumber, std::optional<double> salePrice = 55.5,
                            std::optional<qint64> unitsPerPack = 10)
{
    // Every batch shares the same MRP, expiry, GST, pack and HSN values. Only the ids, name, stock
    // and batch number vary, plus the two optional fields.
    QJsonObject row{{"id", double(medicineId)},
                    {"batchId", double(batchId)},
                    {"medicineName", name},
                    {"stockQty", stock},
                    {"mrp", 80},
                    {"batchNumber", batchNumber},
                    {"expiryDate", "2030-06-30"},
                    {"gstPercent", 5},
                    {"packSize", "1×15"},
                    {"hsnCode", "300420"}};
    // A nullopt argument leaves the key out of the row instead of writing null, so a test can
    // offer a batch with no sale price at all (batch 53 below).
    if (salePrice)
        row.insert("salePrice", *salePrice);
    if (unitsPerPack)
        row.insert("unitsPerPack", double(*unitsPerPack));
    return row;
}

// The available figure is passed in, not computed, so each caller keeps it consistent; for
// example, 50000 limit minus 45000 outstanding gives 5000.
inline QJsonObject ledgerReply(double outstanding, double creditLimit, double available)
{
    return QJsonObject{{"summary", QJsonObject{{"outstandingBalance", outstanding},
                                               {"creditLimit", creditLimit},
                                               {"availableCredit", available}}}};
}

// The shop name is derived from the name, so 13 with "X" yields "X Stores". The phone, address and
// licence numbers are fixed and shared by every buyer.
inline QJsonObject buyerRecord(qint64 id, const QString &name, const QString &gst)
{
    return QJsonObject{{"id", double(id)},
                       {"name", name},
                       {"shopName", name + " Stores"},
                       {"gstNumber", gst},
                       {"phone", "9845012345"},
                       {"address", "12 MG Road"},
                       {"panNumber", "PAN1"},
                       {"drugLicenseNumber", "DL-1"},
                       {"fssaiNumber", "FS-1"}};
}

struct CounterParts : shell::ShellParts
{
    // An alias of this object as its ShellParts, so inherited helpers are called explicitly
    // through it.
    shell::ShellParts &base = *this;
    // Held through a shared pointer so the provider override and the test inspect the same
    // recorder.
    std::shared_ptr<RecordingPreviewOpener> previews = std::make_shared<RecordingPreviewOpener>();
    std::unique_ptr<ShellScreen> screen;
    WholesaleCounterScreen *counter = nullptr;

    // The server is scripted during open(), before the shell exists, so the shell's first requests
    // already meet the scripted replies. After the lookups and the counter load, the recorded
    // requests are cleared, so tests see only their own traffic. A nullopt role is passed through
    // to the session unchanged.
    explicit CounterParts(const std::optional<QString> &role = QStringLiteral("tenant_admin"))
        : shell::ShellParts(QStringLiteral("distributor"))
    {
        open(role);
        screen = base.openShell();
        QVERIFY(shell::ShellFixture::lookupsLoaded(*screen));
        showCounter();
        QVERIFY(base.lookupLoadsDone(2));
        server().clearRequests();
    }

    // The counter on screen while the server has not yet answered for the customers: it
    // answers once `until` is opened.
    struct CustomersLate
    {
        std::shared_ptr<FakeReplyGate> until;
    };
    // This path neither waits for lookups nor clears requests, and showCounter opens the shell
    // itself because screen is still null.
    explicit CounterParts(CustomersLate late)
        : shell::ShellParts(QStringLiteral("distributor"))
    {
        open(QStringLiteral("tenant_admin"));
        // This must come after open(), because scriptCounterReplies registers the ordinary
        // /customers reply and would otherwise replace the held one.
        server().setReply("GET", api("/customers"), customersReply().heldBy(late.until));
        showCounter();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }

    void open(const std::optional<QString> &role)
    {
        AuthSession session = TestEnvironment::sampleSession();
        // The sample session is copied and then forced to the distributor business type, so the
        // role is the only thing that varies.
        session.businessType = QStringLiteral("distributor");
        session.role = role;
        base.signIn(session);
        // The override is applied after signIn and before any shell is opened.
        container().overrideValue<SalesReceiptPreviewOpener>(salesReceiptPreviewOpenerProvider, previews);
        scriptCounterReplies();
    }

    void showCounter()
    {
        // Only the late-customers constructor reaches this with no screen.
        if (!screen)
            screen = base.openShell();
        QTest::mouseClick(screen->sidebar()->entry(shellpage::billing), Qt::LeftButton);
        counter = screen->findChild<WholesaleCounterScreen *>(QStringLiteral("wholesaleCounter"));
        // On failure QVERIFY returns early from this void function, so counter may stay null or
        // hidden.
        QVERIFY(counter && counter->isVisible());
    }

    ProviderContainer &container() { return base.container(); }
    FakeHttpServer &server() { return base.server; }
    // Reads through the open shell's session, so it needs screen to be set.
    WholesaleCounterState &state() { return screen->session().wholesaleCounter(); }
    const WholesaleCounterFields &fields() { return state().fields(); }

    static FakeReply customersReply()
    {
        return dataReply(QJsonArray{shell::customer(11, "Ravi Kumar", "retail", "9000000001"),
                                    shell::customer(13, "City Pharma", "wholesale", "9845012345"),
                                    shell::customer(14, "Metro Drug House", "wholesale")});
    }

    void scriptCounterReplies()
    {
        server().setReply("GET", api("/customers"), customersReply());
        server().setReply("GET", api("/settings/company"),
                          dataReply(QJsonObject{{"name", "Rao Medicals"}, {"gstNumber", "27AAACR5055K1Z5"}}));
        // Buyer 13 is close to its limit with only 5000 available, while buyer 14 has 89900 free,
        // giving tests one tight buyer and one roomy one.
        server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(45000, 50000, 5000)));
        server().setReply("GET", api("/customers/13"),
                          dataReply(buyerRecord(13, "City Pharma", "29AAB1234C1Z1")));
        server().setReply("GET", api("/customers/14/ledger"), dataReply(ledgerReply(100, 90000, 89900)));
        server().setReply("GET", api("/customers/14"), dataReply(buyerRecord(14, "Metro", "27AAB9999C1Z1")));
        server().setReply("GET", api("/invoices"),
                          dataReply(QJsonArray{QJsonObject{{"id", 90},
                                                           {"invoiceNumber", "INV-0090"},
                                                           {"totalAmount", "1250.5"},
                                                           {"createdAt", "2026-12-01T10:00:00Z"}}}));
        server().setReply("GET", api("/settings/invoice"), dataReply(QJsonObject{{"autoPrintOnSave", true}}));
        // The save answers 201 with invoice id 42 and its number, which tests can look for after a
        // submit.
        server().setReply(
            "POST", api("/invoices"),
            FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}}));
        // The medicine list's own page, and the counter's product and batch searches.
        server().setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
            // An empty search term serves the medicine list page. Any non-empty term gets the same
            // five batch rows, whatever was typed.
            if (request.queryValue("search").isEmpty())
                return FakeReply::json(200, medicinePageReply({"Azee", "Dolo 650"}));
            // Medicine 5 has a stocked batch, an empty one and one without a sale price. Medicine
            // 6 shares the name under another batch, and medicine 7 has no stock.
            return dataReply(QJsonArray{
                batchRow(5, 51, "Azee 500", 120, "AZ-01"), batchRow(5, 52, "Azee 500", 0, "AZ-02"),
                batchRow(5, 53, "Azee 500", 40, "AZ-03", std::nullopt),
                batchRow(6, 61, "Azee 500", 90, "OTHER-MAKER"), batchRow(7, 71, "Azithral", 0, "AT-01")});
        });
    }

    // Delegates to the counter, so this needs showCounter to have succeeded.
    WholesaleLineRow *row(int index) const { return counter->row(index); }

    template <typename T> T *cell(int index, const QString &name) const
    {
        return row(index)->findChild<T *>(name);
    }

    // The buyer chosen as the clerk does it, and its figures loaded.
    void chooseBuyer(const QString &typed)
    {
        QLineEdit *buyer = counter->buyerField();
        buyer->setFocus();
        QTest::keyClicks(buyer, typed);
        // Tab moves focus off the field. Use buyerLoaded to wait for the chosen customer to appear
        // in the state.
        QTest::keyClick(buyer, Qt::Key_Tab);
    }

    bool buyerLoaded() const
    {
        // The predicate captures this object by reference. The result is waitUntil's, so callers
        // can wrap it in QVERIFY.
        return waitUntil(
            [&] { return screen->session().wholesaleCounter().fields().b2bCustomer.has_value(); });
    }

    // A complete line: a product with its batch, `qty` strips at `rate`.
    void fillLine(int index, const QString &rate, const QString &qty, const QString &discount = "0")
    {
        QLineEdit *product = cell<QLineEdit>(index, "b2bProductField");
        product->setFocus();
        // The product text is always "Azee", so the line's batch comes from the medicine handler's
        // scripted rows.
        QTest::keyClicks(product, "Azee");
        QVERIFY(waitUntil([&] { return !fields().b2bLines.at(index)->suggestions.isEmpty(); }));
        QTest::keyClick(product, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return fields().b2bLines.at(index)->batch.has_value(); }));
        const auto type = [&](const QString &name, const QString &text) {
            QLineEdit *field = cell<QLineEdit>(index, name);
            // Selecting all first makes the typing replace whatever the field already shows
            // instead of appending to it.
            field->selectAll();
            QTest::keyClicks(field, text);
        };
        type("b2bRateField", rate);
        type("b2bQtyField", qty);
        type("b2bDiscountField", discount);
    }

    QString text(const QString &labelName) const
    {
        auto *label = counter->findChild<QLabel *>(labelName);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Uses base.server directly because this const method cannot call the non-const server().
    QList<RecordedRequest> posted() const { return base.server.requestsTo("POST", api("/invoices")); }
};
using CounterFixture = Served<CounterParts>;

} // namespace tessaro::test::wholesale
