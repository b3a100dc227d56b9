#pragma once

#include <QJsonObject>
#include <QList>

namespace tessaro {

// The B2B Smart Orders page's fields in its state. Requests and partners stay the
// JSON objects the server sends: the page shows a handful of their keys and sends the
// rest back untouched. They outlive the page, so a visit elsewhere and back finds the
// same panel and lists; only PartnerOrdersState changes them.
struct PartnerOrdersFields
{
    // 0 the retailer's own requests, 1 the distributor's incoming orders, 2 the network.
    int b2bPanel = 0;
    QList<QJsonObject> b2bOutgoingRequests;
    QList<QJsonObject> b2bIncomingRequests;
    QList<QJsonObject> b2bPartners;
    // Connection requests other businesses made to this one.
    QList<QJsonObject> b2bPendingPartners;
    // Some load of these lists is running.
    bool b2bLoading = false;
};

} // namespace tessaro
