#pragma once

#include <QJsonObject>
#include <QList>

#include "features/reports/report_json.h"

namespace tessaro {

// The reply of "/reports/top-medicines": the best sellers and the sales by referring
// doctor, in the server's order. It has no totals.
struct TopMedicinesReport
{
    QList<reportjson::Row> topSelling;
    QList<reportjson::Row> doctorSales;

    // From the reply's "data" object; throws TypeError on a misshapen reply.
    static TopMedicinesReport fromJson(const QJsonObject &data);
    bool operator==(const TopMedicinesReport &) const = default;
};

} // namespace tessaro
