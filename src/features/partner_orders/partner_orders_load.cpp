// The partner data's load, an operation of the shell state because its lists live in
// the shell's partner fields and the page, its dialogs and its network panel all start it.

#include <QPointer>

#include "features/partner_orders/partner_orders_repository.h"
#include "features/shell/erp_shell_screen_state.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"

namespace tessaro {

QCoro::Task<void> ErpShellScreenState::loadB2BData()
{
    QPointer<ErpShellScreenState> self(this);
    const std::shared_ptr<PartnerOrdersRepository> repository =
        _container.readShared(partnerOrdersRepositoryProvider);
    const bool outgoing = partnerOrders.b2bPanel == b2b::retailerPanel;

    struct Step
    {
        QString path;
        GenerationCounter *loads;
        QList<QJsonObject> PartnerOrdersFields::*list;
        GenerationCounter::Ticket ticket = 0;
    };
    Step steps[] = {
        {PartnerOrdersRepository::partnersPath, &_b2bPartnerLoads, &PartnerOrdersFields::b2bPartners},
        {PartnerOrdersRepository::pendingPartnersPath, &_b2bPendingLoads,
         &PartnerOrdersFields::b2bPendingPartners},
        outgoing ? Step{PartnerOrdersRepository::outgoingPath, &_b2bOutgoingLoads,
                        &PartnerOrdersFields::b2bOutgoingRequests}
                 : Step{PartnerOrdersRepository::incomingPath, &_b2bIncomingLoads,
                        &PartnerOrdersFields::b2bIncomingRequests},
    };
    for (Step &step : steps)
        step.ticket = step.loads->next();

    ++_b2bLoadsRunning;
    partnerOrders.b2bLoading = true;
    rebuild();

    try {
        for (const Step &step : steps) {
            std::optional<QList<QJsonObject>> rows = co_await repository->fetchList(step.path);
            // A reply after the shell closed changes nothing.
            if (!self)
                co_return;
            // A list that a newer load already filled keeps the newer rows.
            if (rows && step.loads->tryApply(step.ticket)) {
                partnerOrders.*step.list = std::move(*rows);
                rebuild();
            }
        }
    } catch (...) {
        debugLine(QStringLiteral("Error loading B2B data: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    if (--_b2bLoadsRunning == 0)
        partnerOrders.b2bLoading = false;
    rebuild();
}

} // namespace tessaro
