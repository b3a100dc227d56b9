#pragma once

#include <QList>

#include "features/medicine/medicine_item.h"

namespace tessaro {

// One page of the server's medicine list.
struct MedicinePageResult
{
    QList<MedicineItem> data;
    qint64 page = 1;
    qint64 totalPages = 1;
    // The number of medicines the server reports; the number of rows when it does not.
    qint64 total = 0;
};

} // namespace tessaro
