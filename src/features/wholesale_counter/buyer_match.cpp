/*
 * Filters the shell's customers down to wholesale buyers by a case-insensitive substring of their
 * label, both for the Buyer field's suggestions and for settling what was typed there.
 */
#include "features/wholesale_counter/buyer_match.h"

namespace tessaro {

namespace {

bool isWholesale(const LookupItem &customer)
{
    // An exact, case-sensitive comparison with the customer type.
    return customer.customerType == QStringLiteral("wholesale");
}

} // namespace

QList<LookupItem> wholesaleBuyerSuggestions(const QList<LookupItem> &customers, const QString &text)
{
    // Not trimmed, unlike matchTypedBuyer: a trailing blank must appear in the label too.
    const QString needle = text.toLower();
    QList<LookupItem> offered;
    for (const LookupItem &customer : customers) {
        if (isWholesale(customer) && customer.name.toLower().contains(needle))
            offered.append(customer);
    }
    return offered;
}

std::optional<LookupItem> matchTypedBuyer(const QList<LookupItem> &customers, const QString &text)
{
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty())
        return std::nullopt;
    for (const LookupItem &customer : customers) {
        // "Holds" includes "equals": the first in list order wins either way.
        if (isWholesale(customer) && customer.name.toLower().contains(needle))
            return customer;
    }
    return std::nullopt;
}

} // namespace tessaro
