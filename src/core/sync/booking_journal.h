#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/bookings/booking_actions.h"
#include "core/state/provider_container.h"

namespace tessaro {

class LocalDb;

// Every booking other than a sale, kept on this computer from before its request leaves
// until its answer is known, so that a crash or a sign-out forgets none that the server
// may have taken. A booking's row is the same kind of record as a sale's write-ahead
// row and lives in the same table (offline_sync_queue), under a kind of its own, so
// that no reader of the bills ever sees it. The row is addressed by the booking's
// idempotency key, never by its row id.
class BookingJournal : public BookingStore
{
public:
    // The kind of a booking's row ("invoice_create" is a sale's).
    static inline const QString bookingType = QStringLiteral("booking");
    // Its status while its answer is unknown: the server may have taken it.
    static inline const QString unconfirmedStatus = QStringLiteral("unconfirmed");

    explicit BookingJournal(std::shared_ptr<LocalDb> db);

    // BookingStore. A first try is one insert, committed when this completes; a second try
    // refreshes the time it was sent. Throws when the row cannot be written.
    QCoro::Task<void> write(PendingBooking booking, std::optional<qint64> tenantId, bool again) override;
    QCoro::Task<void> remove(QByteArray key) override;
    // Every one, oldest first, with the time each was last sent. A row whose text cannot
    // be read is left where it is and skipped.
    QCoro::Task<QList<PendingBooking>> unanswered(std::optional<qint64> tenantId) override;

private:
    std::shared_ptr<LocalDb> _db;
};

extern const Provider<BookingJournal> bookingJournalProvider;

} // namespace tessaro
