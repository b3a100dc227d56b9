#include "features/customers/customer_view.h"

namespace tessaro {

namespace {

QString tabType(int tab)
{
    return tab == customertab::retail ? QStringLiteral("retail") : QStringLiteral("wholesale");
}

bool containsText(const std::optional<QString> &value, const QString &needle)
{
    return value && value->toLower().contains(needle);
}

} // namespace

QList<CustomerModel> filterCustomers(const QList<CustomerModel> &customers, int tab, const QString &search)
{
    const QString type = tabType(tab);
    const QString needle = search.toLower();
    QList<CustomerModel> shown;
    for (const CustomerModel &customer : customers) {
        if (customer.customerType != type)
            continue;
        if (customer.name.toLower().contains(needle) || containsText(customer.shopName, needle)
            || containsText(customer.phone, needle))
            shown.append(customer);
    }
    return shown;
}

std::optional<CustomerModel> customerForPane(const CustomerConsoleFields &console, int tab)
{
    if (!console.customerId)
        return std::nullopt;
    std::optional<CustomerModel> customer = console.customer;
    if (!customer || customer->customerType != tabType(tab))
        return std::nullopt;
    return customer;
}

} // namespace tessaro
