/*
 * Picks the customers a customer tab lists. It keeps those of the tab's type, then matches the
 * lowered search text against the lowered name, shop name and phone, and keeps their stored order.
 */
#include "features/customers/customer_view.h"

namespace tessaro {

namespace {

// An absent field never matches, not even for empty search text.
bool containsText(const std::optional<QString> &value, const QString &needle)
{
    return value && value->toLower().contains(needle);
}

} // namespace

QString customerTypeOfTab(int tab)
{
    // Every tab other than retail, including doctors and suppliers, maps to wholesale.
    return tab == customertab::retail ? QStringLiteral("retail") : QStringLiteral("wholesale");
}

QList<CustomerModel> filterCustomers(const QList<CustomerModel> &customers, int tab, const QString &search)
{
    const QString type = customerTypeOfTab(tab);
    // Empty search text is contained in every name, so it keeps every customer of the tab's type.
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

} // namespace tessaro
