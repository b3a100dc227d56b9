// The partner data's load: the page, its dialogs and its network panel all start it.

#include <QPointer>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/partner_orders_state.h"

namespace tessaro {

QCoro::Task<void> PartnerOrdersState::loadPartnersAndRequests()
{
    QPointer<PartnerOrdersState> self(this);
    const std::shared_ptr<PartnerOrdersRepository> repository =
        _container.readShared(partnerOrdersRepositoryProvider);
    const bool outgoing = _fields.b2bPanel == b2b::retailerPanel;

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
    if (!_fields.b2bLoading) {
        _fields.b2bLoading = true;
        emit changed();
    }

    try {
        for (const Step &step : steps) {
            std::optional<QList<QJsonObject>> rows = co_await repository->fetchList(step.path);
            // A reply after the session ended changes nothing.
            if (!self)
                co_return;
            // A list that a newer load already filled keeps the newer rows; one that came
            // back as it was redraws nothing.
            if (rows && step.loads->tryApply(step.ticket) && _fields.*step.list != *rows) {
                _fields.*step.list = std::move(*rows);
                emit changed();
            }
        }
    } catch (...) {
        debugLine(QStringLiteral("Error loading B2B data: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    if (--_b2bLoadsRunning == 0 && _fields.b2bLoading) {
        _fields.b2bLoading = false;
        emit changed();
    }
}

} // namespace tessaro
