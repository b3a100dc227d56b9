#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "features/billing/queued_sale.h"
#include "features/counters/refused_bill_reopen.h"

namespace tessaro {

class BillStandingState;
class ProviderContainer;
class RetailCounterState;
class WholesaleCounterState;

// The refused bills reopened on the session's two counters: the one owner of how long
// a counter holds each. A counter holds a reopened bill exactly as long as it holds one
// of its lines, on its bill or (at retail) on a held bill. The moment the last of them
// leaves without a sale (removed, deleted, cleared by a new bill or a recall, or the
// counters closed with the session) the bill is a refused one again on disk, with its
// reason, and listed. Only a sale that sends one of its lines settles it, as that sale's
// row is written.
class ReopenedBills : public QObject
{
    Q_OBJECT

public:
    ReopenedBills(ProviderContainer &container, BillStandingState &standing, RetailCounterState &retail,
                  WholesaleCounterState &wholesale, QObject *parent = nullptr);
    // The session ends with the counters: every bill they still hold is given back.
    ~ReopenedBills() override;

    // Puts the refused bill `reference` back on its own counter (a tax invoice on the
    // wholesale one, else the retail one) to be corrected and billed as a new sale under
    // a key of its own. Its row is marked reopened first, so that a bill whose lines are
    // on a counter is never one the disk calls refused and untouched.
    QCoro::Task<RefusedBillReopen> reopen(QString reference);

    // The refused bill the sale on the retail counter (the invoice on the wholesale one)
    // settles when it is saved as its lines stand now; none when it settles none.
    std::optional<QueuedSale> settledByRetailSale() const;
    std::optional<QueuedSale> settledByWholesaleInvoice() const;

signals:
    // A counter took or let go of a reopened bill, or what its sale settles changed.
    void changed();

private:
    // What a listener of changed() is told: the bills on the counters and what each
    // counter's sale settles.
    struct Told
    {
        QStringList held;
        std::optional<QueuedSale> retailSettles;
        std::optional<QueuedSale> wholesaleSettles;

        bool operator==(const Told &) const = default;
    };

    void countersChanged();
    Told told() const;
    // The reopened bills whose lines a counter holds, by reference.
    QStringList onCounters() const;
    std::optional<QueuedSale> heldBill(const std::optional<QString> &reference) const;
    QCoro::Task<void> giveBack(QStringList references);

    ProviderContainer &_container;
    QPointer<BillStandingState> _standing;
    QPointer<RetailCounterState> _retail;
    QPointer<WholesaleCounterState> _wholesale;
    // The bills this session reopened that a counter holds, as they were listed.
    QHash<QString, QueuedSale> _held;
    // The bill whose lines are going on a counter now: not given back for the counter's
    // changes before they are all there.
    std::optional<QString> _arriving;
    // As last told: a keystroke on a counter that changes none of it is told nothing.
    Told _told;
};

} // namespace tessaro
