/*
 * Holds the doctors feature's fields in a PartyStore and fills them through the billing
 * repository: the doctor list, the selected doctor and a commissions report tagged with the period
 * it was asked for. Each load runs under its own generation counter, so resetSession can make
 * replies from earlier loads land nowhere. Saving, updating and deleting a doctor each go through
 * the store's submit and then reload the list. Settling goes through the session's BookingActions
 * under a per-doctor key and then reloads the report for the same days. Every coroutine keeps a
 * QPointer to itself and does its follow-up work only while the object is alive.
 */
#include "features/doctors/doctors_state.h"

#include <utility>

#include <QJsonObject>
#include <QPointer>

#include "base/rupee_format.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/parties/party_pick.h"
#include "features/parties/party_session_watch.h"

namespace tessaro {

namespace {

// The report and period are dropped with the selection, so figures never stay on screen for a
// doctor who is no longer listed or was just deleted.
void forgetDoctor(DoctorsFields &fields)
{
    fields.selectedDoctorId.reset();
    fields.commissionsReport.reset();
    fields.commissionsPeriod.reset();
}

} // namespace

const Provider<DoctorsState> doctorsStateProvider("doctorsStateProvider", [](ProviderContainer &c) {
    auto state = std::make_shared<DoctorsState>(c.readShared(billingRepositoryProvider),
                                                c.readShared(bookingActionsProvider));
    // The closure captures a raw pointer, not the shared_ptr, so the reset hook holds no ownership
    // of the state it resets.
    resetWithSession(c.readShared(authStateProvider), state.get(),
                     [doctors = state.get()] { doctors->resetSession(); });
    return state;
});

// Every publish of the store runs this callback, and the resulting changed() signal is the only
// way listeners learn of new fields.
DoctorsState::DoctorsState(std::shared_ptr<BillingRepository> billing,
                           std::shared_ptr<BookingActions> bookings, QObject *parent)
    : QObject(parent)
    , _billingRepository(std::move(billing))
    , _bookings(std::move(bookings))
    , _store(this, [this] { emit changed(); })
{}

void DoctorsState::clearMessages()
{
    // No field is edited here; clearing rests entirely on what the store's next() yields from the
    // current fields.
    _store.publish(_store.next());
}

void DoctorsState::resetSession()
{
    // Both counters are invalidated before the store resets, so a load reply arriving afterwards
    // counts as stale and cannot refill the fresh state.
    _doctorLoads.invalidateAll();
    _commissionLoads.invalidateAll();
    _store.resetSession();
}

QCoro::Task<> DoctorsState::loadDoctors()
{
    QPointer<DoctorsState> self(this);
    // The list comes back only when it was applied. The apply step runs before the code after the
    // await, so a vanished selection is already forgotten by the time the check below runs.
    const std::optional<QList<DoctorModel>> doctors = co_await _store.load(
        _doctorLoads, &DoctorsFields::isDoctorsLoading, QStringLiteral("Failed to load doctors"),
        [this] { return _billingRepository->fetchDoctors(); },
        [](DoctorsFields &fields, const QList<DoctorModel> &loaded) {
            fields.doctors = loaded;
            // Example: with doctor 7 selected and a reload returning doctors 3 and 5, the
            // selection, report and period are all cleared.
            if (fields.selectedDoctorId && !containsParty(loaded, *fields.selectedDoctorId))
                forgetDoctor(fields);
        });
    // The self check comes before fields(), so a destroyed state is never read. Continuing the
    // example, doctor 3 becomes selected. An empty list leaves nothing selected.
    if (doctors && self && !fields().selectedDoctorId && !doctors->isEmpty())
        selectDoctor(doctors->first().id);
}

void DoctorsState::selectDoctor(qint64 doctorId)
{
    // Works on a copy from next() and publishes the whole copy, so listeners see a single change.
    DoctorsFields fields = _store.next();
    fields.selectedDoctorId = doctorId;
    _store.publish(std::move(fields));
}

QCoro::Task<> DoctorsState::loadCommissionsReport(QString startDate, QString endDate)
{
    // The selected id is fixed when the load starts. selectedCommissions can then refuse this
    // report if the selection moves on. The lambdas below capture period by reference, which is
    // valid because it lives in this coroutine frame until the awaited load ends.
    const CommissionPeriod period{fields().selectedDoctorId, startDate, endDate};
    // The newest report applied wins: an older reply that arrives last would show one
    // doctor's figures under another's name.
    co_await _store.load(
        _commissionLoads, &DoctorsFields::isCommissionsLoading, QStringLiteral("Failed to load commissions"),
        [this, &period] {
            return _billingRepository->fetchDoctorCommissions(period.doctorId, period.startDate,
                                                              period.endDate);
        },
        [&period](DoctorsFields &fields, const DoctorCommissionsResult &report) {
            fields.commissionsReport = report;
            fields.commissionsPeriod = period;
        });
}

QCoro::Task<> DoctorsState::settleCommissions(QString startDate, QString endDate,
                                              std::optional<ExactAmount> outstanding)
{
    if (!fields().selectedDoctorId)
        co_return;
    // The id is read once, before any await, so changing the selection during the settlement does
    // not redirect it.
    const qint64 doctorId = *fields().selectedDoctorId;
    // One settlement of the doctor is one action: a second press while it runs does
    // nothing, and a retry after a lost reply sends the same key and days.
    // The amount on screen names it; the server settles what it holds for those days.
    const QString owed = outstanding ? formatRupee(*outstanding) + QStringLiteral(" of ") : QString();
    const QString period = QStringLiteral(" from ") + startDate + QStringLiteral(" to ") + endDate;
    // The action key is per doctor. For doctor 12 it is "doctor-settle/12", so isRunning below
    // blocks a second settlement of that doctor whatever days are picked.
    const BookingActions::Booking booking{
        QStringLiteral("doctor-settle/%1").arg(doctorId),
        QStringLiteral("The settlement of ") + owed + QStringLiteral("doctor commissions") + period,
        QJsonObject{{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}}};
    // Local copies keep the bookings and the repository alive inside the lambdas, which capture no
    // `this`.
    const std::shared_ptr<BookingActions> bookings = _bookings;
    if (bookings->isRunning(booking.action))
        co_return;
    QPointer<DoctorsState> self(this);
    const std::shared_ptr<BillingRepository> billing = _billingRepository;
    const SentFigures figures(bookings, booking);
    // OnFailure::Publish only shows the error. Unlike the doctor edits below, the failure is not
    // rethrown to the caller.
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to settle commissions"), Store::OnFailure::Publish,
        [bookings, booking, billing, doctorId, figures] {
            return bookings->run(booking,
                                 figures.noting([billing, doctorId](QByteArray key, QJsonValue body) {
                                     // The days are read from the body handed to the sender, not
                                     // from the arguments, so a resent booking carries the days it
                                     // was stored with.
                                     const QJsonObject days = body.toObject();
                                     return billing->settleDoctorCommissions(
                                         doctorId, days.value(QStringLiteral("startDate")).toString(),
                                         days.value(QStringLiteral("endDate")).toString(), key);
                                 }));
        },
        [figures, outstanding](DoctorsFields &fields, bool booked) {
            // Nothing is announced unless the booking went through and a body was sent.
            if (!booked || !figures.body())
                return;
            const QJsonObject days = figures.body()->toObject();
            // The amount on screen when those days went; the kept days are named by the
            // kept booking.
            const QString amount = figures.typedSent() && outstanding
                                       ? QStringLiteral("of ") + formatRupee(*outstanding) + QLatin1Char(' ')
                                       : QString();
            const QString settled =
                QStringLiteral("Doctor commissions ") + amount + QStringLiteral("from ")
                + days.value(QStringLiteral("startDate")).toString() + QStringLiteral(" to ")
                + days.value(QStringLiteral("endDate")).toString() + QStringLiteral(" cleared/settled");
            fields.message = figures.told(settled);
        },
        [figures](QString text) { return figures.toldWith(std::move(text)); });
    // The report is reloaded for the same days so the settled figures replace those on screen.
    // This happens only after success and only while the state is alive.
    if (done && self)
        co_await loadCommissionsReport(startDate, endDate);
}

