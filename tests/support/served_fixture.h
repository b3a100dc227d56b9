#pragma once

#include <memory>
#include <type_traits>

#include <QString>

#include "support/fake_http_server.h"
#include "support/test_environment.h"

namespace tessaro::test {

// The fake server and a client pointed at it: the base of every fixture that owns a
// fake server. A base is built before the members of the fixture built on it and goes
// after them, so every page and state the fixture holds lives inside the client's
// life. For the same reason its own destructor comes too late to stop the server: by
// then the fixture's pages are gone, and an answer may have reached them as they went.
// Served<Fixture> stops it first.
class ServedFixture
{
public:
    ServedFixture()
        : env(&server)
    {}
    // The client on the database file at `dbFile`, kept as it is.
    explicit ServedFixture(const QString &dbFile)
        : env(&server, dbFile)
    {}
    ServedFixture(const ServedFixture &) = delete;
    ServedFixture &operator=(const ServedFixture &) = delete;

    // The client killed and started again on the database file at `dbFile`, against the
    // same fake server: nothing of the old client goes on but what it left in the file.
    // The file must outlive the old client's temporary folder (the client's own file
    // goes with it).
    void restartOn(const QString &dbFile)
    {
        std::destroy_at(&env);
        std::construct_at(&env, &server, dbFile);
    }

    FakeHttpServer server;
    TestEnvironment env;
};

// The fixture `Fixture` (built on ServedFixture) as a test holds it. The first thing its
// destructor does, before any member of `Fixture` goes, is stop the fake server and run
// the event loop until the work in flight has ended: no answer reaches a page, nor a
// handler the fixture's own data, once they start to go.
template <typename Fixture> class Served final : public Fixture
{
    static_assert(std::is_base_of_v<ServedFixture, Fixture>, "a served fixture is built on ServedFixture");

public:
    using Fixture::Fixture;
    ~Served() { this->env.stopServerAndDrain(); }
};

} // namespace tessaro::test
