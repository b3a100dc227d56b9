#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/lookup_item.h"

namespace tessaro {

// How the counters find customers and doctors in the shell's pick lists. Plain
// functions over the lists, so every rule is tested without a screen.
namespace party_lookup {

// A label up to its first " (": a customer's label without its phone part.
QString cleanLabel(const QString &label);

// Only customers of type "retail" are patients; wholesale buyers never are.
bool isRetailCustomer(const LookupItem &customer);

// The pick-list options while the Patient field holds `text`: the retail customers whose
// label contains the text, ignoring case; all of them for an empty text.
QList<LookupItem> patientOptions(const QList<LookupItem> &customers, const QString &text);
// The same rule over the doctors.
QList<LookupItem> doctorOptions(const QList<LookupItem> &doctors, const QString &text);

// The retail customer the Patient text names on leaving the field: the first, in list
// order, whose label equals or contains the trimmed text, or whose cleaned label equals
// it, ignoring case. None for an empty text or when nobody matches.
std::optional<LookupItem> matchPatient(const QList<LookupItem> &customers, const QString &text);
// The doctor the Doctor text names: the first whose label equals or starts with the
// trimmed text, or whose cleaned label equals it, ignoring case.
std::optional<LookupItem> matchDoctor(const QList<LookupItem> &doctors, const QString &text);

// The item with `id` when the field's `text` still names it (its cleaned label,
// ignoring case): a choice made from the list stands when the field is left, even when
// an earlier label also holds the name.
std::optional<LookupItem> stillChosen(const QList<LookupItem> &items, const std::optional<qint64> &id,
                                      const QString &text);

// The store's walk-in customer: the first retail customer whose label contains
// "walk-in", ignoring case; among all customers when the store lists no retail one. A
// retail sale never goes to a trade account while retail customers exist.
std::optional<LookupItem> walkInCustomer(const QList<LookupItem> &customers);

} // namespace party_lookup
} // namespace tessaro
