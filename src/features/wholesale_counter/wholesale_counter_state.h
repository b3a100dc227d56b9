#pragma once

#include <QObject>

#include "features/wholesale_counter/wholesale_counter_fields.h"

namespace tessaro {

class PageHost;
class ProviderContainer;
class SharedLookups;
struct AuthSession;

// The wholesale counter's invoice for the signed-in session. It outlives the counter's
// page, so an invoice in progress survives a change of page until sign-out. The
// counter's actions change `fields` and publish the change with rebuild().
class WholesaleCounterState : public QObject
{
    Q_OBJECT

public:
    WholesaleCounterState(ProviderContainer &container, SharedLookups &lookups, PageHost &host,
                          QObject *parent = nullptr);
    ~WholesaleCounterState() override;

    ProviderContainer &container() { return _container; }
    SharedLookups &lookups() { return _lookups; }
    PageHost &host() { return _host; }
    // The session as it is now.
    const AuthSession &session() const;

    // Publishes a change of the fields to the counter.
    void rebuild();

    WholesaleCounterFields fields;

signals:
    void changed();

private:
    ProviderContainer &_container;
    SharedLookups &_lookups;
    PageHost &_host;
};

} // namespace tessaro
