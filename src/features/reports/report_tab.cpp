/*
 * Maps a session's role to the report tabs it may see and opens on, and gives each tab its type
 * key and its label.
 */
#include "features/reports/report_tab.h"

namespace tessaro::reporttabs {

namespace {

bool administrative(const QString &role)
{
    // These three roles see all four tabs.
    return role == QStringLiteral("super_admin") || role == QStringLiteral("tenant_admin")
           || role == QStringLiteral("supervisor");
}

} // namespace

QString effectiveRole(const std::optional<QString> &role)
{
    // A session without a role counts as "staff" and so sees only the stock tab.
    return role.value_or(QStringLiteral("staff"));
}

QList<ReportTab> visibleTabs(const QString &role)
{
    if (administrative(role))
        return {ReportTab::sales, ReportTab::gst, ReportTab::stock, ReportTab::topMedicines};
    if (role == QStringLiteral("pharmacist"))
        return {ReportTab::gst, ReportTab::stock, ReportTab::topMedicines};
    // Every other role, including one the page does not know, sees only the stock; the list is
    // therefore never empty, which defaultTab relies on.
    return {ReportTab::stock};
}

ReportTab defaultTab(const QString &role)
{
    // The first tab the role sees, so that a role the page does not know (a "cashier")
    // never opens on a report it may not see.
    return visibleTabs(role).constFirst();
}

QString reportTypeString(ReportTab tab)
{
    switch (tab) {
    case ReportTab::sales:
        return QStringLiteral("sales");
    case ReportTab::gst:
        return QStringLiteral("gst");
    case ReportTab::stock:
        return QStringLiteral("stock");
    case ReportTab::topMedicines:
        return QStringLiteral("topMedicines");
    }
    // Reached only for a value outside the enum's four members; it gives an empty key.
    return QString();
}

QString label(ReportTab tab)
{
    switch (tab) {
    case ReportTab::sales:
        return QStringLiteral("Sales");
    case ReportTab::gst:
        return QStringLiteral("GST");
    case ReportTab::stock:
        return QStringLiteral("Stock");
    case ReportTab::topMedicines:
        return QStringLiteral("Top Medicines");
    }
    return QString();
}

} // namespace tessaro::reporttabs
