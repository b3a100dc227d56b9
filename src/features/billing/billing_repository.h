#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/network/record_write_keys.h"
#include "core/state/provider_container.h"
#include "core/sync/sync_pending_result.h"
#include "features/billing/billing_submit_result.h"
#include "features/billing/doctor_commissions_result.h"
#include "features/billing/doctor_model.h"
#include "features/billing/invoice_list_result.h"
#include "features/billing/invoice_summary.h"
#include "features/billing/lookup_item.h"
#include "features/billing/medicine_search_item.h"
#include "features/billing/sale_road.h"

namespace tessaro {

class ApiClient;
class OfflineSyncQueueService;

// The client's gateway to the server's sales invoices and to the lookups of the billing
// counters. A sale that cannot reach the server goes to the offline queue instead, and
// the queued bills are pushed later by syncPendingInvoices().
class BillingRepository
{
public:
    // The tenant of the session signed in now, if any.
    using TenantSource = SaleRoad::TenantSource;

    BillingRepository(std::shared_ptr<ApiClient> client,
                      std::shared_ptr<OfflineSyncQueueService> offlineQueue, TenantSource currentTenant);

    OfflineSyncQueueService &offlineQueue() { return *_offlineQueue; }

    QCoro::Task<InvoiceSummary> fetchInvoiceSummary();
    // "search" goes only when not empty; the dates whenever given (even empty); status
    // and type only when given and not empty.
    QCoro::Task<InvoiceListResult> fetchInvoices(int page, int limit, QString search,
                                                 std::optional<QString> startDate = std::nullopt,
                                                 std::optional<QString> endDate = std::nullopt,
                                                 std::optional<QString> status = std::nullopt,
                                                 std::optional<QString> type = std::nullopt);
    // The reply's "data" object, unchanged.
    QCoro::Task<QJsonObject> fetchInvoiceDetails(qint64 id);

    // Posts a sale, written first to the offline queue ("unconfirmed"), so that no crash
    // can forget it. Turns every outcome into a result: saved (the row goes), refused
    // (the row goes; the caller keeps the bill), queued for the push when the request
    // cannot have reached the server, or unconfirmed when it may have: then the row
    // stays, and the background push sends it again under the same key until the
    // server books or refuses it. Fails only when the bill cannot be written to the
    // queue, or when it holds a number that JSON cannot carry: then nothing is sent.
    // `key` is the idempotency key of the POST and the queued bill's reference; a new
    // one when empty. A sale made of a reopened refused bill's lines names that bill
    // (`reopenedFrom`): the bill is settled as its new row is written, and is again the
    // one to settle when the sale is refused on the spot.
    QCoro::Task<BillingSubmitResult> submitInvoice(QJsonObject payload, QString key = {},
                                                   std::optional<QString> reopenedFrom = std::nullopt);
    // The same for a body already written as compact JSON text (one object, no number
    // that JSON cannot carry): the request sends these bytes and a queued bill keeps
    // them as they are, so the sale writes its body once. A queued result names no
    // invoice number of the bill's own.
    QCoro::Task<BillingSubmitResult> submitInvoiceText(QByteArray invoiceJson, QString key = {},
                                                       std::optional<QString> reopenedFrom = std::nullopt);

    // The stored text of a bill in the offline queue (see tessaro::queuedBillText).
    static QByteArray queuedBillText(const QString &clientRef, QByteArrayView invoiceJson,
                                     std::optional<qint64> tenant);

    // Never fail: any error gives an empty list.
    QCoro::Task<QList<MedicineSearchItem>> fetchMedicines(int limit, QString search);
    QCoro::Task<QList<LookupItem>> fetchCustomers();

    QCoro::Task<QList<DoctorModel>> fetchDoctors();
    QCoro::Task<QList<LookupItem>> fetchBranches();
    // POST "/doctors" with the doctor's JSON text (doctorRegistrationBody()) sent byte for
    // byte; the saved doctor.
    QCoro::Task<DoctorModel> saveDoctor(QByteArray doctor);
    // PUT "/doctors/{id}" with the doctor's JSON text; the saved doctor.
    QCoro::Task<DoctorModel> updateDoctor(qint64 id, QByteArray doctor);
    // DELETE "/doctors/{id}".
    QCoro::Task<> deleteDoctor(qint64 id);
    // GET "/doctors/commissions" for the days from `startDate` to `endDate` ("yyyy-MM-dd",
    // formatted by the caller), of one doctor or, without `doctorId`, of all of them. A
    // reply without "data" gives zero totals and no records.
    QCoro::Task<DoctorCommissionsResult> fetchDoctorCommissions(std::optional<qint64> doctorId,
                                                                QString startDate, QString endDate);
    // POST "/doctors/{id}/settle": marks the doctor's commissions of the period paid,
    // under `key`, made once per settlement and kept across its retries.
    QCoro::Task<> settleDoctorCommissions(qint64 id, QString startDate, QString endDate, QByteArray key);

    // Sends each unconfirmed bill of the signed-in tenant again as its own POST under its
    // first key (not one whose POST runs now), marking it booked or refused by the
    // answer; then the oldest pending bills in one push request, each as the text it
    // was stored with, and marks the rows by the server's answer in one commit.
    // A row that cannot be sent as it is (not JSON, no client reference, or one that is
    // not the reference its row is kept under) is set aside as
    // "failed" with its reason and counted as refused. Fails, changing no row that was
    // sent, when the request fails or the reply is malformed.
    QCoro::Task<SyncPendingResult> syncPendingInvoices();

private:
    // A doctor's create (no `id`) or edit, booked only by that doctor's record.
    QCoro::Task<DoctorModel> sendDoctor(QByteArray method, QString path, QByteArray doctor,
                                        std::optional<qint64> id);
    // What the sale's roads hold, copied into each: a request may outlive the repository.
    SaleRoad saleRoad() const;

    std::shared_ptr<ApiClient> _client;
    // Unknown creates and edits of records, to go again under their first keys.
    std::shared_ptr<RecordWriteKeys> _recordKeys = std::make_shared<RecordWriteKeys>();
    std::shared_ptr<OfflineSyncQueueService> _offlineQueue;
    TenantSource _currentTenant;
    // Keys of the sales whose POST is under way now; shared with the requests, which
    // may outlive the repository.
    std::shared_ptr<QSet<QString>> _sending;
};

extern const Provider<BillingRepository> billingRepositoryProvider;

} // namespace tessaro
