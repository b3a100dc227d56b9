/*
 * Checks that one user action redraws only the page on show. EveryPageParts opens a shell with
 * scripted partner lists, a filtering medicine search and an invoice POST. It visits five kept
 * pages so each one builds its work, and offers three actions that each end in settle(). The test
 * snapshots the per-page redraw and wake counters, runs the chosen action and compares the
 * counters. No other page may redraw; for keystrokes no other page may even wake, while after a
 * sale hidden pages may wake.
 */
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

#include "features/partner_orders/partner_orders_repository.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "shared/session/page_index.h"
#include "support/page_redraws.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// The three actions that the data rows choose among; the switch in the test calls the
// EveryPageParts method of the same name for each.
enum class Action { retailSearchKeystroke, purchaseKeystroke, completedSale };

// The shell in its window with every page that keeps its work built, the server
// answering searches, sales and the partner lists.
struct EveryPageParts : ShellParts
{
    // A reference to the base object, so that calls read as on a fixture; it aliases this object
    // and has no lifetime of its own.
    ShellParts &fixture = *this;
    std::unique_ptr<ShellScreen> shell;

    EveryPageParts()
    {
        for (const QString &path :
             {PartnerOrdersRepository::partnersPath, PartnerOrdersRepository::pendingPartnersPath,
              PartnerOrdersRepository::outgoingPath, PartnerOrdersRepository::incomingPath})
            fixture.server.setReply("GET", api(path), dataReply(QJsonArray()));
        // Filters three fixed rows by a case-insensitive substring match on the search query
        // value. For example, "p" matches Paracetamol 500 and Pantop 40 but not Azee 500, and the
        // meta total is the number of rows returned.
        fixture.server.setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
            const QJsonArray rows{sellableMedicineRow(1, "Paracetamol 500"),
                                  sellableMedicineRow(2, "Pantop 40"), sellableMedicineRow(3, "Azee 500")};
            QJsonArray page;
            for (const QJsonValue &row : rows) {
                if (row.toObject()["medicineName"].toString().contains(request.queryValue("search"),
                                                                       Qt::CaseInsensitive))
                    page.append(row);
            }
            return FakeReply::json(
                200, QJsonObject{{"data", page}, {"meta", QJsonObject{{"total", page.size()}}}});
        });
        // Every invoice POST is answered 201 with the same invoice id and number, so a completed
        // sale always succeeds.
        fixture.server.setReply(
            "POST", api("/invoices"),
            FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}}));
        shell = fixture.openShell();
        // The shell is made the active window so that focus and the key clicks in the actions
        // reach its widgets.
        QApplication::setActiveWindow(shell.get());
        ShellFixture::lookupsLoaded(*shell);
        // Each page is visited once, so it builds and then stays hidden when another page shows.
        // Billing is visited last and is on show when construction ends.
        for (int index : {shellpage::dashboard, shellpage::medicineStock, shellpage::purchaseEntry,
                          shellpage::b2bOrders, shellpage::billing})
            shell->state().onNavItemTapped(index);
        settle();
    }

    // Waits for every pending reply and then runs posted events, so deferred redraws and wakes are
    // counted before anyone reads the counters.
    void settle()
    {
        waitUntilRepliesSettled(fixture.server, fixture.container());
        runPostedEvents();
    }

    RetailCounterPage *counter() const { return shell->findChild<RetailCounterPage *>(); }

    QHash<QString, qint64> redraws() const { return redrawsByPage(*shell); }
    QHash<QString, qint64> wakes() const { return wakesByPage(*shell); }

    // True once any recorded medicines GET carried exactly this search text. The search field
    // types a lower-case "p", so the retail action waits for "p".
    bool searched(const QString &text) const
    {
        for (const RecordedRequest &request : fixture.server.requestsTo("GET", api("/medicines"))) {
            if (request.queryValue("search") == text)
                return true;
        }
        return false;
    }

    void retailSearchKeystroke()
    {
        QLineEdit *search = counter()->searchField();
        search->setFocus();
        QTest::keyClick(search, Qt::Key_P);
        // The search runs once typing pauses; its answer is the last thing to arrive.
        QVERIFY(waitUntil([&] { return searched("p"); }));
        settle();
    }

    void purchaseKeystroke()
    {
        // The test taps Purchase Entry before calling this, so the current page must be that page;
        // a null cast fails the verify.
        auto *page = qobject_cast<PurchaseEntryPage *>(shell->currentPage());
        QVERIFY(page);
        // Focusing the rate cell of row 0 opens a line editor; processing events lets the editor
        // take focus before the key is sent to it.
        page->grid()->focusCell(0, purchasegrid::RateColumn);
        QCoreApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_5);
        settle();
    }

    void completedSale()
    {
        RetailCounterState &state = shell->session().retailCounter();
        // The categories lookup count before the sale; one more load of it marks the reload that
        // follows a sale.
        const int lookupLoads = fixture.count("/settings/categories");
        // F9 on the search field opens the checkout as the active modal dialog, and Return then
        // confirms it.
        QTest::keyClick(counter()->searchField(), Qt::Key_F9);
        QDialog *checkout = nullptr;
        QVERIFY(waitUntil([&] {
            checkout = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            return checkout != nullptr;
        }));
        QTest::keyClick(checkout, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return !fixture.server.requestsTo("POST", api("/invoices")).isEmpty(); }));
        // posSubmitting turning false means the counter state has finished handling the invoice
        // reply.
        QVERIFY(waitUntil([&] { return !state.fields().posSubmitting; }));
        // After the sale the lookups and the medicine list load again.
        QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == lookupLoads + 1; }));
        settle();
    }
};
using EveryPage = Served<EveryPageParts>;

} // namespace

