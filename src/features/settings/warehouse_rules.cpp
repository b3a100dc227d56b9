#include "features/settings/warehouse_rules.h"

#include <QRegularExpression>

namespace tessaro {

namespace {

// The shelf count as a whole number; none when the text is not one. Digits beyond what
// fits count as a very large number, so that they are refused rather than wrapped.
std::optional<qint64> shelfCount(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return trimmed.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                    : std::numeric_limits<qint64>::max();
    return value;
}

} // namespace

QStringList RackPreview::chips() const
{
    QStringList labels;
    if (tooManyShelves())
        return labels;
    for (qint64 k = 1; k <= shelves; ++k)
        labels.append(name + QString::number(k));
    return labels;
}

std::optional<RackPreview> rackPreview(const RackRowText &row)
{
    const QString name = row.name.trimmed();
    const qint64 count = shelfCount(row.shelves).value_or(0);
    if (name.isEmpty() || count <= 0)
        return std::nullopt;
    return RackPreview{name, count};
}

std::variant<QList<WarehouseRack>, QString> racksToSave(const QList<RackRowText> &rows)
{
    QList<WarehouseRack> racks;
    for (const RackRowText &row : rows) {
        const QString name = row.name.trimmed();
        if (name.isEmpty())
            continue;
        const qint64 count = shelfCount(row.shelves).value_or(1);
        // One argument call: a rack's name may itself hold "%1".
        if (count > maxShelvesPerRack)
            return QStringLiteral("Rack \"%1\" has too many shelves: at most %2 per rack.")
                .arg(name, QString::number(maxShelvesPerRack));
        if (count < minShelvesPerRack)
            return QStringLiteral("Rack \"%1\" needs at least %2 shelf.")
                .arg(name, QString::number(minShelvesPerRack));
        racks.append(WarehouseRack(name, int(count)));
    }
    if (racks.isEmpty())
        return QStringLiteral("Please add at least one Rack.");
    return racks;
}

} // namespace tessaro
