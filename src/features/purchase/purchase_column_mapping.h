#pragma once

#include <array>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tessaro {

// Which spreadsheet column holds each value of an invoice line: the medicine name,
// quantity, rate, MRP, GST, batch and expiry, in this order; none when not mapped.
struct ColumnMapping
{
    static constexpr int keyCount = 7;
    // "medCol", "qtyCol", "rateCol", "mrpCol", "gstCol", "batchCol", "expiryCol".
    static const std::array<QString, keyCount> &keys();

    std::array<std::optional<qint64>, keyCount> columns;

    // The mapping a dialog opens with: the supplier's template when there is one (a key
    // it lacks stays unmapped, whatever the server proposed), else the server's proposal;
    // an index outside the headers is unmapped. A value that is not a JSON number throws
    // TypeError.
    static ColumnMapping initial(const QJsonObject &proposal,
                                 const std::optional<QJsonObject> &supplierTemplate, qsizetype headerCount);

    // The import can start once the medicine name has a column.
    bool canImport() const { return columns[0].has_value(); }
    // The body's "columnMapping": every key, unmapped ones as null, then "headerRowIndex".
    QJsonObject toJson(qint64 headerRowIndex) const;

    bool operator==(const ColumnMapping &) const = default;
};

// "[0] Item" for a column, "Not Mapped" for none.
QString mappingColumnLabel(std::optional<qint64> index, const QStringList &headers);

// A template fetched for `fetchedFor` applies only while the supplier field (trimmed)
// still reads that name, so one supplier's mapping is never saved under another's.
bool templateStillApplies(const QString &fieldText, const QString &fetchedFor);

} // namespace tessaro
