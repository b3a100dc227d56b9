#pragma once

#include <QByteArray>

#include "features/billing/billing_repository.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/offline_queue_fixtures.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"

namespace tessaro::test {

// The body a fake server received for `invoice` posted by a signed-in client the way a
// counter posts a sale; empty when the sale was not booked or not sent once.
inline QByteArray receivedInvoiceBody(const QByteArray &invoice)
{
    Served<ServedFixture> served;
    served.env.signIn(TestEnvironment::sampleSession());
    served.server.setReply("POST", "/api/v1/invoices",
                           FakeReply::json(201, parseJson(R"({"data":{"invoiceNumber":"INV-1"}})")));
    BillingRepository &billing = served.env.container().read(billingRepositoryProvider);
    if (await(billing.submitInvoiceText(invoice)).mode != BillingSubmitMode::online)
        return {};
    const RecordedRequests received = served.server.requestsTo("POST", "/api/v1/invoices");
    return received.size() == 1 ? received.first().body : QByteArray();
}

} // namespace tessaro::test
