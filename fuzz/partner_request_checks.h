#pragma once

// What the B2B page shows of an order request, and the properties it must keep for any
// request a list gives it (the outgoing and incoming lists alike): the table cells, the
// actions and timeline, and the approve body written back from the request's lines.

#include <algorithm>
#include <cmath>

#include <QJsonDocument>

#include "features/partner_orders/partner_order_rules.h"
#include "fuzz_support.h"

namespace tessaro::fuzz {

inline void requireTimeline(const QString &status)
{
    const QList<b2b::TimelineStep> steps = b2b::timelineSteps(status);
    if (status == QLatin1String("REJECTED")) {
        require(steps.isEmpty(), "a rejected request shows no timeline");
        return;
    }
    require(steps.size() == 6, "a timeline has its six steps");
    const auto current = std::count_if(steps.begin(), steps.end(), [](const b2b::TimelineStep &step) {
        return step.state == b2b::StepState::Current;
    });
    require(current == 1, "exactly one step of a timeline is current");
}

// The approve body is JSON; it sends each line with an integer id once, its quantity a
// number, and calls the response partial exactly when a quantity differs from the one
// asked.
inline void requireApproveBody(const QList<QJsonObject> &lines)
{
    const b2b::ApprovedQuantities approved = b2b::initialApprovedQuantities(lines);
    QJsonParseError error;
    const QJsonObject body =
        QJsonDocument::fromJson(b2b::approveBody(lines, approved, b2b::initialMappings(lines, {})), &error)
            .object();
    require(error.error == QJsonParseError::NoError, "the approve body is JSON");
    const QJsonArray items = body.value(QStringLiteral("items")).toArray();
    require(items.size() == approved.size(), "every line with an id is answered");
    bool partial = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        require(b2b::integerId(item.value(QStringLiteral("id"))) == approved.at(i).first,
                "a line is answered under its own id");
        const double qty = item.value(QStringLiteral("approvedQty")).toDouble(std::nan(""));
        require(std::isfinite(qty), "an approved quantity is a finite number");
        const ExactAmount requested =
            b2b::numberFromValueText(lines.at(i).value(QStringLiteral("requestedQty"))).value_or(ExactAmount());
        partial = partial || approved.at(i).second != requested;
    }
    const QString status = body.value(QStringLiteral("status")).toString();
    require(status == (partial ? QStringLiteral("PARTIALLY_APPROVED") : QStringLiteral("APPROVED")),
            "the response is partial exactly when a quantity changed");
}

inline void showRequest(const QJsonObject &request)
{
    b2b::requestNumberText(request);
    b2b::partyText(request, b2b::retailerPanel);
    b2b::partyText(request, b2b::distributorPanel);
    b2b::requestedAtText(request);
    b2b::remarksText(request);
    b2b::partnerChoiceText(request);
    const QString status = b2b::statusText(request);
    requireTimeline(status);
    const std::optional<qint64> id = b2b::integerId(request.value(QStringLiteral("id")));
    for (const int panel : {b2b::retailerPanel, b2b::distributorPanel}) {
        for (const b2b::RequestAction action : b2b::actionsFor(panel, status)) {
            if (id)
                require(
                    b2b::actionPath(*id, action)
                        .startsWith(QStringLiteral("/purchases/b2b-orders/") + QString::number(*id) + u'/'),
                    "an action goes to its request's own path");
        }
    }
    const QList<QJsonObject> lines = b2b::requestLines(request);
    for (const QJsonObject &line : lines) {
        b2b::quantityText(line.value(QStringLiteral("requestedQty")));
        b2b::quantityText(line.value(QStringLiteral("approvedQty")));
    }
    if (b2b::actionableRequest(request))
        requireApproveBody(lines);
}

} // namespace tessaro::fuzz
