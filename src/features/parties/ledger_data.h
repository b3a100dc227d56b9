#pragma once

#include <QJsonObject>
#include <QList>

#include "features/parties/ledger_summary.h"
#include "features/parties/ledger_timeline_item.h"

namespace tessaro {

// A customer's ledger: its totals and its invoices and payments in the server's order.
struct LedgerData
{
    LedgerSummary summary;
    QList<LedgerTimelineItem> timeline;

    // A missing summary gives zero totals, a missing timeline an empty list; a summary
    // that is not an object or a timeline entry of the wrong kind throws TypeError.
    static LedgerData fromJson(const QJsonObject &json);

    bool operator==(const LedgerData &) const = default;
};

} // namespace tessaro
