#pragma once

#include <algorithm>
#include <optional>

#include <QList>

namespace tessaro {

// The selected party; with an id that matches nobody the first of the list, none when
// nothing is selected or the list is empty.
template <typename Party>
std::optional<Party> pickParty(const QList<Party> &parties, const std::optional<qint64> &selectedId)
{
    if (!selectedId || parties.isEmpty())
        return std::nullopt;
    for (const Party &party : parties) {
        if (party.id == *selectedId)
            return party;
    }
    return parties.first();
}

template <typename Party> bool containsParty(const QList<Party> &parties, qint64 id)
{
    return std::any_of(parties.cbegin(), parties.cend(), [id](const Party &party) { return party.id == id; });
}

} // namespace tessaro
