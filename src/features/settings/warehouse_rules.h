#pragma once

#include <optional>
#include <variant>

#include <QList>
#include <QString>

#include "features/settings/warehouse_rack.h"

namespace tessaro {

// A rack holds at most this many shelves: the preview builds one chip per shelf, so an
// unbounded count would freeze the window.
inline constexpr int maxShelvesPerRack = 200;
// A rack without a shelf has no slot to map a medicine to.
inline constexpr int minShelvesPerRack = 1;

// One rack row as typed.
struct RackRowText
{
    QString name;
    QString shelves;
};

// The preview card of a row, or none when the row has no name or no shelves.
struct RackPreview
{
    QString name;
    qint64 shelves = 0;
    bool tooManyShelves() const { return shelves > maxShelvesPerRack; }
    // "A1", "A2", ... one per shelf; none when there are too many to show.
    QStringList chips() const;
};
std::optional<RackPreview> rackPreview(const RackRowText &row);

// The racks to store, in row order, or the message that refuses the save. A row's count
// is read by readTypedWhole; an empty one is 1, and a text that is no whole number is
// refused (the field takes only digits, so none is typed there).
std::variant<QList<WarehouseRack>, QString> racksToSave(const QList<RackRowText> &rows);

} // namespace tessaro
