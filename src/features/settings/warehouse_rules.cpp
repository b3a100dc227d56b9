/*
 * Turns the text of the rack editor rows into a live preview and into the racks to save.
 * rackPreview and chips serve the preview and never report errors, while racksToSave checks every
 * named row and returns either the racks or the first error message to show.
 */
#include "features/settings/warehouse_rules.h"

#include "base/typed_number.h"

namespace tessaro {

QStringList RackPreview::chips() const
{
    QStringList labels;
    // A rack over the shelf limit gets no chips; otherwise rack "B" with 3 shelves gives B1, B2,
    // B3.
    if (tooManyShelves())
        return labels;
    for (qint64 k = 1; k <= shelves; ++k)
        labels.append(name + QString::number(k));
    return labels;
}

std::optional<RackPreview> rackPreview(const RackRowText &row)
{
    const QString name = row.name.trimmed();
    // Unreadable or blank counts read as 0, so the row gets no preview rather than an error; a
    // name " A " is trimmed to "A".
    const qint64 count = readTypedWhole(row.shelves).value_or(0);
    if (name.isEmpty() || count <= 0)
        return std::nullopt;
    return RackPreview{name, count};
}

std::variant<QList<WarehouseRack>, QString> racksToSave(const QList<RackRowText> &rows)
{
    QList<WarehouseRack> racks;
    for (const RackRowText &row : rows) {
        const QString name = row.name.trimmed();
        // Rows with a blank name are skipped whatever their count says, so an unfinished row never
        // blocks saving.
        if (name.isEmpty())
            continue;
        // An empty count is one shelf; any other text must be the count itself, never
        // stand in for one.
        const std::optional<qint64> typed = readTypedWhole(row.shelves);
        if (!typed && !row.shelves.trimmed().isEmpty())
            return QStringLiteral("Rack \"%1\" needs a whole number of shelves: \"%2\" is not one.")
                .arg(name, row.shelves.trimmed());
        const qint64 count = typed.value_or(1);
        // One argument call: a rack's name may itself hold "%1".
        if (count > maxShelvesPerRack)
            return QStringLiteral("Rack \"%1\" has too many shelves: at most %2 per rack.")
                .arg(name, QString::number(maxShelvesPerRack));
        if (count < minShelvesPerRack)
            return QStringLiteral("Rack \"%1\" needs at least %2 shelf.")
                .arg(name, QString::number(minShelvesPerRack));
        racks.append(WarehouseRack(name, int(count)));
    }
    // No rows, or only blank-named ones, give this message instead of an empty list.
    if (racks.isEmpty())
        return QStringLiteral("Please add at least one Rack.");
    return racks;
}

} // namespace tessaro
