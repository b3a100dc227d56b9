#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "base/exact_amount.h"
#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "features/doctors/doctors_fields.h"
#include "features/parties/party_store.h"

namespace tessaro {

class BillingRepository;
class BookingActions;

// The referring doctors and their commissions, kept with the root container for the
// session so that the tab shown again finds them.
class DoctorsState : public QObject
{
    Q_OBJECT

public:
    // `bookings` are the session's: a settlement outlives the tab that sent it.
    DoctorsState(std::shared_ptr<BillingRepository> billing, std::shared_ptr<BookingActions> bookings,
                 QObject *parent = nullptr);

    const DoctorsFields &fields() const { return _store.fields(); }

    QCoro::Task<> loadDoctors();
    void selectDoctor(qint64 doctorId);
    QCoro::Task<> loadCommissionsReport(QString startDate, QString endDate);
    void clearMessages();

    // Settles the selected doctor's commissions of the days given, `outstanding` being
    // what the screen shows owed for them; nothing at all when no doctor is selected.
    QCoro::Task<> settleCommissions(QString startDate, QString endDate,
                                    std::optional<ExactAmount> outstanding = std::nullopt);
    // These rethrow after publishing the error, so that their dialogs stay open.
    QCoro::Task<> createDoctor(QByteArray doctor);
    QCoro::Task<> updateDoctor(qint64 doctorId, QByteArray doctor);
    QCoro::Task<> deleteDoctor(qint64 doctorId);

    // Another user or tenant signed in, or nobody is: back to the initial state, and the
    // replies of loads started before are dropped.
    void resetSession();

signals:
    void changed();

private:
    using Store = PartyStore<DoctorsFields>;

    std::shared_ptr<BillingRepository> _billingRepository;
    std::shared_ptr<BookingActions> _bookings;
    GenerationCounter _doctorLoads;
    GenerationCounter _commissionLoads;
    Store _store;
};

extern const Provider<DoctorsState> doctorsStateProvider;

} // namespace tessaro
