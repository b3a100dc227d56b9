#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include "features/partner_orders/partner_orders_repository.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/shell/erp_shell_screen.h"
#include "features/shell/erp_shell_screen_state.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "bench_timing.h"
#include "imported_purchase_lines.h"

using namespace tessaro;
using namespace tessaro::bench;
using namespace tessaro::test;

namespace {

// QObject::receivers() is protected; a class derived from QObject may name it.
struct ReceiverCount : QObject
{
    static int of(const QObject *sender, const QMetaMethod &signal)
    {
        const QByteArray code = QByteArray::number(QSIGNAL_CODE) + signal.methodSignature();
        return (sender->*(&ReceiverCount::receivers))(code.constData());
    }
};

// A signal the pages may redraw on, and how many of its receivers each kept page added
// when it was built.
struct WatchedSignal
{
    QObject *sender = nullptr;
    QMetaMethod signal;
    QString name;
    QHash<QString, int> pageReceivers;
    std::unique_ptr<QSignalSpy> spy;
};

// The signals of the objects whose changes the pages listen to: the shell's state, the
// shared pick lists and the pages' own states the shell holds.
std::vector<WatchedSignal> watchedSignals(ErpShellScreen &shell)
{
    std::vector<WatchedSignal> watched;
    const QList<std::pair<QObject *, QString>> senders{
        {&shell.state(), QStringLiteral("shell state")},
        {&shell.state().lookups, QStringLiteral("shared lookups")},
        {&shell.purchaseEntry(), QStringLiteral("purchase entry state")},
    };
    for (const auto &[sender, owner] : senders) {
        const QMetaObject *meta = sender->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            WatchedSignal entry;
            entry.sender = sender;
            entry.signal = method;
            entry.name = owner + QLatin1Char(' ') + QString::fromLatin1(method.name());
            watched.push_back(std::move(entry));
        }
    }
    return watched;
}

struct Bench
{
    shell::ShellFixture fixture;
    std::unique_ptr<ErpShellScreen> shell;
    std::vector<WatchedSignal> watched;

    Bench()
    {
        // The partner orders page loads its lists when shown; empty ones will do.
        for (const QString &path :
             {PartnerOrdersRepository::partnersPath, PartnerOrdersRepository::pendingPartnersPath,
              PartnerOrdersRepository::outgoingPath, PartnerOrdersRepository::incomingPath})
            fixture.server.setReply("GET", shell::api(path), shell::dataReply(QJsonArray()));
        shell = std::make_unique<ErpShellScreen>(fixture.container());
        shell->resize(1366, 768);
        shell->show();
        QApplication::setActiveWindow(shell.get());
        if (!QTest::qWaitForWindowActive(shell.get()))
            qWarning("the shell's window is not active; the keys may not reach the cells");
        if (!shell::ShellFixture::lookupsLoaded(*shell))
            qWarning("the lookups did not load");

        // Every page that keeps its work, built as a visit builds it; what each one
        // connects to the watched signals is its share of their receivers.
        watched = watchedSignals(*shell);
        const QList<std::pair<int, QString>> pages{
            {shellpage::medicineStock, QStringLiteral("medicine stock")},
            {shellpage::billing, QStringLiteral("billing (both counters)")},
            {shellpage::b2bOrders, QStringLiteral("partner orders")},
            {shellpage::purchaseEntry, QStringLiteral("purchase entry")},
        };
        for (const auto &[index, name] : pages) {
            QList<int> before;
            for (const WatchedSignal &entry : watched)
                before.append(ReceiverCount::of(entry.sender, entry.signal));
            shell->state().onNavItemTapped(index);
            QCoreApplication::processEvents();
            for (qsizetype i = 0; i < qsizetype(watched.size()); ++i) {
                const int added = ReceiverCount::of(watched[i].sender, watched[i].signal) - before.at(i);
                if (added > 0)
                    watched[i].pageReceivers.insert(name, added);
            }
        }
        waitUntilRepliesSettled(fixture.server, fixture.container());
        shell->purchaseEntry().replaceLines(importedLines(5000));
        QCoreApplication::processEvents();
        for (WatchedSignal &entry : watched)
            entry.spy = std::make_unique<QSignalSpy>(entry.sender, entry.signal);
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
        for (WatchedSignal &entry : bench.watched)
            entry.spy->clear();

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

        // Each emission of a watched signal runs every page's redraw connected to it.
        QHash<QString, qint64> redraws;
        qint64 total = 0;
        for (const WatchedSignal &entry : bench.watched) {
            const qint64 emitted = entry.spy->size();
            if (emitted == 0)
                continue;
            qInfo("%s: %.2f emissions a keystroke", qPrintable(entry.name), double(emitted) / rounds);
            for (auto it = entry.pageReceivers.cbegin(); it != entry.pageReceivers.cend(); ++it) {
                redraws[it.key()] += emitted * it.value();
                total += emitted * it.value();
            }
        }
        for (auto it = redraws.cbegin(); it != redraws.cend(); ++it)
            qInfo("  redraws of %s: %.2f a keystroke", qPrintable(it.key()), double(it.value()) / rounds);
        qInfo("page redraws per keystroke: %.2f, of pages other than purchase entry: %.2f",
              double(total) / rounds,
              double(total - redraws.value(QStringLiteral("purchase entry"))) / rounds);
        reportTimes("keystroke in a purchase cell, 5,000 lines, through the shell", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }
};

QTEST_MAIN(BenchPurchaseKeystrokeInShell)
#include "bench_purchase_keystroke_in_shell.moc"