QCoro::Task<> DoctorsState::createDoctor(QByteArray doctor)
{
    QPointer<DoctorsState> self(this);
    // On success the new doctor is selected before the reload. Because its id is in the reloaded
    // list, loadDoctors keeps that selection.
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to register doctor"), Store::OnFailure::PublishAndRethrow,
        [this, &doctor] { return _billingRepository->saveDoctor(doctor); },
        [](DoctorsFields &fields, const DoctorModel &created) { fields.selectedDoctorId = created.id; });
    if (done && self)
        co_await loadDoctors();
}

QCoro::Task<> DoctorsState::updateDoctor(qint64 doctorId, QByteArray doctor)
{
    QPointer<DoctorsState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to update doctor"), Store::OnFailure::PublishAndRethrow,
        [this, doctorId, &doctor] { return _billingRepository->updateDoctor(doctorId, doctor); },
        [](DoctorsFields &) {});
    if (done && self)
        co_await loadDoctors();
}

QCoro::Task<> DoctorsState::deleteDoctor(qint64 doctorId)
{
    QPointer<DoctorsState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to delete doctor"), Store::OnFailure::PublishAndRethrow,
        [this, doctorId] { return _billingRepository->deleteDoctor(doctorId); },
        [doctorId](DoctorsFields &fields) {
            // Deleting the selected doctor clears the selection, and the reload that follows then
            // selects the first remaining doctor.
            if (fields.selectedDoctorId == doctorId)
                forgetDoctor(fields);
        });
    if (done && self)
        co_await loadDoctors();
}

} // namespace tessaro
