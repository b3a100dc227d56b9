/*
 * Tests the invoice history feature against a fake server: the notifier's paging, filters and
 * summary, its handling of late or failed replies, the pure helpers for chips, counts and date
 * labels, and the screen built on them. Each test gets a fresh served fixture from init, signed in
 * with a summary reply already set, and drops it in cleanup. Tests set list replies first, then
 * create the notifier or page, since creating either sends the first page and summary requests at
 * once. Gated replies hold an answer back so a test can order it against later calls, and
 * waitUntilRepliesSettled confirms nothing is still in flight before the final checks.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "features/billing/billing_repository.h"
#include "features/invoice_history/invoice_history_model.h"
#include "features/invoice_history/invoice_history_screen.h"
#include "features/invoice_history/invoice_history_state.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "shared/widgets/date_range_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/replies_settled.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The list and summary endpoints every test answers; invoice details use their own paths such as
// /api/v1/invoices/3.
const QString listPath = QStringLiteral("/api/v1/invoices");
const QString summaryPath = QStringLiteral("/api/v1/invoices/summary");

// The fields vary with id. For id 3: invoiceNumber INV-0003, totalAmount 103 and paymentStatus
// paid (odd ids are paid, even ones pending). Its customer is null, since the customer is left out
// whenever id is a multiple of 3.
QJsonObject row(qint64 id)
{
    return QJsonObject{
        {"id", id},
        {"invoiceNumber", QStringLiteral("INV-%1").arg(id, 4, 10, QLatin1Char('0'))},
        {"totalAmount", 100 + id},
        {"paymentStatus", id % 2 ? "paid" : "pending"},
        {"createdAt", "2025-03-05T14:07:00"},
        {"customer",
         id % 3 ? QJsonValue(QJsonObject{{"name", QStringLiteral("Customer %1").arg(id)}}) : QJsonValue()}};
}

// Rows `first`..`last` of a list of `total`.
FakeReply page(qint64 first, qint64 last, qint64 total, int delayMs = 0)
{
    // With first above last the loop runs no times, so page(1, 0, 0) is an empty list with total
    // 0.
    QJsonArray data;
    for (qint64 id = first; id <= last; ++id)
        data.append(row(id));
    // after(delayMs) holds the reply back; the default of 0 answers at once.
    return FakeReply::json(200, QJsonObject{{"data", data}, {"total", total}}).after(delayMs);
}

FakeReply summary(double sales, int count)
{
    // A successful summary whose totalSales is a double; the state holds it as an exact amount, so
    // 1234.5 compares equal to exact("1234.5").
    return FakeReply::json(
        200, QJsonObject{{"data", QJsonObject{{"totalSales", sales}, {"invoiceCount", count}}}});
}

QList<qint64> ids(const HistoryState &state)
{
    // Ids of the rows the state holds, in order, so tests compare whole lists and can spot a
    // duplicated or stale row.
    QList<qint64> list;
    for (const auto &record : state.records)
        list << record.id;
    return list;
}

// The details of invoice 3, as the server gives them for a reprint.
FakeReply invoiceThree()
{
    // totalAmount 103 matches row(3), so the preview's grand total can be checked against the
    // listed bill.
    return FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"invoiceNumber", "INV-0003"},
                                                                 {"items", QJsonArray{}},
                                                                 {"totalAmount", 103}}}});
}

class RecordingOpener : public SalesReceiptPreviewOpener
{
public:
    // Stands in for the preview dialog: it records the fields it was given and finishes at once,
    // so a test counts opens by the size of opened.
    QCoro::Task<void> open(QWidget *, SalesReceiptPreviewFields fields) override
    {
        opened.append(fields);
        co_return;
    }
    QList<SalesReceiptPreviewFields> opened;
};

class AnsweringPicker : public DateRangePicker
{
public:
    // Records the range and options the page asked with, then returns the preset answer without
    // showing anything.
    QCoro::Task<std::optional<DateRange>> pick(QWidget *, DateRange initial,
                                               DateRangeDialogOptions options) override
    {
        asked = initial;
        askedOptions = options;
        co_return answer;
    }
    std::optional<DateRange> answer;
    DateRange asked;
    DateRangeDialogOptions askedOptions;
};

// The page a test opens, released on its own when the test lets it go mid-flight.
struct HistoryParts : ServedFixture
{
    // As a member of the derived struct, the page is destroyed before the ServedFixture base, so a
    // screen still alive at cleanup goes while the server and container it uses still exist.
    std::unique_ptr<InvoiceHistoryScreen> page;
};

} // namespace

class TestInvoiceHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // State against the fake server.
    void openingAsksPageOneThenTheSummaryOnce();
    void pagingStopsAtTheTotal();
    void totalBelowTheRowsHeldStopsPaging();
    void filtersReachTheServer_data();
    void filtersReachTheServer();
    void refreshKeepsTheSummary();
    void failedSummaryIsRetriedAfterTheNextGoodLoad();
    void failedLoadMoreKeepsRowsAndTryAgainStartsOver();
    void olderSearchAnsweringLateIsDropped();
    void resetIsNeverJoinedWithAWaitingLoadMore();
    void loadMoreWaitsOutAReset();
    void newerFailureBeforeOlderAnswerKeepsTheError();
    void loadMoreSkipsRowsAlreadyListed();
    void theChipOnShowTappedAgainTellsOnlyOfItsReload();

    // Pure parts.
    void chips_data();
    void chips();
    void countText_data();
    void countText();
    void dateChipLabels();
    void pickerOpensOnCalendarDays();

    // The page.
    void bannerBeforeAndAfterTheSummary();
    void bodyOrder();
    void aCancelledBillIsShownCancelled();
    void countAboveTheList_data();
    void countAboveTheList();
    void dateChipUsesThePicker();
    void reprintOpensThePreviewOrTellsTheFailure();
    void aFocusedCardOpensByEnter();
    void pageReleasedDuringAReprintOpensNothing();
    void escOnTheLoadingOpensNoPreview();
    void shortFirstPageFillsTheList();
    void everyControlHasAnAccessibleName();
    void screensForReview();

private:
    HistoryNotifier *notifier();
    // Puts a recording opener in the preview dialog's place.
    std::shared_ptr<RecordingOpener> recordOpens();
    InvoiceHistoryScreen *openPage();

    // Emplaced in init and reset in cleanup, so no queued reply, recorded request or page carries
    // from one test to the next.
    std::optional<Served<HistoryParts>> _fixture;
};

void TestInvoiceHistory::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Clears any request recorded so far, so counts in each test start from the notifier's or
    // page's own calls.
    _fixture->server.clearRequests();
    // A standing summary reply for every test; tests that need a failure or a delay queue or
    // replace it.
    _fixture->server.setReply("GET", summaryPath, summary(1234.5, 7));
}

void TestInvoiceHistory::cleanup()
{
    _fixture.reset();
}

HistoryNotifier *TestInvoiceHistory::notifier()
{
    // Builds a notifier on the container's shared billing repository; the opening tests show it is
    // loading page one as soon as it exists.
    return &_fixture->hold<HistoryNotifier>(_fixture->env.container().readShared(billingRepositoryProvider));
}

std::shared_ptr<RecordingOpener> TestInvoiceHistory::recordOpens()
{
    auto opener = std::make_shared<RecordingOpener>();
    // Tests call this before openPage, so the page is built with the recorder in the opener's
    // place.
    _fixture->env.container().overrideValue<SalesReceiptPreviewOpener>(salesReceiptPreviewOpenerProvider,
                                                                       opener);
    return opener;
}

InvoiceHistoryScreen *TestInvoiceHistory::openPage()
{
    // Assigning destroys any page already held before the new one takes its place.
    _fixture->page = std::make_unique<InvoiceHistoryScreen>(_fixture->env.container());
    // A fixed today of 2026-03-14 keeps the chips and the picker's opening range (2026-03-07 to
    // 2026-03-14) the same on every run.
    _fixture->page->setToday(QDate(2026, 3, 14));
    // The size decides how many cards fit; shortFirstPageFillsTheList makes the page taller so a
    // short first page leaves room to fill.
    _fixture->page->resize(900, 700);
    _fixture->page->show();
    return _fixture->page.get();
}

void TestInvoiceHistory::openingAsksPageOneThenTheSummaryOnce()
{
    // A total of 45 over 20 rows leaves more pages, yet opening asks for page one alone, with a
    // limit of 20.
    _fixture->server.setReply("GET", listPath, page(1, 20, 45));
    auto history = notifier();
    QVERIFY(history->state().isLoading);
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    const auto requests = _fixture->server.requests();
    // Exactly two requests, page one before the summary, with nothing sent a second time.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).path, listPath);
    QCOMPARE(requests.at(0).query, (QList<QPair<QString, QString>>{{"page", "1"}, {"limit", "20"}}));
    QCOMPARE(requests.at(1).path, summaryPath);
    QCOMPARE(history->state().todaySales, test::exact("1234.5"));
    QCOMPARE(history->state().todayCount, 7);
}

void TestInvoiceHistory::pagingStopsAtTheTotal()
{
    // Three queued pages of 20, 20 and 5 rows against a total of 45, so hasMore turns false once
    // 45 rows are held.
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    _fixture->server.enqueue("GET", listPath, page(21, 40, 45));
    _fixture->server.enqueue("GET", listPath, page(41, 45, 45));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    QCOMPARE(history->state().records.size(), 20);
    QVERIFY(history->state().hasMore());
    await(history->loadMore());
    QCOMPARE(history->state().records.size(), 40);
    await(history->loadMore());
    QCOMPARE(history->state().records.size(), 45);
    QCOMPARE(history->state().page, 3);
    QVERIFY(!history->state().hasMore());
    // A loadMore with all 45 rows held must not send a fourth request.
    await(history->loadMore());
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 3);
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).at(2).queryValue("page"), "3");
}

void TestInvoiceHistory::totalBelowTheRowsHeldStopsPaging()
{
    // The server claims 12 rows yet sends 20; holding more rows than the total ends paging, so
    // loadMore sends nothing.
    _fixture->server.setReply("GET", listPath, page(1, 20, 12));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    QVERIFY(!history->state().hasMore());
    await(history->loadMore());
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 1);
}

// "All Bills" tapped while it is on show reloads the list: the page hears of the load
// starting and ending, not of a filter that did not change.
void TestInvoiceHistory::theChipOnShowTappedAgainTellsOnlyOfItsReload()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    // Attached only after the first load settled, so the spy counts just the reload's changes.
    QSignalSpy changes(history, &HistoryNotifier::changed);
    history->setStatus(std::nullopt);
    // Three requests in all: the opening list and summary, then the reload's list.
    QVERIFY(_fixture->server.waitForRequests(3));
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    // Two changes, one for the load starting and one for it ending.
    QCOMPARE(changes.size(), 2);
}

void TestInvoiceHistory::filtersReachTheServer_data()
{
    // action picks a branch of the switch in filtersReachTheServer; sent says whether key must
    // appear in the query, and value is what it must then hold.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sent");

    // A missing start date sends no startDate, even with an end date given.
    QTest::newRow("dates without a start send none") << 0 << "startDate"
                                                     << "" << false;
    QTest::newRow("dates") << 1 << "startDate"
                           << "2026-03-03" << true;
    QTest::newRow("status none") << 2 << "status"
                                 << "" << false;
    QTest::newRow("status posted") << 3 << "status"
                                   << "posted" << true;
    // Blanks are sent as typed, not trimmed away, while an empty search adds no parameter at all.
    QTest::newRow("search blanks are sent") << 4 << "search"
                                            << "  " << true;
    QTest::newRow("search empty is not") << 5 << "search"
                                         << "" << false;
    // "+" and "&" must arrive as the value itself, neither read as a space nor splitting the query
    // into further parameters.
    QTest::newRow("search +91 intact") << 6 << "search"
                                       << "+91" << true;
    QTest::newRow("search a&b intact") << 7 << "search"
                                       << "a&b" << true;
    QTest::newRow("type wholesale") << 8 << "type"
                                    << "b2b_tax" << true;
}

void TestInvoiceHistory::filtersReachTheServer()
{
    QFETCH(int, action);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, sent);
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    // Cleared after the opening load so the first request recorded is the one the filter change
    // sent.
    _fixture->server.clearRequests();
    switch (action) {
    case 0:
        history->setDates(std::nullopt, QDate(2026, 3, 10));
        break;
    case 1:
        history->setDates(QDate(2026, 3, 3), QDate(2026, 3, 10));
        break;
    case 2:
        history->setStatus(std::nullopt);
        break;
    case 3:
        history->setStatus(QStringLiteral("posted"));
        break;
    case 4:
        history->setSearch(QStringLiteral("  "));
        break;
    case 5:
        history->setSearch(QString());
        break;
    case 6:
        history->setSearch(QStringLiteral("+91"));
        break;
    case 7:
        history->setSearch(QStringLiteral("a&b"));
        break;
    case 8:
        history->setType(QStringLiteral("b2b_tax"));
        break;
    }
    QVERIFY(_fixture->server.waitForRequests(1));
    const auto request = _fixture->server.requests().first();
    // Every filter change restarts at page one.
    QCOMPARE(request.queryValue("page"), "1");
    bool found = false;
    // value is checked only when key is present; found is then compared with sent, so an unwanted
    // parameter fails the test too.
    for (const auto &[name, text] : request.query)
        if (name == key) {
            found = true;
            QCOMPARE(text, value);
        }
    QCOMPARE(found, sent);
    // With no start date the state's end date is dropped as well, though one was passed.
    if (action == 0)
        QVERIFY(!history->state().endDate);
    // A full range sends its end date alongside the start.
    if (action == 1)
        QCOMPARE(request.queryValue("endDate"), "2026-03-10");
}

void TestInvoiceHistory::refreshKeepsTheSummary()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    // refresh reloads only the list, leaving two list requests against one summary request.
    await(history->refresh());
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(_fixture->server.requestsTo("GET", summaryPath).size(), 1);
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 2);
}

void TestInvoiceHistory::failedSummaryIsRetriedAfterTheNextGoodLoad()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    // The queued 500 answers the first summary request. The retry after refresh must get the
    // standing reply from init for summaryLoaded to turn true.
    _fixture->server.enqueue("GET", summaryPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    auto history = notifier();
    // Both opening requests must be out before settling is awaited, so the summary failure has
    // been handled when it is checked.
    QVERIFY(_fixture->server.waitForRequests(2));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(!history->state().summaryLoaded);
    await(history->refresh());
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    QCOMPARE(_fixture->server.requestsTo("GET", summaryPath).size(), 2);
}

void TestInvoiceHistory::failedLoadMoreKeepsRowsAndTryAgainStartsOver()
{
    // Queued in order: page one, a failed page two, then page one again for the refresh.
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    _fixture->server.enqueue("GET", listPath, FakeReply::json(500, QJsonObject{{"message", "Server busy"}}));
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    await(history->loadMore());
    QCOMPARE(history->state().records.size(), 20);
    // The failed load-more keeps the 20 rows and leaves page at 2, with the server's message
    // inside the error text.
    QCOMPARE(history->state().page, 2);
    QVERIFY(history->state().error->startsWith("Could not load invoices: "));
    QVERIFY(history->state().error->contains("Server busy"));
    // refresh clears the error and asks for page 1 again rather than retrying page 2.
    await(history->refresh());
    QVERIFY(!history->state().error);
    QCOMPARE(history->state().page, 1);
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).last().queryValue("page"), "1");
}

void TestInvoiceHistory::olderSearchAnsweringLateIsDropped()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    // "a" is answered only after "ab" was shown.
    auto olderReply = std::make_shared<FakeReplyGate>();
    _fixture->server.setHandler("GET", listPath, [olderReply](const RecordedRequest &request) {
        // Only the "a" search is gated; any other gets a single row, id 200, with a total of 1.
        return request.queryValue("search") == "a" ? page(100, 101, 2).heldBy(olderReply) : page(200, 200, 1);
    });
    history->setSearch("a");
    // Two searches back to back: "ab" replaces "a" before either answer is in.
    history->setSearch("ab");
    QVERIFY(waitUntil([&] { return ids(history->state()) == QList<qint64>{200}; }));
    olderReply->open();
    // Waits until the held reply was delivered and no load remains, so the late answer has had
    // every chance to land.
    QVERIFY(waitUntil([&] { return _fixture->server.delayedReplies() == 0 && !history->state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Rows and total are still those of "ab": the late answer for "a" was dropped.
    QCOMPARE(ids(history->state()), QList<qint64>{200});
    QCOMPARE(history->state().total, 1);
}

void TestInvoiceHistory::resetIsNeverJoinedWithAWaitingLoadMore()
{
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    // The waiting load-more is answered only after the reset's first page was shown.
    auto loadMoreReply = std::make_shared<FakeReplyGate>();
    _fixture->server.setHandler("GET", listPath, [loadMoreReply](const RecordedRequest &request) {
        // A request without a type filter is the load-more for the old list and is held. The
        // reset, filtered by type, gets ids 300 to 302 at once.
        return request.queryValue("type").isEmpty() ? page(21, 40, 45).heldBy(loadMoreReply)
                                                    : page(300, 302, 3);
    });
    // Not awaited: the load-more waits on the gate while setType starts the reset.
    history->loadMore();
    history->setType(QStringLiteral("b2c_retail"));
    QVERIFY(waitUntil([&] { return ids(history->state()) == QList<qint64>{300, 301, 302}; }));
    loadMoreReply->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Rows 21 to 40 were not appended to the reset's rows, and the load-more no longer counts as
    // running.
    QCOMPARE(ids(history->state()), (QList<qint64>{300, 301, 302}));
    QVERIFY(!history->state().isLoadingMore);
}

void TestInvoiceHistory::loadMoreWaitsOutAReset()
{
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    // The retail bills' first page is held back; their second page would come at once.
    auto firstPage = std::make_shared<FakeReplyGate>();
    _fixture->server.setHandler("GET", listPath, [firstPage](const RecordedRequest &request) {
        // Page 1 of the new filter is held back; any later page answers at once with ids 320 to
        // 339.
        return request.queryValue("page") == "1" ? page(300, 319, 45).heldBy(firstPage) : page(320, 339, 45);
    });
    history->setType(QStringLiteral("b2c_retail"));
    // Two list requests: the opening page and the reset's held page one.
    QVERIFY(waitUntil([&] { return _fixture->server.requestsTo("GET", listPath).size() == 2; }));
    // The list shown is still the old one: scrolling to its end asks for nothing.
    await(history->loadMore());
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 2);
    QCOMPARE(ids(history->state()).size(), 20);
    // Still the old 20 rows, starting at id 1.
    QCOMPARE(ids(history->state()).first(), 1);

    firstPage->open();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // The new first page replaces the old rows entirely: ids 300 to 319.
    QList<qint64> expected;
    for (qint64 id = 300; id <= 319; ++id)
        expected << id;
    QCOMPARE(ids(history->state()), expected);

    // Once the new list is shown it pages on as usual.
    await(history->loadMore());
    for (qint64 id = 320; id <= 339; ++id)
        expected << id;
    QCOMPARE(ids(history->state()), expected);
    // The second page carries the reset's type filter.
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).last().queryValue("type"), "b2c_retail");
}

void TestInvoiceHistory::newerFailureBeforeOlderAnswerKeepsTheError()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return history->state().summaryLoaded; }));
    // "a" is answered only after "ab" failed.
    auto olderReply = std::make_shared<FakeReplyGate>();
    _fixture->server.setHandler("GET", listPath, [olderReply](const RecordedRequest &request) {
        // Only "a" is gated; "ab" fails at once with a 500.
        return request.queryValue("search") == "a"
                   ? page(100, 101, 2).heldBy(olderReply)
                   : FakeReply::json(500, QJsonObject{{"message", "bad search"}});
    });
    history->setSearch("a");
    history->setSearch("ab");
    QVERIFY(waitUntil([&] { return history->state().error.has_value(); }));
    olderReply->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(history->state().error);
    QVERIFY(history->state().error->contains("bad search"));
    // The rows stay those of the opening list, 1 to 5: neither the failed search nor the late "a"
    // answer replaced them.
    QCOMPARE(ids(history->state()), (QList<qint64>{1, 2, 3, 4, 5}));
}

void TestInvoiceHistory::loadMoreSkipsRowsAlreadyListed()
{
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    // A sale made meanwhile shifted the pages: row 20 comes again.
    _fixture->server.enqueue("GET", listPath, page(20, 39, 46));
    auto history = notifier();
    QVERIFY(waitUntil([&] { return !history->state().isLoading; }));
    await(history->loadMore());
    const QList<qint64> listed = ids(history->state());
    // 20 + 20 rows less the repeated id 20 gives 39, and the total follows the newer reply's 46.
    QCOMPARE(listed.size(), 39);
    QCOMPARE(listed.count(20), 1);
    QCOMPARE(history->state().total, 46);
}

// Registered so the QTest data columns can carry these types.
Q_DECLARE_METATYPE(tessaro::HistoryChip)
Q_DECLARE_METATYPE(tessaro::HistoryState)

void TestInvoiceHistory::chips_data()
{
    QTest::addColumn<HistoryState>("state");
    QTest::addColumn<QList<HistoryChip>>("selected");
    const QDate today(2026, 3, 14);
    // Each state sets at most one kind of filter; a default HistoryState stands for nothing
    // chosen.
    HistoryState none;
    HistoryState todayOnly;
    todayOnly.startDate = today;
    todayOnly.endDate = today;
    HistoryState retail;
    retail.typeFilter = "b2c_retail";
    HistoryState wholesale;
    wholesale.typeFilter = "b2b_tax";
    HistoryState posted;
    posted.statusFilter = "posted";
    HistoryState cancelled;
    cancelled.statusFilter = "cancelled";
    HistoryState range;
    range.startDate = QDate(2026, 3, 3);
    range.endDate = QDate(2026, 3, 10);
    QTest::newRow("nothing set") << none << QList<HistoryChip>{HistoryChip::AllBills};
    // Today's dates select Today together with All Bills, while another range gives All Bills with
    // DateRange; a type or status filter selects its own chip alone.
    QTest::newRow("today") << todayOnly << QList<HistoryChip>{HistoryChip::Today, HistoryChip::AllBills};
    QTest::newRow("retail") << retail << QList<HistoryChip>{HistoryChip::Retail};
    QTest::newRow("wholesale") << wholesale << QList<HistoryChip>{HistoryChip::Wholesale};
    QTest::newRow("posted") << posted << QList<HistoryChip>{HistoryChip::Posted};
    QTest::newRow("cancelled") << cancelled << QList<HistoryChip>{HistoryChip::Cancelled};
    QTest::newRow("a range") << range << QList<HistoryChip>{HistoryChip::AllBills, HistoryChip::DateRange};
}

void TestInvoiceHistory::chips()
{
    QFETCH(HistoryState, state);
    QFETCH(QList<HistoryChip>, selected);
    QList<HistoryChip> shown;
    // All seven chips are tried in a fixed order, so shown matches selected only when exactly the
    // expected chips are on, listed in that order.
    for (HistoryChip chip :
         {HistoryChip::Today, HistoryChip::AllBills, HistoryChip::Retail, HistoryChip::Wholesale,
          HistoryChip::Posted, HistoryChip::Cancelled, HistoryChip::DateRange})
        if (historyChipSelected(state, chip, QDate(2026, 3, 14)))
            shown << chip;
    QCOMPARE(shown, selected);
}

void TestInvoiceHistory::countText_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    // Singular only for exactly one; zero takes the plural.
    QTest::newRow("one") << qint64(1) << "1 bill found";
    QTest::newRow("none") << qint64(0) << "0 bills found";
    QTest::newRow("many") << qint64(45) << "45 bills found";
}

void TestInvoiceHistory::countText()
{
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(billCountText(total), text);
}

void TestInvoiceHistory::dateChipLabels()
{
    // With no dates the label is the chip's name; a start date alone shows as a one-day range
    // ending on that start.
    QCOMPARE(dateChipLabel(std::nullopt, std::nullopt), "Date Range");
    QCOMPARE(dateChipLabel(QDate(2026, 3, 3), QDate(2026, 3, 10)), QStringLiteral("03-03-2026 – 10-03-2026"));
    QCOMPARE(dateChipLabel(QDate(2026, 3, 14), std::nullopt), QStringLiteral("14-03-2026 – 14-03-2026"));
}

void TestInvoiceHistory::pickerOpensOnCalendarDays()
{
    // Across the spring clock change a week back is still seven calendar days.
    const auto range = historyPickerRange(QDate(2026, 3, 30));
    // Seven days back from 2026-03-30 is 2026-03-23, and the range ends on the given day.
    QCOMPARE(range.start, QDate(2026, 3, 23));
    QCOMPARE(range.end, QDate(2026, 3, 30));
}

void TestInvoiceHistory::bannerBeforeAndAfterTheSummary()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    // The summary is held 300 ms so the banner can be checked while it is still loading.
    _fixture->server.setReply("GET", summaryPath, summary(1234.5, 7).after(300));
    auto *screen = openPage();
    // Before the summary the progress bar shows and the bill count reads "-".
    QVERIFY(screen->findChild<QProgressBar *>("invoiceHistorySalesProgress")->isVisible());
    QCOMPARE(screen->findChild<QLabel *>("invoiceHistoryBills")->text(), "-");
    QVERIFY(waitUntil([&] { return screen->notifier().state().summaryLoaded; }));
    QVERIFY(!screen->findChild<QProgressBar *>("invoiceHistorySalesProgress")->isVisible());
    // 1234.5 is shown with two decimals after the rupee sign.
    QCOMPARE(screen->findChild<QLabel *>("invoiceHistorySales")->text(), QStringLiteral("₹1234.50"));
    QCOMPARE(screen->findChild<QLabel *>("invoiceHistoryBills")->text(), "7");
    // The count comes from the list reply's total of 5.
    QCOMPARE(screen->findChild<QLabel *>("invoiceHistoryCount")->text(), "5 bills found");
}

void TestInvoiceHistory::bodyOrder()
{
    // Page one is held 300 ms so the body first shows the loading view.
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45, 300));
    auto *screen = openPage();
    auto *body = screen->findChild<QStackedWidget *>("invoiceHistoryBody");
    QCOMPARE(body->currentWidget()->objectName(), "invoiceHistoryLoading");
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    QCOMPARE(body->currentWidget()->objectName(), "invoiceHistoryList");
    QVERIFY(screen->model().hasSpinnerRow());
    // 20 rows plus a spinner row, since the total of 45 leaves more to load.
    QCOMPARE(screen->model().rowCount(), 21);
    QCOMPARE(screen->model().index(0).data(InvoiceHistoryModel::PrintNameRole).toString(),
             "Print Invoice INV-0001");

    // A failed load-more puts the error block over the loaded rows; Try Again starts over.
    _fixture->server.enqueue("GET", listPath, FakeReply::json(500, QJsonObject{{"message", "Server busy"}}));
    await(screen->notifier().loadMore());
    QCOMPARE(body->currentWidget()->objectName(), "invoiceHistoryError");
    QVERIFY(screen->findChild<QLabel *>("invoiceHistoryErrorText")->text().contains("Server busy"));
    // page(1, 0, 0) is an empty page with total 0, so the reloaded list shows the empty view.
    _fixture->server.setReply("GET", listPath, page(1, 0, 0));
    screen->findChild<QPushButton *>("invoiceHistoryTryAgain")->click();
    QVERIFY(waitUntil([&] { return body->currentWidget()->objectName() == "invoiceHistoryEmpty"; }));
    QCOMPARE(screen->findChild<QLabel *>("invoiceHistoryCount")->text(), "0 bills found");
}

// A paid bill cancelled since carries both marks, the red one first, under the
// Cancelled chip as anywhere else; a posted one only its payment.
void TestInvoiceHistory::aCancelledBillIsShownCancelled()
{
    // row(1) and row(3) both have odd ids, so both are paid; only the added status field differs.
    QJsonObject cancelled = row(1);
    cancelled["status"] = "cancelled";
    QJsonObject posted = row(3);
    posted["status"] = "posted";
    _fixture->server.setReply(
        "GET", listPath,
        FakeReply::json(200, QJsonObject{{"data", QJsonArray{cancelled, posted}}, {"total", 2}}));
    auto *screen = openPage();
    // Setting the status reloads the list; the same reply, with both rows, answers whatever filter
    // is sent.
    screen->notifier().setStatus(QStringLiteral("cancelled"));
    // Requiring statusFilter makes this wait for the reload under the filter, not just the opening
    // load.
    QVERIFY(waitUntil([&] {
        return !screen->notifier().state().isLoading && screen->model().rowCount() == 2
               && screen->notifier().state().statusFilter;
    }));
    const QModelIndex first = screen->model().index(0);
    QCOMPARE(first.data(InvoiceHistoryModel::BadgesRole).toStringList(), QStringList({"CANCELLED", "PAID"}));
    // The accessible text gives the number, the amount with two decimals and the cancellation; the
    // posted bill's text ends with the amount.
    QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("INV-0001 ₹101.00, cancelled"));
    const QModelIndex second = screen->model().index(1);
    QCOMPARE(second.data(InvoiceHistoryModel::BadgesRole).toStringList(), QStringList({"PAID"}));
    QCOMPARE(second.data(Qt::AccessibleTextRole).toString(), QStringLiteral("INV-0003 ₹103.00"));

    // The card as drawn: the cancelled one holds the red of its mark, the posted one none.
    auto redPixels = [&](const QModelIndex &index) {
        // Paints one card into a white image as wide as the page, then counts pixels that are
        // strongly red with little green or blue.
        QImage card(900, InvoiceCardDelegate::cardHeight, QImage::Format_RGB32);
        card.fill(Qt::white);
        QPainter painter(&card);
        QStyleOptionViewItem option;
        option.rect = card.rect();
        option.font = screen->font();
        InvoiceCardDelegate().paint(&painter, option, index);
        painter.end();
        int count = 0;
        for (int y = 0; y < card.height(); ++y) {
            for (int x = 0; x < card.width(); ++x) {
                const QColor pixel = card.pixelColor(x, y);
                count += pixel.red() > 150 && pixel.green() < 90 && pixel.blue() < 90;
            }
        }
        return count;
    };
    // More than 20 such pixels asks for a visible red mark rather than a stray pixel; the posted
    // card must have none.
    QVERIFY(redPixels(first) > 20);
    QCOMPARE(redPixels(second), 0);
}

void TestInvoiceHistory::dateChipUsesThePicker()
{
    // The fake picker answers with 2026-03-14 to 2026-03-14, today on the page's fixed clock,
    // without showing a dialog.
    auto picker = std::make_shared<AnsweringPicker>();
    picker->answer = DateRange{QDate(2026, 3, 14), QDate(2026, 3, 14)};
    _fixture->env.container().overrideValue<DateRangePicker>(dateRangePickerProvider, picker);
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    // Chips are found by an object name built from the enum's integer value.
    auto *dateChip = screen->findChild<QPushButton *>(
        QStringLiteral("invoiceHistoryChip%1").arg(int(HistoryChip::DateRange)));
    auto *todayChip =
        screen->findChild<QPushButton *>(QStringLiteral("invoiceHistoryChip%1").arg(int(HistoryChip::Today)));
    QCOMPARE(dateChip->text(), "Date Range");
    dateChip->click();
    QVERIFY(waitUntil([&] { return screen->notifier().state().startDate.has_value(); }));
    // The picker opens on the week back from the fixed today, 2026-03-07 to 2026-03-14, no earlier
    // than 2020-01-01 and without shortcuts.
    QCOMPARE(picker->asked.start, QDate(2026, 3, 7));
    QCOMPARE(picker->asked.end, QDate(2026, 3, 14));
    QCOMPARE(picker->askedOptions.earliest, QDate(2020, 1, 1));
    QVERIFY(!picker->askedOptions.showShortcuts);
    // A picked today..today selects Today, not the date chip.
    QVERIFY(todayChip->isChecked());
    QVERIFY(!dateChip->isChecked());
    // The date chip's label still shows the picked range, though the chip itself is not checked.
    QCOMPARE(dateChip->text(), QStringLiteral("14-03-2026 – 14-03-2026"));
    auto *clear = screen->findChild<QToolButton *>("invoiceHistoryClearDates");
    QVERIFY(clear->isVisible());
    QCOMPARE(clear->accessibleName(), "Clear date range");
    // Clearing restores the plain label and hides the clear button again.
    clear->click();
    QCOMPARE(dateChip->text(), "Date Range");
    QVERIFY(!clear->isVisible());
}

// The count above the list is the server's total, and never fewer than the bills listed.
void TestInvoiceHistory::countAboveTheList_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("count");
    QJsonArray one{row(1)};
    // The "total 45" row lists one bill but shows 45, while the "no total" row falls back to the
    // one bill listed.
    QTest::newRow("total 1") << QJsonObject{{"data", one}, {"total", 1}} << "1 bill found";
    QTest::newRow("total 45") << QJsonObject{{"data", one}, {"total", 45}} << "45 bills found";
    QTest::newRow("no total") << QJsonObject{{"data", one}} << "1 bill found";
    QTest::newRow("none") << QJsonObject{{"data", QJsonArray{}}, {"total", 0}} << "0 bills found";
}

void TestInvoiceHistory::countAboveTheList()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, count);
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, reply));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return screen->notifier().state().summaryLoaded; }));
    QCOMPARE(screen->findChild<QLabel *>("invoiceHistoryCount")->text(), count);
}

void TestInvoiceHistory::reprintOpensThePreviewOrTellsTheFailure()
{
    auto opener = recordOpens();
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    // Two queued replies for the same bill: the first reprint gets the details, the second a 404.
    _fixture->server.enqueue("GET", "/api/v1/invoices/3", invoiceThree());
    _fixture->server.enqueue("GET", "/api/v1/invoices/3",
                             FakeReply::json(404, QJsonObject{{"message", "Invoice not found"}}));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    // The third row of rows 1 to 5 is id 3, so its detail request goes to /api/v1/invoices/3.
    const InvoiceRecord record = screen->model().records().at(2);
    await(screen->showInvoicePreview(record));
    QCOMPARE(opener->opened.size(), 1);
    QCOMPARE(opener->opened.first().invoiceId, 3);
    // The grand total comes from the details' totalAmount of 103.
    QCOMPARE(opener->opened.first().grandTotal, ExactAmount(103));
    QStringList notices;
    NoticeBar::show(screen, "opened", NoticeKind::Neutral, 1);
    // Only notices shown after this connect are recorded; the failed reprint's notice is then
    // awaited among them.
    connect(NoticeBar::of(screen), &NoticeBar::noticeShown, this,
            [&](const QString &text, NoticeKind) { notices << text; });
    await(screen->showInvoicePreview(record));
    // The 404 opens no preview; the failure is told through the notice bar instead, with the
    // server's message.
    QCOMPARE(opener->opened.size(), 1);
    QVERIFY(waitUntil(
        [&] { return !notices.isEmpty() && notices.last().startsWith("Failed to load invoice details: "); }));
    QVERIFY(notices.last().contains("Invoice not found"));
}

// The keyboard's way to a card's Download and Print: Tab into the list, the arrows to
// the bill, Enter opens its preview.
void TestInvoiceHistory::aFocusedCardOpensByEnter()
{
    auto opener = recordOpens();
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    _fixture->server.setReply("GET", "/api/v1/invoices/3", invoiceThree());
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    // Key clicks must reach the list through an active window, so activation is awaited first.
    screen->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen->window()));
    auto *list = screen->findChild<QListView *>("invoiceHistoryList");
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    // Two Downs from the first row land on row 2, which holds id 3.
    QCOMPARE(list->currentIndex().row(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return opener->opened.size() == 1; }));
    QCOMPARE(opener->opened.first().invoiceId, 3);
    // A single detail request: Enter opened the preview once.
    QCOMPARE(_fixture->server.requestsTo("GET", "/api/v1/invoices/3").size(), 1);
}

void TestInvoiceHistory::shortFirstPageFillsTheList()
{
    // Three rows do not fill the list: the next pages follow until a page brings no new
    // row. A first page that fills it asks for nothing more until scrolled.
    _fixture->server.enqueue("GET", listPath, page(1, 3, 50));
    // The second request brings rows 4 to 6, and the third repeats them, adding no new row, which
    // stops the filling. The standing reply answers any request beyond the queue.
    _fixture->server.enqueue("GET", listPath, page(4, 6, 50));
    _fixture->server.enqueue("GET", listPath, page(4, 6, 50));
    _fixture->server.setReply("GET", listPath, page(4, 6, 50));
    auto *screen = openPage();
    // A taller page leaves room that three rows cannot fill.
    screen->resize(900, 1400);
    QVERIFY(waitUntil([&] { return screen->notifier().state().stalled; }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Three list requests: the first page and two follow-ups, the last of which brought nothing
    // new.
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 3);
    QCOMPARE(screen->notifier().state().records.size(), 6);

    // Destroys the first page and clears its requests, so the second page starts its counts from
    // zero.
    _fixture->page.reset();
    _fixture->server.clearRequests();
    _fixture->server.enqueue("GET", listPath, page(1, 20, 50));
    screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).size(), 1);
    auto *bar = screen->findChild<QListView *>("invoiceHistoryList")->verticalScrollBar();
    // Scrolling to the end of a full first page is what asks for page two.
    bar->setValue(bar->maximum());
    QVERIFY(waitUntil([&] { return _fixture->server.requestsTo("GET", listPath).size() == 2; }));
    QCOMPARE(_fixture->server.requestsTo("GET", listPath).last().queryValue("page"), "2");
}

void TestInvoiceHistory::pageReleasedDuringAReprintOpensNothing()
{
    auto opener = recordOpens();
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    // The bill arrives only once the page is gone.
    const auto released = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply(
        "GET", "/api/v1/invoices/2",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}}}}}).heldBy(released));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    // Not awaited: the reprint waits on the held detail while the page is destroyed.
    screen->showInvoicePreview(screen->model().records().at(1));
    QVERIFY(screen->findChild<QDialog *>("invoiceHistoryPreviewLoading")->isVisible());
    // Three requests: list, summary, and the held detail for id 2.
    QVERIFY(_fixture->server.waitForRequests(3));
    _fixture->page.reset();
    released->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // The detail arrived after the page was gone, and no preview was opened.
    QVERIFY(opener->opened.isEmpty());
}

// Esc puts the loading away and cancels the preview it was for: none opens later.
void TestInvoiceHistory::escOnTheLoadingOpensNoPreview()
{
    auto opener = recordOpens();
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    const auto gate = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply(
        "GET", "/api/v1/invoices/2",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"items", QJsonArray{}}}}}).heldBy(gate));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    screen->showInvoicePreview(screen->model().records().at(1));
    // QPointer turns null once the dialog is deleted, so the later wait can see it go.
    QPointer<QDialog> loading = screen->findChild<QDialog *>("invoiceHistoryPreviewLoading");
    QVERIFY(loading && loading->isVisible());
    // Confirms the detail request is being held before Esc is pressed.
    QVERIFY(waitUntil([&] { return _fixture->server.delayedReplies() == 1; }));
    QTest::keyClick(loading, Qt::Key_Escape);
    // The dialog is hidden at once, while the detail request is still held.
    QVERIFY(!loading->isVisible());
    gate->open();
    // The loading goes once the reply is in; the preview would have opened by then.
    QVERIFY(waitUntil([&] { return !loading; }));
    QVERIFY(opener->opened.isEmpty());
}

void TestInvoiceHistory::everyControlHasAnAccessibleName()
{
    _fixture->server.setReply("GET", listPath, page(1, 5, 5));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return !screen->notifier().state().isLoading; }));
    // Every button child of the screen, chips and tool buttons included, needs a name; a failure
    // message gives the widget's object name and class.
    for (QWidget *control : screen->findChildren<QAbstractButton *>())
        QVERIFY2(!control->accessibleName().isEmpty(),
                 qPrintable(control->objectName() + control->metaObject()->className()));
    // The search field is not a button, so it is checked on its own.
    QVERIFY(!screen->findChild<QLineEdit *>("invoiceHistorySearch")->accessibleName().isEmpty());
}

// The page's states one after another; with TESSARO_SCREENSHOT_DIR set (a run under a
// real display) each is also saved as a picture for review.
void TestInvoiceHistory::screensForReview()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    // Waits 200 ms for the page to draw, then saves the window only when a folder is set; without
    // one the steps still run as checks.
    auto shoot = [&](QWidget *widget, const QString &name) {
        QTest::qWait(200);
        if (!folder.isEmpty())
            QVERIFY(widget->window()->grab().save(QDir(folder).filePath(name)));
    };
    _fixture->server.enqueue("GET", listPath, page(1, 20, 45));
    auto *screen = openPage();
    QVERIFY(waitUntil([&] { return screen->notifier().state().summaryLoaded; }));
    shoot(screen, "invoice-history-rows.png");
    _fixture->server.enqueue("GET", listPath,
                             FakeReply::json(500, QJsonObject{{"message", "Server is busy"}}));
    // Refresh meets the queued 500, so the error view is the one shot.
    screen->findChild<QToolButton *>("invoiceHistoryRefresh")->click();
    QVERIFY(waitUntil([&] { return screen->notifier().state().error.has_value(); }));
    shoot(screen, "invoice-history-error.png");
    _fixture->server.enqueue("GET", listPath, page(1, 0, 0));
    // Typing a search reloads with the queued empty page, giving the empty view.
    screen->findChild<QLineEdit *>("invoiceHistorySearch")->setText("zzz");
    QVERIFY(waitUntil(
        [&] { return !screen->notifier().state().isLoading && !screen->notifier().state().error; }));
    shoot(screen, "invoice-history-empty.png");

    // The real picker, as the date chip opens it.
    auto *dateChip = screen->findChild<QPushButton *>(
        QStringLiteral("invoiceHistoryChip%1").arg(int(HistoryChip::DateRange)));
    dateChip->click();
    CustomDateRangePickerDialog *picker = nullptr;
    QVERIFY(waitUntil([&] {
        picker = screen->findChild<CustomDateRangePickerDialog *>();
        return picker && picker->isVisible();
    }));
    // The real dialog opens on the same week back from the fixed today that the fake picker was
    // asked with.
    QCOMPARE(picker->pickerState().start(), QDate(2026, 3, 7));
    QTest::qWait(200);
    if (!folder.isEmpty())
        QVERIFY(picker->grab().save(QDir(folder).filePath("invoice-history-range-dialog.png")));
    // Rejected so the dialog closes before the page is destroyed at cleanup.
    picker->reject();
}

TESSARO_TEST(TestInvoiceHistory)
#include "tst_invoice_history.moc"
