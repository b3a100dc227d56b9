/*
 * Reports what a start recovered from files moved aside and runs the recovery itself.
 * AsideBillRecovery turns the per-file counts into one notice, with paragraphs separated by blank
 * lines. recoverAsideBills drives one AsideBillMerge through its steps in a fixed order. remember
 * runs on the database worker, then readFiles runs on a thread of its own, then carry runs
 * repeatedly, then finish runs. The merge is shared by every lambda, and the steps in between
 * touch it from one side only.
 */
#include "core/sync/aside_bill_recovery.h"

#include <exception>
#include <memory>

#include <QFuture>
#include <QPromise>
#include <QThread>

#include <qcoro/qcorofuture.h>

#include "core/storage/local_db.h"
#include "core/sync/aside_bill_merge.h"

namespace tessaro {

namespace {

// A thread is never destroyed while it runs: the files it reads outlive a start cut
// short.
struct JoinThread
{
    // The deleter of the reader's unique_ptr blocks whoever drops the pointer until the thread's
    // function has returned, and only then deletes it.
    void operator()(QThread *thread) const
    {
        thread->wait();
        delete thread;
    }
};

// The most unreadable ranges named one by one in the notice.
constexpr int namedRowsAtMost = 10;

// For example, 1 gives "1 recovered bill" and 3 gives "3 recovered bills".
QString billCount(int count)
{
    return count == 1 ? QStringLiteral("1 recovered bill")
                      : QStringLiteral("%1 recovered bills").arg(QString::number(count));
}

} // namespace

// Counts only the bills carried as still to send. Refused bills, other bookings and bills settled
// elsewhere are not included, so text() adds the sending sentences only when a bill will actually
// go.
int AsideBillRecovery::recoveredCount() const
{
    int count = 0;
    for (const FromFile &file : files)
        count += file.recovered;
    return count;
}

// Each file adds up to seven paragraphs, in a fixed order: recovered, refused, other bookings,
// settled elsewhere, unreadable file, unreadable rows, damage.
QString AsideBillRecovery::text() const
{
    QStringList parts;
    for (const FromFile &file : files) {
        if (file.recovered > 0) {
            parts << (file.recovered == 1
                          ? QStringLiteral("1 queued bill was recovered from \"%1\".").arg(file.name)
                          : QStringLiteral("%1 queued bills were recovered from \"%2\".")
                                .arg(QString::number(file.recovered), file.name));
        }
        if (file.refused > 0) {
            parts << (file.refused == 1
                          ? QStringLiteral("1 refused bill was carried over from \"%1\"; it is listed under "
                                           "Refused Bills of its business again, with the server's reason, "
                                           "until it is settled there.")
                                .arg(file.name)
                          : QStringLiteral("%1 refused bills were carried over from \"%2\"; they are listed "
                                           "under Refused Bills of their business again, with the server's "
                                           "reasons, until they are settled there.")
                                .arg(QString::number(file.refused), file.name));
        }
        if (file.otherBookings > 0) {
            parts << (file.otherBookings == 1
                          ? QStringLiteral("1 other queued booking (a payment or another record) was "
                                           "recovered from \"%1\"; it waits as it was, under its own key.")
                                .arg(file.name)
                          : QStringLiteral("%1 other queued bookings (payments and other records) were "
                                           "recovered from \"%2\"; they wait as they were, under their own "
                                           "keys.")
                                .arg(QString::number(file.otherBookings), file.name));
        }
        if (file.settledElsewhere > 0) {
            parts << (file.settledElsewhere == 1
                          ? QStringLiteral("1 bill still queued in \"%1\" is not sent again: the server has "
                                           "already booked or refused it.")
                                .arg(file.name)
                          : QStringLiteral(
                                "%1 bills still queued in \"%2\" are not sent again: the server has "
                                "already booked or refused them.")
                                .arg(QString::number(file.settledElsewhere), file.name));
        }
        if (!file.fileProblem.isEmpty()) {
            parts << QStringLiteral(
                         "\"%1\" could not be read, so bills still queued in it could not be "
                         "recovered. It is kept as it is, and read again at the next start. Details: %2")
                         .arg(file.name, file.fileProblem);
        }
        if (!file.unreadable.isEmpty()) {
            // With 13 unreadable ranges, the first 10 are named and "and 3 more" is appended.
            QStringList named = file.unreadable.mid(0, namedRowsAtMost);
            if (file.unreadable.size() > namedRowsAtMost)
                named << QStringLiteral("and %1 more").arg(file.unreadable.size() - namedRowsAtMost);
            parts << QStringLiteral("Some bills in \"%1\" could not be read and were not recovered: %2. "
                                    "The file is kept as it is, and read again at the next start.")
                         .arg(file.name, named.join(QStringLiteral("; ")));
        }
        // A file that could not be opened is already reported as unreadable, so its damage is not
        // reported a second time.
        if (!file.damage.isEmpty() && file.fileProblem.isEmpty()) {
            parts << QStringLiteral(
                         "SQLite's own check finds \"%1\" damaged (%2), so bills in it may be "
                         "missing beyond any named here. The file lies at %3; it is kept as it is, "
                         "and read again at the next start.")
                         .arg(file.name, file.damage, file.path);
        }
    }
    // With nothing recovered, neither the sending paragraphs nor the closing line are added.
    if (recoveredCount() == 0)
        return parts.join(QStringLiteral("\n\n"));
    // A push sends only the bills of the business signed in (and those that name none).
    if (signedInTenant) {
        // With 2 recovered bills naming no business and 3 of business 7, while business 7 is
        // signed in, this gives "5 recovered bills will be sent…".
        const int sent = recoveredWithoutTenant + recoveredByTenant.value(*signedInTenant);
        if (sent > 0)
            parts << QStringLiteral("%1 will be sent to the server for this business.").arg(billCount(sent));
        // Each other business gets its own paragraph, and the verbs agree with its count.
        for (auto other = recoveredByTenant.cbegin(); other != recoveredByTenant.cend(); ++other) {
            if (other.key() == *signedInTenant)
                continue;
            parts << QStringLiteral("%1 of another business (no. %2) %3 until a user of that business signs "
                                    "in on this client; %4 not sent before then.")
                         .arg(billCount(other.value()), QString::number(other.key()),
                              other.value() == 1 ? QStringLiteral("waits") : QStringLiteral("wait"),
                              other.value() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
        }
    } else {
        // With nobody signed in, each business is listed first, then the bills naming none.
        for (auto business = recoveredByTenant.cbegin(); business != recoveredByTenant.cend(); ++business) {
            parts << QStringLiteral(
                         "%1 of business no. %2 will be sent once a user of that business signs in "
                         "on this client.")
                         .arg(billCount(business.value()), QString::number(business.key()));
        }
        if (recoveredWithoutTenant > 0)
            parts << QStringLiteral("%1 will be sent once any user signs in on this client.")
                         .arg(billCount(recoveredWithoutTenant));
    }
    parts << QStringLiteral("Recovered bills are sent to the server under their own references, so "
                            "none is booked twice.");
    return parts.join(QStringLiteral("\n\n"));
}

QCoro::Task<AsideBillRecovery> recoverAsideBills(LocalDb &db)
{
    // Shared, so the merge lives as long as the last lambda that captured it, on whichever thread
    // that lambda runs.
    auto merge = std::make_shared<AsideBillMerge>(db.path());
    // remember() is false when no file lies aside; the empty result then tells nothing.
    if (!co_await db.run([merge](QSqlDatabase &connection) { return merge->remember(connection); }))
        co_return AsideBillRecovery{};
    // The pages are read on a thread of this job's own, which it waits for: reading
    // them takes seconds, and a sale typed meanwhile must be written ahead at once.
    auto read = std::make_shared<QPromise<void>>();
    // The future is taken before the reader starts, so its finish can never come before anyone
    // holds the future.
    QFuture<void> done = read->future();
    read->start();
    const std::unique_ptr<QThread, JoinThread> reader(QThread::create([merge, read] {
        // An exception from readFiles is caught here so it never leaves the thread's function. It
        // is passed on to the future awaited below.
        try {
            merge->readFiles();
        } catch (...) {
            read->setException(std::current_exception());
        }
        // Reached on success and on failure alike, so the await below always resumes.
        read->finish();
    }));
    // The reader is joined when this coroutine's frame lets go of it; by then it has finished,
    // since done has been awaited.
    reader->start();
    co_await done;
    // Carried in short steps, so that another job waits behind one step at most.
    constexpr int rowsAStep = 200;
    // Each run is one carry transaction. With 450 rows in one file, this takes three runs: 200,
    // 200, then 50 followed by the step past the file's end, which returns false.
    while (
        co_await db.run([merge](QSqlDatabase &connection) { return merge->carry(connection, rowsAStep); })) {
    }
    // One last transaction remembers the files read whole and the references settled; its result
    // is this job's result.
    co_return co_await db.run([merge](QSqlDatabase &connection) { return merge->finish(connection); });
}

} // namespace tessaro
