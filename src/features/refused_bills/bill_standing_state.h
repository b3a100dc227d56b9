#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "core/sync/bill_outcome.h"
#include "features/billing/queued_sale.h"
#include "features/refused_bills/unread_bill.h"

namespace tessaro {

class LookupLists;
class ProviderContainer;

// Where each bill that left the counter without a settled answer stands, for the
// signed-in session: the refused bills the clerk has not settled, the bills that could
// not be read on this computer, and a lasting notice per bill told after a sign-in (or a
// restart) and after every round of the queued bills: booked with its number and amount,
// refused with the server's reason, still waiting, or not readable here. A notice stays
// until the clerk dismisses it; those of refused and unread bills go too once the clerk
// opens their list.
class BillStandingState : public QObject
{
    Q_OBJECT

public:
    enum class Standing {
        booked,
        refused,
        waiting,
        // Its row could not be read, or trusted, on this computer.
        unread,
    };
    struct Notice
    {
        QString reference;
        Standing standing = Standing::waiting;
        QString text;
        // What the text is told from: the server's word, and the bill as its row holds
        // it (none when the row could not be read).
        BillOutcome outcome;
        std::optional<QueuedSale> sale;
        // A booking's own words (a payment, a credit limit): told as they are.
        std::optional<QString> told;
        // Its row is listed among the bills that could not be read on this computer.
        bool unreadRow = false;

        bool operator==(const Notice &) const = default;
    };

    BillStandingState(ProviderContainer &container, const LookupLists &lookups, QObject *parent = nullptr);
    ~BillStandingState() override;

    // Reads the refused bills and tells every bill still waiting. Run once as the
    // session opens; completes when both are read. Never throws.
    QCoro::Task<void> load();

    // The refused bills the clerk has still to settle, but for those whose lines are on
    // a counter now: a bill is in one place at a time.
    QList<QueuedSale> refusedBills() const;
    // The refused bills reopened on a counter and not billed yet.
    QList<QueuedSale> reopenedOnCounters() const;
    // The rows of this business, of any status, that could not be read or trusted on
    // this computer; listed beside the refused bills, never as refused.
    const QList<UnreadBill> &unreadBills() const { return _unread; }
    // Which refused bills the counters hold (by reference); the session's counters tell.
    using OnCounters = std::function<QStringList()>;
    void setOnCounters(OnCounters onCounters);
    // A counter took or let go of a reopened bill: the list is told again when it
    // changed.
    void countersChanged();
    const QList<Notice> &notices() const { return _notices; }
    // The customer a bill was made for, as the pick lists name it.
    QString customerName(const QueuedSale &sale) const;
    // The bill's lines by name ("Azee 500 × 20 tab; ..."), as far as the medicine cache
    // names them.
    QString linesText(const QueuedSale &sale) const;
    // "₹34.94 for Walk-in Customer, 16-12-2026 10:32 (ref 1a2b3c4d)".
    QString billText(const QueuedSale &sale) const;

    void dismissNotices();
    // Tells, among the bills, where the booking under `reference` stands, in `text`; a
    // later word about the same booking replaces it.
    void tellBooking(const QString &reference, Standing standing, const QString &text);
    // The clerk opened the list of refused and unread bills: their notices have done
    // their work.
    void refusedListOpened();

    // Sets the refused bill aside with the clerk's word: it leaves the list and never
    // goes to the server. False when it was settled already (or could not be written).
    QCoro::Task<bool> setAside(QString reference, QString word);
    // Marks the refused bill reopened on a counter, before its lines go there. It never
    // goes to the server again; it leaves the list while a counter holds its lines, and
    // is settled once the sale made of them is written under a key of its own. False
    // when it was settled already (or could not be written).
    QCoro::Task<bool> markReopened(QString reference);
    // The refused bill, while it is listed.
    std::optional<QueuedSale> refusedBill(const QString &reference) const;
    // Reads the refused bills again, after a row of theirs moved on disk (a counter gave
    // a reopened bill back); tells the list when it changed.
    QCoro::Task<void> reload();

signals:
    void changed();

private:
    // Tells what the last round of the queued bills settled.
    QCoro::Task<void> roundEnded();
    QCoro::Task<void> reloadRefused();
    bool onACounter(const QString &reference) const;
    // Tells the change, once, when the notices or the list shown moved since the last.
    void announceIfChanged();
    QCoro::Task<bool> settle(QString reference, QString status, std::optional<QString> word);
    bool hasNotice(const QString &reference) const;
    // Tells the clerk that one read of the queue (`which`) failed, and why; a read that
    // succeeded (no failure) takes that notice away.
    void tellRead(const QString &which, const std::optional<QString> &failure);
    void putNotice(const Notice &notice);
    Notice noticeOf(const BillOutcome &outcome, const std::optional<QueuedSale> &sale) const;
    Notice waitingNotice(const QueuedSale &sale) const;
    Notice unreadNotice(const UnreadBill &bill) const;
    QString textOf(const Notice &notice) const;
    // The texts again, once the pick lists name the customers.
    void retell();
    std::optional<qint64> tenant() const;

    ProviderContainer &_container;
    const LookupLists &_lookups;
    // Every unsettled refused bill read, those on a counter too.
    QList<QueuedSale> _refused;
    QList<UnreadBill> _unread;
    // The unread bills told in this session: each is told once, and stays listed.
    QSet<QString> _toldUnread;
    OnCounters _onCounters;
    // The loads of the list: the newest read is the one kept.
    GenerationCounter _loads;
    // What the last change told.
    QList<Notice> _announcedNotices;
    QList<QueuedSale> _announcedList;
    QList<UnreadBill> _announcedUnread;
    QHash<QString, QString> _announcedLines;
    // The lines of each refused bill by name, by reference.
    QHash<QString, QString> _linesText;
    QList<Notice> _notices;
};

} // namespace tessaro
