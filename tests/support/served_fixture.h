#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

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
        : _env(std::in_place, &server)
        , env(*_env)
    {}
    // The client on the database file at `dbFile`, kept as it is.
    explicit ServedFixture(const QString &dbFile)
        : _env(std::in_place, &server, dbFile)
        , env(*_env)
    {}
    ServedFixture(const ServedFixture &) = delete;
    ServedFixture &operator=(const ServedFixture &) = delete;

    // The client killed and started again on the database file at `dbFile`, against the
    // same fake server: nothing of the old client goes on but what it left in the file.
    // The file must outlive the old client's temporary folder (the client's own file
    // goes with it).
    // What the fixture holds goes first, with the old client.
    void restartOn(const QString &dbFile)
    {
        releaseHeld();
        _env.reset();
        _env.emplace(&server, dbFile);
    }

    // A page, state or second client a test builds for itself, held as long as the
    // client: it goes after the fake servers stopped and before the client, the last
    // held first.
    template <typename T, typename... Args> T &hold(Args &&...args)
    {
        std::shared_ptr<T> held;
        if constexpr (std::is_constructible_v<T, Args...>)
            held = std::make_shared<T>(std::forward<Args>(args)...);
        else
            held.reset(new T{std::forward<Args>(args)...});
        T &object = *held;
        _held.push_back(std::move(held));
        return object;
    }

    // A second fake server (a host elsewhere, a server that comes back on another
    // port), stopped with the first.
    FakeHttpServer &otherServer() { return *_otherServers.emplace_back(std::make_unique<FakeHttpServer>()); }

    // Stops every fake server and runs the event loop until the work in flight has
    // ended; what Served<Fixture> does first as it goes.
    void stopServersAndDrain()
    {
        for (const auto &other : _otherServers)
            other->stop();
        env.stopServerAndDrain();
    }

    FakeHttpServer server;

private:
    // Emptied and filled again by a restart; `env` names whichever client it holds.
    std::optional<TestEnvironment> _env;

public:
    TestEnvironment &env;

protected:
    ~ServedFixture() { releaseHeld(); }

private:
    void releaseHeld()
    {
        while (!_held.empty())
            _held.pop_back();
    }

    std::vector<std::unique_ptr<FakeHttpServer>> _otherServers;
    std::vector<std::shared_ptr<void>> _held;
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
    ~Served() { this->stopServersAndDrain(); }
};

} // namespace tessaro::test
