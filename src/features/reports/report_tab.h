#pragma once

#include <optional>

#include <QList>
#include <QString>

namespace tessaro {

// The reports, in the order of the page's tab bar.
enum class ReportTab {
    sales,
    gst,
    stock,
    topMedicines,
};

namespace reporttabs {

// The role the page counts for a session without one.
QString effectiveRole(const std::optional<QString> &role);
// The tabs `role` may see, in order; every role sees the stock report.
QList<ReportTab> visibleTabs(const QString &role);
// The tab a role opens on: stock for "staff" (and any role that sees only the stock),
// GST for a pharmacist, sales for the administrative roles.
ReportTab defaultTab(const QString &role);
// "sales", "gst", "stock", "topMedicines": the key the document chooses its layout by.
QString reportTypeString(ReportTab tab);
QString label(ReportTab tab);

} // namespace reporttabs
} // namespace tessaro