// Registers Action with the meta-type system so that it can be a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(Action)

class TestShellRedraws : public QObject
{
    Q_OBJECT

private slots:
    void onlyThePageOnShowRedraws_data();
    void onlyThePageOnShowRedraws();
};

void TestShellRedraws::onlyThePageOnShowRedraws_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("ownPage");
    // A hidden page puts its redraw off until it shows, so the redraws that ran do not
    // tell of a hidden page woken for nothing: its wakes do. A keystroke changes what
    // one page shows and must wake no other; a sale moves the medicine list and the
    // figures, and the hidden pages that show them may wake, but not redraw.
    QTest::addColumn<bool>("othersMayWake");

    // Each row gives the page shown, the action, the key of that page in the redraw counters, and
    // whether other pages may wake.
    QTest::newRow("a keystroke in the retail counter's search")
        << int(shellpage::billing) << Action::retailSearchKeystroke << "retailCounter" << false;
    QTest::newRow("a keystroke in a purchase cell")
        << int(shellpage::purchaseEntry) << Action::purchaseKeystroke << "purchaseEntryPage" << false;
    QTest::newRow("a completed retail sale")
        << int(shellpage::billing) << Action::completedSale << "retailCounter" << true;
}

// The pages other than `ownPage` whose figure grew from `before` to `after`.
static QStringList othersThatGrew(const QHash<QString, qint64> &before, const QHash<QString, qint64> &after,
                                  const QString &ownPage, const char *what)
{
    // A page missing from before counts from zero, so a page first counted after the action shows
    // its whole count as growth; pages found only in before are ignored. For example, before {a:3}
    // and after {a:5, b:1} with a as own page give [b]. Every page's growth is logged with qInfo,
    // and sorting the list keeps the comparison stable.
    QStringList others;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const qint64 grown = it.value() - before.value(it.key());
        qInfo("%s: %lld %s", qPrintable(it.key()), grown, what);
        if (grown > 0 && it.key() != ownPage)
            others << it.key();
    }
    others.sort();
    return others;
}

void TestShellRedraws::onlyThePageOnShowRedraws()
{
    QFETCH(int, page);
    QFETCH(Action, action);
    QFETCH(QString, ownPage);
    QFETCH(bool, othersMayWake);
    EveryPage shell;
    shell.shell->state().onNavItemTapped(page);
    // For a sale, a cart line of one strip of medicine 1 is added before the snapshot, so the
    // redraw caused by adding it is not counted against the sale.
    if (action == Action::completedSale) {
        PosCartLine line(MedicineItem::fromApi(sellableMedicineRow(1, "Paracetamol 500"), 1));
        line.strips = 1;
        line.stripsText = "1";
        shell.shell->session().retailCounter().appendLine(line);
    }
    shell.settle();
    const QHash<QString, qint64> before = shell.redraws();
    const QHash<QString, qint64> wokenBefore = shell.wakes();
    // The page on show must already have a redraw count; without one its growth could not be
    // checked.
    QVERIFY(before.contains(ownPage));

    switch (action) {
    case Action::retailSearchKeystroke:
        shell.retailSearchKeystroke();
        break;
    case Action::purchaseKeystroke:
        shell.purchaseKeystroke();
        break;
    case Action::completedSale:
        shell.completedSale();
        break;
    }
    // The action methods use QVERIFY, which returns only from that method, so a failure is caught
    // here before the comparisons run on a half-done action.
    if (QTest::currentTestFailed())
        return;

    const QHash<QString, qint64> after = shell.redraws();
    QCOMPARE(othersThatGrew(before, after, ownPage, "redraws"), QStringList());
    const QStringList woken = othersThatGrew(wokenBefore, shell.wakes(), ownPage, "wakes");
    if (!othersMayWake)
        QCOMPARE(woken, QStringList());
    // The purchase keystroke and the sale must each raise their own page's redraw count; the
    // search keystroke is not held to this.
    if (action != Action::retailSearchKeystroke)
        QVERIFY(after.value(ownPage) > before.value(ownPage));
}

TESSARO_TEST(TestShellRedraws)
#include "tst_shell_redraws.moc"
