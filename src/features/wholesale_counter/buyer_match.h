#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/lookup_item.h"
#include "features/billing/party_lookup.h"

namespace tessaro {

// The wholesale buyers among the shell's customers, in list order, whose label holds
// `text` in any case (all of them for an empty text). Retail customers are never
// offered. The text is taken as typed, and the phone in a label counts.
QList<LookupItem> wholesaleBuyerSuggestions(const QList<LookupItem> &customers, const QString &text);

// The buyer that a text typed into the Buyer field names: the first wholesale customer
// in list order whose label, in any case, equals or holds the text without its
// surrounding blanks. None for an empty text or when no buyer matches.
std::optional<LookupItem> matchTypedBuyer(const QList<LookupItem> &customers, const QString &text);

} // namespace tessaro
