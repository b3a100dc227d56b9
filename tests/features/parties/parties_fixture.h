/*
 * Shared scaffolding for the customer, supplier and doctor tests. It builds API paths and JSON
 * records, and wraps payloads in the server's success or refusal envelope. PartiesParts extends
 * ServedFixture: it can sign in, and it installs GET handlers that read its three arrays at
 * request time. It then clears the request log. Its accessors read the tab states from the
 * environment's provider container. StateLog copies each snapshot a state publishes, so tests can
 * assert the exact sequence of values.
 */
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include <QJsonArray>
#include <QJsonObject>

#include "features/customer_console/customer_console_state.h"
#include "features/customers/customer_list_state.h"
#include "features/doctors/doctors_state.h"
#include "features/suppliers/suppliers_state.h"
#include "support/served_fixture.h"

// What the customer state and page tests share: a signed-in client against the fake
// server, and the server's parties.
namespace tessaro::test::parties {

// Base collection paths; the helpers below append an id and a sub-resource, e.g. ledgerPath(7)
// gives "/api/v1/customers/7/ledger".
inline const QString customersPath = QStringLiteral("/api/v1/customers");
inline const QString suppliersPath = QStringLiteral("/api/v1/suppliers");
inline const QString doctorsPath = QStringLiteral("/api/v1/doctors");
inline const QString commissionsPath = QStringLiteral("/api/v1/doctors/commissions");

inline QString customerPath(qint64 id)
{
    return customersPath + QStringLiteral("/%1").arg(id);
}

inline QString ledgerPath(qint64 id)
{
    return customerPath(id) + QStringLiteral("/ledger");
}

inline QString supplierPath(qint64 id)
{
    return suppliersPath + QStringLiteral("/%1").arg(id);
}

inline QString supplierPaymentsPath(qint64 id)
{
    return supplierPath(id) + QStringLiteral("/payments");
}

inline QString doctorPath(qint64 id)
{
    return doctorsPath + QStringLiteral("/%1").arg(id);
}

// A customer record as the server lists it; it defaults to a retail buyer with no opening balance.
inline QJsonObject customer(qint64 id, const QString &name, const QString &type = QStringLiteral("retail"),
                            double openingBalance = 0)
{
    return QJsonObject{
        {"id", id}, {"name", name}, {"customerType", type}, {"openingBalance", openingBalance}};
}

inline QJsonObject supplier(qint64 id, const QString &name, double outstanding = 0)
{
    return QJsonObject{{"id", id}, {"name", name}, {"outstandingBalance", outstanding}};
}

inline QJsonObject doctor(qint64 id, const QString &name, double rate = 5)
{
    return QJsonObject{{"id", id}, {"name", name}, {"commissionRate", rate}};
}

// A ledger told apart by its total sales.
inline QJsonObject ledger(double totalSales)
{
    return QJsonObject{{"summary", QJsonObject{{"totalSales", totalSales}}}, {"timeline", QJsonArray{}}};
}

// Wraps any payload in the success envelope {"success": true, "data": payload}, with status 200
// unless a test asks for another.
inline FakeReply data(const QJsonValue &payload, int status = 200)
{
    return FakeReply::json(status, QJsonObject{{"success", true}, {"data", payload}});
}

// A failure envelope carrying success false and the message the client is expected to surface, at
// whatever status the test chooses.
inline FakeReply refusal(int status, const QString &message)
{
    return FakeReply::json(status, QJsonObject{{"success", false}, {"message", message}});
}

struct PartiesParts : ServedFixture
{
    // The lists the server gives now; tests change them between loads.
    QJsonArray customers;
    QJsonArray suppliers;
    QJsonArray doctors;

    // With signIn false no session is set, for tests of the signed-out path.
    explicit PartiesParts(bool signIn = true)
    {
        if (signIn)
            env.signIn(TestEnvironment::sampleSession());
        // Each handler captures this and serialises the array when the request arrives, so editing
        // customers between two loads changes what the second load sees.
        server.setHandler("GET", customersPath, [this](const RecordedRequest &) { return data(customers); });
        server.setHandler("GET", suppliersPath, [this](const RecordedRequest &) { return data(suppliers); });
        server.setHandler("GET", doctorsPath, [this](const RecordedRequest &) { return data(doctors); });
        // Clears the log so a test's request assertions count only the requests it causes itself.
        server.clearRequests();
    }

    ProviderContainer &container() { return env.container(); }
    CustomerListState &listState() { return container().read(customerListStateProvider); }
    CustomerConsoleState &consoleState() { return container().read(customerConsoleStateProvider); }
    DoctorsState &doctorsState() { return container().read(doctorsStateProvider); }
    SuppliersState &suppliersState() { return container().read(suppliersStateProvider); }

    // Every customer's ledger shows its id times 100 as total sales.
    void serveLedgers(std::initializer_list<qint64> ids)
    {
        // Each id gets a fixed reply, e.g. serveLedgers({3}) makes customer 3's ledger report
        // totalSales 300.
        for (qint64 id : ids)
            server.setReply("GET", ledgerPath(id), data(ledger(id * 100.0)));
    }

    void servePayments(std::initializer_list<qint64> ids)
    {
        // Each supplier gets one payment derived from its id: id 4 gives {"id": 40, "amount":
        // 4.0}.
        for (qint64 id : ids)
            server.setReply("GET", supplierPaymentsPath(id),
                            data(QJsonArray{QJsonObject{{"id", id * 10}, {"amount", id * 1.0}}}));
    }
};

using PartiesFixture = Served<PartiesParts>;

// Every value a tab's state publishes, in order.
template <typename State> struct StateLog
{
    // The element type is whatever fields() returns with reference and const stripped, so each
    // entry is an independent copy taken at emission time.
    QList<std::decay_t<decltype(std::declval<State>().fields())>> states;
    explicit StateLog(State &state)
    {
        // The state object is the connection's context, so Qt drops the connection when that state
        // is destroyed.
        QObject::connect(&state, &State::changed, &state, [this, &state] { states.append(state.fields()); });
    }
};

} // namespace tessaro::test::parties
