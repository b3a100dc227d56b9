#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/state/async_value.h"
#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "features/shell/dashboard_summary.h"

namespace tessaro {

// Loads the dashboard's figures from "/reports/dashboard-summary" when first read and
// keeps them until invalidated. Signing out drops them: they belong to the user who
// was signed in, so the loader turns stale and the next reader loads afresh.
class DashboardSummaryLoader : public QObject, public Refreshable
{
    Q_OBJECT

public:
    explicit DashboardSummaryLoader(ProviderContainer &container);

    // The current figures. A stale loader (never read yet, or signed out since) starts
    // a load on this read, provided somebody is signed in; the state is then loading.
    const AsyncValue<DashboardSummary> &state();
    bool isStale() const { return _stale; }

    // Asks the server again, keeping the current figures on show while it loads.
    // Signed out, it only marks the loader stale.
    void refresh() override;
    // Drops the figures and any load in flight; nothing is asked until the next read.
    void markStale();

signals:
    void changed();

private:
    bool signedIn() const;
    void startLoad();
    QCoro::Task<void> load(GenerationCounter::Ticket ticket);

    QPointer<ProviderContainer> _container;
    AsyncValue<DashboardSummary> _state;
    // A load that a refresh or a sign-out overtook must not publish its result.
    GenerationCounter _loads;
    bool _stale = true;
};

// The future provider of the dashboard's figures; invalidate() reloads in place.
extern const Provider<DashboardSummaryLoader> dashboardSummaryProvider;

} // namespace tessaro
