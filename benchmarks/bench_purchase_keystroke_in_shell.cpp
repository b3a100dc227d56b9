#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "features/partner_orders/partner_orders_repository.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_screen.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/page_redraws.h"
#include "bench_timing.h"
#include "imported_purchase_lines.h"

using namespace tessaro;
using namespace tessaro::bench;
using namespace tessaro::test;

namespace {

struct Bench
{
    shell::ShellFixture fixture;
    std::unique_ptr<ShellScreen> shell;

    Bench()
    {
        // The partner orders page loads its lists when shown; empty ones will do.
        for (const QString &path :
             {PartnerOrdersRepository::partnersPath, PartnerOrdersRepository::pendingPartnersPath,
              PartnerOrdersRepository::outgoingPath, PartnerOrdersRepository::incomingPath})
            fixture.server.setReply("GET", shell::api(path), shell::dataReply(QJsonArray()));
        shell = std::make_unique<ShellScreen>(std::make_unique<SignedInSession>(fixture.container()));
        shell->resize(1366, 768);
        shell->show();
        QApplication::setActiveWindow(shell.get());
        if (!QTest::qWaitForWindowActive(shell.get()))
            qWarning("the shell's window is not active; the keys may not reach the cells");
        if (!shell::ShellFixture::lookupsLoaded(*shell))
            qWarning("the lookups did not load");

        // Every page that keeps its work, built as a visit builds it.
        for (int index : {shellpage::dashboard, shellpage::medicineStock, shellpage::billing,
                          shellpage::b2bOrders, shellpage::purchaseEntry})
            shell->state().onNavItemTapped(index);
        QCoreApplication::processEvents();
        waitUntilRepliesSettled(fixture.server, fixture.container());
        shell->session().purchaseEntry().replaceLines(importedLines(5000));
        QCoreApplication::processEvents();
    }

    QWidget *page() const { return shell->currentPage(); }
};

} // namespace

class BenchPurchaseKeystrokeInShell : public QObject
{
    Q_OBJECT

private slots:
    // A keystroke in the Rate cell of line 2,500 of 5,000, with the shell and every page
    // that keeps its work alive, until the next frame is painted; and how many pages'
    // redraws the keystroke ran.
    void keystrokeInACell()
    {
        Bench bench;
        auto *page = qobject_cast<PurchaseEntryPage *>(bench.page());
        QVERIFY(page);
        page->grid()->focusCell(2500, purchasegrid::RateColumn);
        QCoreApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        const QHash<QString, qint64> before = redrawsByPage(*bench.shell);

        const int rounds = 200;
        QList<qint64> times;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(editor, round % 2 ? Qt::Key_Backspace : Qt::Key_5);
            // The next frame: the layouts, queued calls and paints the keystroke asked for.
            QCoreApplication::sendPostedEvents();
            times.append(timer.nsecsElapsed());
        }
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), editor);

        // The redraws the pages ran, counted where each page draws.
        const QHash<QString, qint64> after = redrawsByPage(*bench.shell);
        qint64 total = 0;
        qint64 own = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const qint64 ran = it.value() - before.value(it.key());
            if (ran > 0)
                qInfo("  redraws of %s: %.2f a keystroke", qPrintable(it.key()), double(ran) / rounds);
            total += ran;
            if (it.key() == QStringLiteral("purchaseEntryPage"))
                own = ran;
        }
        qInfo("page redraws per keystroke: %.2f, of pages other than purchase entry: %.2f",
              double(total) / rounds, double(total - own) / rounds);
        reportTimes("keystroke in a purchase cell, 5,000 lines, through the shell", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }
};

QTEST_MAIN(BenchPurchaseKeystrokeInShell)
#include "bench_purchase_keystroke_in_shell.moc"
