/*
 * Times the invoice history list, an InvoiceHistoryModel shown in a QListView through
 * InvoiceCardDelegate, in three QtTest slots: appending 20 rows to 2000, painting one frame at a
 * scrolled position, and replacing 2000 rows with a first page of 20. records builds synthetic
 * rows, and Page holds a model and view that are already shown. medianMs runs an untimed setup
 * before each timed work step and returns the median round. Each slot prints its result with
 * qInfo.
 */
#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include "features/invoice_history/invoice_history_model.h"

using namespace tessaro;

namespace {

// Rows numbered first to first+count-1, created ten minutes apart going back from a fixed moment;
// every fourth id has a branch name. For example, i=6 gives "INV-000006", total 106, status
// "pending" (since 6 % 3 == 0), mode "upi", created 60 minutes before the base time.
QList<InvoiceRecord> records(int first, int count)
{
    QList<InvoiceRecord> list;
    list.reserve(count);
    for (int i = first; i < first + count; ++i) {
        InvoiceRecord record;
        record.id = i;
        record.invoiceNumber = QStringLiteral("INV-%1").arg(i, 6, 10, QLatin1Char('0'));
        record.totalAmount = 100 + i % 900;
        record.paymentStatus = i % 3 ? QStringLiteral("paid") : QStringLiteral("pending");
        record.paymentMode = i % 2 ? QStringLiteral("cash") : QStringLiteral("upi");
        record.createdAt = QDateTime(QDate(2026, 3, 14), QTime(10, 0)).addSecs(-i * 600);
        record.customerName = QStringLiteral("Customer %1 of a long enough name").arg(i % 300);
        if (i % 4 == 0)
            record.branchName = QStringLiteral("Main Branch");
        list.append(record);
    }
    return list;
}

struct Page
{
    InvoiceHistoryModel model;
    QListView view;

    Page()
    {
        // Per-pixel scrolling, so scroll bar values in the scrolling slot are pixels, not rows.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setModel(&model);
        // The delegate is parented to the view, which deletes it.
        view.setItemDelegate(new InvoiceCardDelegate(&view));
        view.resize(900, 700);
        view.show();
    }
};

// Runs `setup` then times `work` alone, `rounds` times; the median in milliseconds.
template <typename Setup, typename Work> double medianMs(int rounds, Setup setup, Work work)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        setup();
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With an even count, the upper of the two middle times is taken. rounds must be at least 1,
    // or at() reads out of range.
    return times.at(times.size() / 2);
}

} // namespace

class BenchInvoiceHistory : public QObject
{
    Q_OBJECT

private slots:
    void appendAPageTo2000Rows();
    void paintOneFrameWhileScrolling();
    void keystrokeReplaces2000RowsWithAFirstPage();
};

void BenchInvoiceHistory::appendAPageTo2000Rows()
{
    Page page;
    const QList<InvoiceRecord> base = records(1, 2000);
    const QList<InvoiceRecord> more = base + records(2001, 20);
    const double ms = medianMs(
        30,
        [&] {
            // Going through a one-row list first means each round sets the 2000 rows over a
            // different list before the timed append.
            page.model.setRecords(records(1, 1), true);
            page.model.setRecords(base, true);
            page.view.doItemsLayout();
            // Scrolled to the bottom, where the appended page comes into view, and pending events
            // are handled so that earlier layout and paint stay out of the timing.
            page.view.verticalScrollBar()->setValue(page.view.verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        },
        [&] {
            // `more` is the same 2000 rows plus 20 new ones, the shape of a next page added to the
            // list.
            page.model.setRecords(more, true);
            page.view.doItemsLayout();
            // repaint paints at once, unlike update, so the paint cost falls inside the timed
            // work.
            page.view.viewport()->repaint();
        });
    qInfo("append a page of 20 to 2000 rows, layout and repaint: %.2f ms (median)", ms);
}

void BenchInvoiceHistory::paintOneFrameWhileScrolling()
{
    Page page;
    page.model.setRecords(records(1, 2000), true);
    page.view.doItemsLayout();
    QCoreApplication::processEvents();
    int step = 0;
    const double ms = medianMs(
        200, [] {},
        [&] {
            QScrollBar *bar = page.view.verticalScrollBar();
            // Moves 37 pixels per frame, wrapping at the maximum; step 3 sets 111. A maximum of 0
            // would divide by zero, so the rows must be taller than the 700-pixel view.
            bar->setValue((++step * 37) % bar->maximum());
            page.view.viewport()->repaint();
        });
    qInfo("one painted frame while scrolling 2000 rows: %.2f ms (median)", ms);
}

void BenchInvoiceHistory::keystrokeReplaces2000RowsWithAFirstPage()
{
    Page page;
    const QList<InvoiceRecord> base = records(1, 2000);
    // Ids from 5001, so none of the 20 rows matches any of the 2000 they replace.
    const QList<InvoiceRecord> first = records(5001, 20);
    const double ms = medianMs(
        30,
        [&] {
            page.model.setRecords(base, true);
            page.view.doItemsLayout();
            QCoreApplication::processEvents();
        },
        [&] {
            page.model.setRecords(first, true);
            page.view.doItemsLayout();
            page.view.viewport()->repaint();
        });
    qInfo("keystroke: 2000 rows replaced by a first page of 20, layout and repaint: %.2f ms (median)", ms);
}

QTEST_MAIN(BenchInvoiceHistory)
#include "bench_invoice_history.moc"
