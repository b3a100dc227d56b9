/*
 * Lays out the dashboard page as a vertical column holding one translatable "Dashboard" label,
 * under the object name dashboardPage.
 */
#include "features/shell/dashboard_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

DashboardPage::DashboardPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("dashboardPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Dashboard"), this));
}

} // namespace tessaro
