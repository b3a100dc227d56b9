#pragma once

#include <memory>

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/customer/customer_model.h"
#include "features/customer/ledger_data.h"
#include "features/customer/supplier_model.h"

namespace tessaro {

class ApiClient;

// The customer and supplier calls of the REST server. Nothing is caught: a failed
// request (ApiException) or a reply the readers refuse (TypeError) fails the call, and
// the caller decides what to show.
class CustomerRepository
{
public:
    explicit CustomerRepository(std::shared_ptr<ApiClient> client);

    // GET "/suppliers" without paging: every supplier, in the server's order.
    QCoro::Task<QList<SupplierModel>> fetchSuppliers();
    // GET "/customers/{id}/ledger".
    QCoro::Task<LedgerData> fetchCustomerLedger(qint64 id);
    // GET "/customers/{id}".
    QCoro::Task<CustomerModel> fetchCustomerById(qint64 id);

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<CustomerRepository> customerRepositoryProvider;

} // namespace tessaro
