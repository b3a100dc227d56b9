/*
 * Keeps the counter's notices of where offline bills stand, the refused bills read from the sync
 * queue with a text of their medicines, and the rows that could not be read; it emits changed only
 * when any of these differs from what was last announced. load seeds it. Each publication that is
 * not syncing runs roundEnded, which turns the round's outcomes into notices. reloadRefused
 * rereads both lists after a round, a reload or a settlement. Notices are keyed by reference, so a
 * bill's later standing replaces its earlier one. Every coroutine checks a QPointer after each
 * await.
 */
#include "features/refused_bills/bill_standing_state.h"

#include <algorithm>

#include <QPointer>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "core/state/session_source.h"
#include "features/medicine/medicine_local_repository.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_state_notifier.h"
#include "features/billing/party_lookup.h"
#include "core/sync/queued_bill.h"
#include "features/lookups/lookup_lists.h"
#include "features/refused_bills/queued_sale_amount.h"
#include "features/refused_bills/sale_medicines.h"
#include "features/sales_documents/sales_document_format.h"

namespace tessaro {

namespace {

// The notices of a failed read of the queue, one for each read: a later read that
// succeeds takes its own away.
const QString waitingUnread = QStringLiteral("waiting-bills-unread");
// These references are not bill references, so hasNotice and putNotice treat the failure of each
// read as a single notice that is replaced, never stacked.
const QString settledUnread = QStringLiteral("settled-bills-unread");
const QString refusedUnread = QStringLiteral("refused-bills-unread");

} // namespace

BillStandingState::BillStandingState(ProviderContainer &container, const LookupLists &lookups,
                                     QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
{
    // The push publishes twice a round: as it starts, and with what it settled.
    container.listen(billingStateProvider, this, [this] {
        // The task roundEnded returns is not awaited here; its own QPointer checks guard against
        // the object being destroyed before its reads finish.
        if (!_container.read(billingStateProvider).state().isSyncing)
            roundEnded();
    });
    // The names come with the pick lists, which may load after the bills.
    connect(&lookups, &LookupLists::customersChanged, this, &BillStandingState::retell);
}

BillStandingState::~BillStandingState() = default;

std::optional<qint64> BillStandingState::tenant() const
{
    return _container.read(sessionSourceProvider).state().tenantId;
}

// A customer id missing from the loaded pick lists gives, for example, "customer #42"; once the
// lists arrive, retell rewrites the text with the name.
QString BillStandingState::customerName(const QueuedSale &sale) const
{
    if (!sale.customerId)
        return QStringLiteral("no customer");
    for (const LookupItem &customer : _lookups.customers()) {
        if (customer.id == *sale.customerId)
            return party_lookup::cleanLabel(customer.name);
    }
    return QStringLiteral("customer #") + QString::number(*sale.customerId);
}

QString BillStandingState::billText(const QueuedSale &sale) const
{
    QString text = formatRupee(queuedSaleAmount(sale)) + QStringLiteral(" for ") + customerName(sale);
    if (sale.createdAt.isValid())
        text += QStringLiteral(", ") + localDateTimeText(sale.createdAt);
    return text + QStringLiteral(" (ref ") + sale.shortReference() + QLatin1Char(')');
}

QCoro::Task<void> BillStandingState::load()
{
    QPointer<BillStandingState> self(this);
    // The round a sign-in starts may have ended before this session opened (behind the
    // terms screen, say): what it settled is told all the same.
    if (!_container.read(billingStateProvider).state().isSyncing)
        co_await roundEnded();
    if (!self)
        co_return;
    const auto queue = _container.readShared(offlineSyncQueueServiceProvider);
    sql::Rows waiting;
    std::optional<QString> unread;
    // A failed read is caught here instead of propagating: its message becomes the waiting-unread
    // notice, and the load goes on to the refused bills.
    try {
        waiting = co_await queue->waitingBills(tenant());
    } catch (...) {
        unread = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    tellRead(waitingUnread, unread);
    for (const sql::Row &row : std::as_const(waiting)) {
        const QueuedSale sale = QueuedSale::of(QueuedBill::read(row));
        // A round that ended meanwhile told this bill's fate: that stands.
        if (!hasNotice(sale.reference))
            _notices.append(waitingNotice(sale));
    }
    // Refused notices are added after the waiting ones, so they count as newer in the bar. A bill
    // that already has a notice, from a round or from an unread row, keeps that notice.
    co_await reloadRefused();
    if (self) {
        for (const QueuedSale &sale : std::as_const(_refused)) {
            if (!hasNotice(sale.reference))
                _notices.append(noticeOf(BillOutcome{sale.reference, BillOutcome::Kind::refused, std::nullopt,
                                                     std::nullopt, sale.reason},
                                         sale));
        }
        // One announcement covers the whole load, so listeners redraw once.
        announceIfChanged();
    }
}

BillStandingState::Notice BillStandingState::noticeOf(const BillOutcome &outcome,
                                                      const std::optional<QueuedSale> &sale) const
{
    // Any kind other than booked is shown as refused. The text is left empty here and composed by
    // textOf from the finished notice.
    Notice notice{outcome.reference,
                  outcome.kind == BillOutcome::Kind::booked ? Standing::booked : Standing::refused,
                  {},
                  outcome,
                  sale};
    notice.text = textOf(notice);
    return notice;
}

BillStandingState::Notice BillStandingState::waitingNotice(const QueuedSale &sale) const
{
    Notice notice{sale.reference, Standing::waiting, {}, BillOutcome{sale.reference}, sale};
    notice.text = textOf(notice);
    return notice;
}

BillStandingState::Notice BillStandingState::unreadNotice(const UnreadBill &bill) const
{
    Notice notice{
        bill.reference,
        Standing::unread,
        {},
        BillOutcome{bill.reference, BillOutcome::Kind::refused, std::nullopt, std::nullopt, bill.problem},
        bill.sale};
    notice.unreadRow = true;
    notice.text = textOf(notice);
    return notice;
}

QString BillStandingState::textOf(const Notice &notice) const
{
    // A notice that carries its own told text keeps it; only the other notices are composed here,
    // so retell leaves told texts unchanged.
    if (notice.told)
        return *notice.told;
    const QString bill =
        notice.sale ? billText(*notice.sale) : QStringLiteral("ref ") + notice.reference.left(8);
    const BillOutcome &outcome = notice.outcome;
    // Where the clerk finds a bill whose row cannot be read: beside the refused ones,
    // under its own name, never among them.
    const QString listedUnread =
        QStringLiteral("Refused Bills [F8] lists it among the bills that could not be read on this computer");
    switch (notice.standing) {
    case Standing::waiting:
        return QStringLiteral("Still waiting for the server: bill of ") + bill
               + QStringLiteral(". It is sent by itself and booked once; do not bill it again.");
    case Standing::booked: {
        QString text = QStringLiteral("Booked by the server");
        if (outcome.invoiceNumber && !outcome.invoiceNumber->isEmpty())
            text += QStringLiteral(" as ") + *outcome.invoiceNumber;
        text += QStringLiteral(": bill of ") + bill;
        // The server's own total, when it gave one, is the figure the books hold.
        if (outcome.amount)
            text += QStringLiteral(", billed at ") + formatRupee(*outcome.amount);
        return text + QStringLiteral(". Do not bill it again.");
    }
    case Standing::unread:
        return QStringLiteral("Could not be read on this computer: bill of ") + bill + QStringLiteral(" — ")
               + outcome.reason + QStringLiteral(". Nobody refused it, and the server may hold it. ")
               + listedUnread + QStringLiteral("; do not bill it again.");
    case Standing::refused:
        break;
    }
    const QString reason = outcome.reason.isEmpty() ? QStringLiteral("no reason given") : outcome.reason;
    const QString refused =
        QStringLiteral("Refused by the server: bill of ") + bill + QStringLiteral(" — ") + reason;
    // Refused Bills is named only where the refusal is on its row.
    switch (outcome.kept) {
    case BillOutcome::Kept::listed:
        break;
    case BillOutcome::Kept::noted:
        return refused
               + QStringLiteral(
                   ". Its row could not be marked (the disk is full or failing), so it is not yet "
                   "with the refused bills: its refusal is noted beside the database, it is not "
                   "sent again, and it joins Refused Bills [F8] once the disk has room. Do not "
                   "bill it again before then.");
    case BillOutcome::Kept::unwritten:
        return refused
               + QStringLiteral(
                   ". Nothing of its refusal could be written on this computer (the disk is full or "
                   "failing): it is not sent again while the program runs. Make room on the disk "
                   "before closing the program, or it may be sent again at the next start.");
    }
    // A refused bill whose row cannot be read points to the unread part of the list instead of
    // offering to reopen it.
    if (notice.unreadRow)
        return refused + QStringLiteral(". ") + listedUnread + QLatin1Char('.');
    return refused + QStringLiteral(". Open Refused Bills [F8] to reopen it on the counter or set it aside.");
}

void BillStandingState::tellRead(const QString &which, const std::optional<QString> &failure)
{
    const bool told = hasNotice(which);
    if (!failure) {
        // Read now: what the failed read left untold is told by the notices beside it.
        if (told)
            _notices.removeIf([&](const Notice &notice) { return notice.reference == which; });
        return;
    }
    debugLine(QStringLiteral("DEBUG: ") + which + QStringLiteral(": ") + *failure);
    QString text;
    if (which == waitingUnread)
        text = QStringLiteral("The bills waiting for the server could not be read on this computer (");
    else if (which == settledUnread)
        text = QStringLiteral("The bills the server just answered could not be read on this computer (");
    else
        text = QStringLiteral("The refused bills could not be read on this computer (");
    text += *failure;
    // Only after the settled read are the bills still told, by reference. The waiting and refused
    // reads may leave bills out of the list.
    text += which == settledUnread
                ? QStringLiteral("): they are told by reference alone. Do not bill them again.")
                : QStringLiteral("): some may not be listed here. Do not bill a sale again before it "
                                 "is read; restart the program to try again.");
    // The refused standing colours the notice red and lets refusedListOpened clear it together
    // with the refusals. putNotice replaces an earlier failure of the same read, so repeated
    // failures leave one notice holding the newest message. tellRead does not announce; its
    // callers do.
    putNotice(Notice{which, Standing::refused, text, BillOutcome{which}, std::nullopt, text});
}

void BillStandingState::tellBooking(const QString &reference, Standing standing, const QString &text)
{
    putNotice(Notice{reference, standing, text, BillOutcome{reference}, std::nullopt, text});
    // Through the one announcement: what was announced is what a dismissal compares with,
    // so a booking told after the bills were read is put away with the rest.
    announceIfChanged();
}

void BillStandingState::retell()
{
    // Recomposes each notice, so names from a pick list that loaded late replace the "customer #"
    // fallbacks; announceIfChanged stays silent when no text changed.
    for (Notice &notice : _notices)
        notice.text = textOf(notice);
    announceIfChanged();
}

bool BillStandingState::hasNotice(const QString &reference) const
{
    return std::any_of(_notices.cbegin(), _notices.cend(),
                       [&](const Notice &notice) { return notice.reference == reference; });
}

void BillStandingState::putNotice(const Notice &notice)
{
    // A replaced notice keeps its position, so the bar does not move it to the newest line; a new
    // notice is appended as the newest.
    for (Notice &shown : _notices) {
        if (shown.reference == notice.reference) {
            shown = notice;
            return;
        }
    }
    _notices.append(notice);
}

QCoro::Task<void> BillStandingState::roundEnded()
{
    QPointer<BillStandingState> self(this);
    // The outcomes are copied before the first await, so a publication during the read cannot
    // change the list being told.
    const QList<BillOutcome> outcomes = _container.read(billingStateProvider).state().outcomes;
    if (!outcomes.isEmpty()) {
        QStringList references;
        for (const BillOutcome &outcome : outcomes)
            references << outcome.reference;
        const auto queue = _container.readShared(offlineSyncQueueServiceProvider);
        sql::Rows rows;
        std::optional<QString> unread;
        try {
            rows = co_await queue->billsByReference(references, tenant());
        } catch (...) {
            // Told all the same, by reference alone.
            unread = currentExceptionText(std::current_exception());
        }
        if (!self)
            co_return;
        tellRead(settledUnread, unread);
        for (const BillOutcome &outcome : outcomes) {
            std::optional<QueuedSale> sale;
            bool ofSession = true;
            bool unreadRow = false;
            for (const sql::Row &row : std::as_const(rows)) {
                // If no row matches, ofSession stays true and sale stays empty, so the bill is
                // told by reference alone; when several rows match, the last one wins.
                if (row.value(QStringLiteral("request_key")).toString() == outcome.reference) {
                    ofSession = row.value(QStringLiteral("of_session")).toBool();
                    unreadRow = !row.value(QStringLiteral("readable")).toBool();
                    // No figure is made up for a bill whose row cannot be read.
                    if (!unreadRow)
                        sale = QueuedSale::of(QueuedBill::read(row));
                }
            }
            // Another business's bill (a round of the session before) is not told here.
            if (!ofSession)
                continue;
            // noticeOf composes its text before unreadRow is set, so the text is composed again
            // afterwards. putNotice replaces the bill's waiting notice with its outcome.
            Notice notice = noticeOf(outcome, sale);
            notice.unreadRow = unreadRow;
            notice.text = textOf(notice);
            putNotice(notice);
        }
    }
    // The refused list is reread even after a round with no outcomes, and one announcement at the
    // end covers every notice of the round.
    co_await reloadRefused();
    if (self)
        announceIfChanged();
}

QCoro::Task<void> BillStandingState::reloadRefused()
{
    QPointer<BillStandingState> self(this);
    // Reads overlap (a round ends as the clerk sets a bill aside): the newest read stands.
    const GenerationCounter::Ticket ticket = _loads.next();
    const auto queue = _container.readShared(offlineSyncQueueServiceProvider);
    sql::Rows rows;
    sql::Rows unreadRows;
    try {
        rows = co_await queue->refusedBills(tenant());
        if (self)
            unreadRows = co_await queue->unreadBills(tenant());
    } catch (...) {
        // The list stays as it was last read.
        const QString reason = currentExceptionText(std::current_exception());
        // Only the failure is told here; the caller's announcement shows it, and _refused,
        // _linesText and _unread keep their last values.
        if (self)
            tellRead(refusedUnread, reason);
        co_return;
    }
    if (!self)
        co_return;
    tellRead(refusedUnread, std::nullopt);
    QList<QueuedSale> refused;
    for (const sql::Row &row : std::as_const(rows))
        refused.append(QueuedSale::of(QueuedBill::read(row)));
    QHash<QString, QString> linesText;
    const qint64 tenantId = tenant().value_or(0);
    for (const QueuedSale &sale : std::as_const(refused)) {
        const QList<MedicineItem> medicines =
            co_await saleMedicines(_container.readShared(medicineLocalRepositoryProvider), tenantId, sale);
        if (!self)
            co_return;
        QStringList lines;
        // Items and medicines are paired by position up to the shorter list. Three items with two
        // medicines found give two lines; with none found, linesText later falls back to a count.
        for (qsizetype i = 0; i < sale.items.size() && i < medicines.size(); ++i) {
            const QueuedSaleItem &item = sale.items.at(i);
            lines << medicines.at(i).medicineName + QStringLiteral(" × ")
                         + sales_documents::exactQuantityText(item.quantity)
                         + (item.unitPrice.isZero() ? QStringLiteral(" tab free") : QStringLiteral(" tab"));
        }
        linesText.insert(sale.reference, lines.join(QStringLiteral("; ")));
    }
    // A read that started before a newer one is dropped here, after all its awaits, so an older
    // result never overwrites a newer one.
    if (!_loads.tryApply(ticket))
        co_return;
    _refused = refused;
    _linesText = linesText;
    _unread.clear();
    for (const sql::Row &row : std::as_const(unreadRows))
        _unread.append(UnreadBill::read(row));
    // Each is told once a session, and listed for as long as it stands.
    for (const UnreadBill &bill : std::as_const(_unread)) {
        // _toldUnread lasts as long as the object. A row still unreadable at the next reload is
        // listed but not told again, even after its notice was dismissed.
        if (!_toldUnread.contains(bill.reference)) {
            _toldUnread.insert(bill.reference);
            putNotice(unreadNotice(bill));
        }
    }
}

bool BillStandingState::onACounter(const QString &reference) const
{
    // With no callback set, no bill counts as on a counter, so every refused bill is listed.
    return _onCounters && _onCounters().contains(reference);
}

QList<QueuedSale> BillStandingState::refusedBills() const
{
    QList<QueuedSale> listed;
    for (const QueuedSale &sale : _refused) {
        if (!onACounter(sale.reference))
            listed.append(sale);
    }
    return listed;
}

QList<QueuedSale> BillStandingState::reopenedOnCounters() const
{
    QList<QueuedSale> reopened;
    for (const QueuedSale &sale : _refused) {
        if (onACounter(sale.reference))
            reopened.append(sale);
    }
    return reopened;
}

void BillStandingState::setOnCounters(OnCounters onCounters)
{
    _onCounters = std::move(onCounters);
    // The filter changed, so the listed bills may differ; announceIfChanged compares them with
    // those last announced.
    announceIfChanged();
}

void BillStandingState::countersChanged()
{
    announceIfChanged();
}

void BillStandingState::announceIfChanged()
{
    const QList<QueuedSale> listed = refusedBills();
    // The comparison uses the filtered list, so a bill moving onto or off a counter emits changed
    // even when nothing was read.
    if (_notices == _announcedNotices && listed == _announcedList && _linesText == _announcedLines
        && _unread == _announcedUnread)
        return;
    _announcedNotices = _notices;
    _announcedList = listed;
    _announcedUnread = _unread;
    _announcedLines = _linesText;
    emit changed();
}

QString BillStandingState::linesText(const QueuedSale &sale) const
{
    const QString text = _linesText.value(sale.reference);
    // Falls back to a count such as "2 item(s)" when no medicine line was built for the sale.
    return text.isEmpty() ? QString::number(sale.items.size()) + QStringLiteral(" item(s)") : text;
}

void BillStandingState::dismissNotices()
{
    _notices.clear();
    announceIfChanged();
}

void BillStandingState::refusedListOpened()
{
    // Opening the list clears refused and unread notices, including the failed-read notices, which
    // carry the refused standing; booked and waiting notices stay.
    _notices.removeIf([](const Notice &notice) {
        return notice.standing == Standing::refused || notice.standing == Standing::unread;
    });
    announceIfChanged();
}

std::optional<QueuedSale> BillStandingState::refusedBill(const QString &reference) const
{
    // Only the listed bills are searched, so a bill reopened on a counter is not found.
    for (const QueuedSale &sale : refusedBills()) {
        if (sale.reference == reference)
            return sale;
    }
    return std::nullopt;
}

QCoro::Task<void> BillStandingState::reload()
{
    QPointer<BillStandingState> self(this);
    co_await reloadRefused();
    if (self)
        announceIfChanged();
}

QCoro::Task<bool> BillStandingState::setAside(QString reference, QString word)
{
    // Both pass their strings by value into settle, so the coroutine owns them across its awaits.
    return settle(std::move(reference), OfflineSyncQueueService::setAsideStatus, std::move(word));
}

QCoro::Task<bool> BillStandingState::markReopened(QString reference)
{
    return settle(std::move(reference), OfflineSyncQueueService::reopenedStatus, std::nullopt);
}

QCoro::Task<bool> BillStandingState::settle(QString reference, QString status, std::optional<QString> word)
{
    QPointer<BillStandingState> self(this);
    const auto queue = _container.readShared(offlineSyncQueueServiceProvider);
    bool settled = false;
    try {
        // An exception counts as not settled: it is logged, and the bill's notice stays.
        settled = co_await queue->settleRefused(reference, status, word);
    } catch (...) {
        debugLine(QStringLiteral("A refused bill could not be settled: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return settled;
    // Only a settled bill loses its notice; the list is reread and announced either way.
    if (settled)
        _notices.removeIf([&](const Notice &notice) { return notice.reference == reference; });
    co_await reloadRefused();
    if (self)
        announceIfChanged();
    co_return settled;
}

} // namespace tessaro
