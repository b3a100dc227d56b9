#pragma once

#include <memory>
#include <optional>

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "base/exact_amount.h"
#include "core/network/api_error.h"
#include "core/network/record_write_keys.h"
#include "core/state/provider_container.h"
#include "features/parties/customer_model.h"
#include "features/parties/ledger_data.h"
#include "features/parties/supplier_items_report.h"
#include "features/parties/supplier_model.h"
#include "features/parties/supplier_payment_model.h"

namespace tessaro {

class ApiClient;

// The customer and supplier calls of the REST server. Nothing is caught: a failed
// request (ApiException) or a reply the readers refuse (TypeError) fails the call, and
// the caller decides what to show. The bodies the forms write are sent byte for byte.
class CustomerRepository
{
public:
    explicit CustomerRepository(std::shared_ptr<ApiClient> client);

    // GET "/customers", the first page of 200 only, in the server's order.
    QCoro::Task<QList<CustomerModel>> fetchCustomers();
    // GET "/customers/{id}".
    QCoro::Task<CustomerModel> fetchCustomerById(qint64 id);
    // GET "/customers/{id}/ledger".
    QCoro::Task<LedgerData> fetchCustomerLedger(qint64 id);
    // POST "/customers" and PUT "/customers/{id}" with the form's JSON text (customerFormBody()).
    QCoro::Task<CustomerModel> createCustomer(QByteArray customer);
    QCoro::Task<CustomerModel> updateCustomer(qint64 id, QByteArray customer);
    QCoro::Task<> deleteCustomer(qint64 id);
    // PUT "/customers/{id}/credit-limit" with the limit as a JSON number, rounded to the
    // paisa and written as plain decimal text, under `key`.
    QCoro::Task<> updateCreditLimit(qint64 id, const ExactAmount &creditLimit, QByteArray key);
    // POST "/customers/{id}/payments". The caller makes one key per payment and gives
    // the same key again when it retries that payment, so the server books a payment
    // whose reply was lost only once; a null key is refused before anything is sent. The
    // payment is the body a booking keeps (Payment::kept()), sent as written, or an
    // object an older client kept, sent as it went then.
    QCoro::Task<> recordPayment(qint64 id, QJsonValue payment, QUuid idempotencyKey);

    // GET "/suppliers" without paging: every supplier, in the server's order.
    QCoro::Task<QList<SupplierModel>> fetchSuppliers();
    // POST "/suppliers" and PUT "/suppliers/{id}" with the form's JSON text (supplierFormBody()).
    QCoro::Task<SupplierModel> createSupplier(QByteArray supplier);
    QCoro::Task<SupplierModel> updateSupplier(qint64 id, QByteArray supplier);
    QCoro::Task<> deleteSupplier(qint64 id);
    // GET "/suppliers/{id}/payments".
    QCoro::Task<QList<SupplierPaymentModel>> fetchSupplierPayments(qint64 id);
    // POST "/suppliers/{id}/payments", keyed like recordPayment().
    QCoro::Task<> recordSupplierPayment(qint64 id, QJsonValue payment, QUuid idempotencyKey);
    // GET "/suppliers/{id}/items-report"; "from" and "to" ("yyyy-MM-dd") only when given
    // (an invalid date counts as not given).
    QCoro::Task<SupplierItemsReport> fetchSupplierItemsReport(qint64 id, std::optional<QDate> from,
                                                              std::optional<QDate> to);

private:
    // A create (no `id`) or an edit of record `id`, booked only by that record's answer.
    template <typename Record>
    QCoro::Task<Record> sendRecord(QByteArray method, QString path, QByteArray body,
                                   std::optional<qint64> id);
    // A payment to the party `partyId`, named `partyKey` in the answer's "data".
    QCoro::Task<> postPayment(QString path, QString partyKey, qint64 partyId, QJsonValue payment,
                              QUuid idempotencyKey);

    std::shared_ptr<ApiClient> _client;
    // Unknown creates and edits of records, to go again under their first keys.
    std::shared_ptr<RecordWriteKeys> _recordKeys = std::make_shared<RecordWriteKeys>();
};

extern const Provider<CustomerRepository> customerRepositoryProvider;

} // namespace tessaro
