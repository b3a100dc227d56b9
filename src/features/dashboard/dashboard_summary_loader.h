#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/state/async_value.h"
#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "features/dashboard/dashboard_summary.h"

namespace tessaro {

// Loads the dashboard's figures from "/reports/dashboard-summary" when a reader asks
// for them and keeps them until invalidated. Signing out resets them: they belong to
// the user who was signed in, so the next reader loads afresh.
class DashboardSummaryLoader : public QObject, public Refreshable
{
    Q_OBJECT

public:
    explicit DashboardSummaryLoader(ProviderContainer &container);

    // The current figures; reading never starts a load.
    const AsyncValue<DashboardSummary> &state() const { return _state; }
    // Never loaded, reset, or marked for a reload since the last load started.
    bool isStale() const { return _stale; }

    // Starts a load when the figures are stale and somebody is signed in; the state is
    // then loading. Does nothing otherwise.
    void ensureLoaded();
    // Asks the server again, keeping the current figures on show while it loads.
    // Signed out, it only resets the loader.
    void refresh() override;
    // The figures are asked for again on the next ensureLoaded(); until then, and when
    // that reload fails, the current ones stay on show.
    void reloadOnNextLoad();
    // Drops the figures and any load in flight (the user signed out); nothing is asked
    // until the next ensureLoaded().
    void reset();

signals:
    void changed();

private:
    bool signedIn() const;
    void startLoad();
    QCoro::Task<void> fetch(GenerationCounter::Ticket ticket);

    QPointer<ProviderContainer> _container;
    AsyncValue<DashboardSummary> _state;
    // A load that a refresh or a sign-out overtook must not publish its result.
    GenerationCounter _loads;
    bool _stale = true;
};

// The future provider of the dashboard's figures; invalidate() reloads in place.
extern const Provider<DashboardSummaryLoader> dashboardSummaryProvider;

} // namespace tessaro
