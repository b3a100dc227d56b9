/*
 * Matches typed text against the counters' customer and doctor pick lists. Option lists are
 * filtered by a case-insensitive substring. When a field is left, the first item in list order is
 * picked: patients match by containment and doctors by prefix, and both also accept a label
 * without its " (phone)" part. stillChosen keeps an earlier pick by id, and walkInCustomer finds
 * the default retail buyer.
 */
#include "features/billing/party_lookup.h"

#include <algorithm>

namespace tessaro::party_lookup {

namespace {

// When retailOnly is set, non-retail items are dropped before the text test. An empty text keeps
// every remaining item, in list order.
QList<LookupItem> optionsContaining(const QList<LookupItem> &items, const QString &text, bool retailOnly)
{
    const QString wanted = text.toLower();
    QList<LookupItem> options;
    for (const LookupItem &item : items) {
        if (retailOnly && !isRetailCustomer(item))
            continue;
        if (wanted.isEmpty() || item.name.toLower().contains(wanted))
            options.append(item);
    }
    return options;
}

} // namespace

QString cleanLabel(const QString &label)
{
    // Cuts only at the first " (". "Ravi (123)" gives "Ravi", and a name that itself contains " ("
    // loses everything from that point.
    const qsizetype cut = label.indexOf(QStringLiteral(" ("));
    return cut < 0 ? label : label.left(cut);
}

bool isRetailCustomer(const LookupItem &customer)
{
    // A customer without a type counts as retail, the same default customerFromJson uses.
    return customer.customerType.value_or(QStringLiteral("retail")) == QStringLiteral("retail");
}

QList<LookupItem> patientOptions(const QList<LookupItem> &customers, const QString &text)
{
    return optionsContaining(customers, text, true);
}

QList<LookupItem> doctorOptions(const QList<LookupItem> &doctors, const QString &text)
{
    return optionsContaining(doctors, text, false);
}

std::optional<LookupItem> matchPatient(const QList<LookupItem> &customers, const QString &text)
{
    const QString wanted = text.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const LookupItem &customer : customers) {
        if (!isRetailCustomer(customer))
            continue;
        const QString label = customer.name.toLower();
        // Containment lets "ra" match "Ravi (123)". The first retail customer in list order wins,
        // even when a later one equals the text exactly.
        if (label == wanted || label.contains(wanted) || cleanLabel(customer.name).toLower() == wanted)
            return customer;
    }
    return std::nullopt;
}

std::optional<LookupItem> matchDoctor(const QList<LookupItem> &doctors, const QString &text)
{
    const QString wanted = text.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const LookupItem &doctor : doctors) {
        const QString label = doctor.name.toLower();
        // Doctors match by prefix: "dr r" matches "Dr Rao", but "rao" matches only a doctor whose
        // whole cleaned label is "rao".
        if (label == wanted || label.startsWith(wanted) || cleanLabel(doctor.name).toLower() == wanted)
            return doctor;
    }
    return std::nullopt;
}

std::optional<LookupItem> stillChosen(const QList<LookupItem> &items, const std::optional<qint64> &id,
                                      const QString &text)
{
    if (!id)
        return std::nullopt;
    // Only the first item with the id is checked. Its cleaned label must equal the trimmed text,
    // ignoring case, so editing the field after a pick drops the choice.
    for (const LookupItem &item : items) {
        if (item.id == *id)
            return cleanLabel(item.name).compare(text.trimmed(), Qt::CaseInsensitive) == 0
                       ? std::optional<LookupItem>(item)
                       : std::nullopt;
    }
    return std::nullopt;
}

std::optional<LookupItem> walkInCustomer(const QList<LookupItem> &customers)
{
    // Checked first so that, when no retail customer exists, any customer labelled walk-in may
    // serve; otherwise only retail ones can.
    const bool anyRetail = std::any_of(customers.cbegin(), customers.cend(), isRetailCustomer);
    for (const LookupItem &customer : customers) {
        if ((!anyRetail || isRetailCustomer(customer))
            && customer.name.toLower().contains(QStringLiteral("walk-in")))
            return customer;
    }
    return std::nullopt;
}

} // namespace tessaro::party_lookup
