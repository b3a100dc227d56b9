#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/medicine/medicine_item.h"

namespace tessaro {

// A medicine list: the first page for the current search, from the server or, when it
// cannot be reached, from the local cache.
struct MedicineListState
{
    QList<MedicineItem> items;
    // The search text, trimmed; empty lists all medicines.
    QString query;
    bool isLoading = false;
    // How many medicines the server reported for the last successful load; 0 after the
    // cache was cleared.
    qint64 total = 0;
    // A text for the user when neither the server nor the cache gave rows, or when the
    // session expired.
    std::optional<QString> error;

    bool operator==(const MedicineListState &) const = default;
};

} // namespace tessaro
