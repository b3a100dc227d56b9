/*
 * Records which spreadsheet column each invoice value is read from, and converts that record to
 * and from JSON. keys() lists the JSON names in the same order as the columns array, so initial()
 * and toJson() use one position for both. initial() builds the mapping from a supplier template or
 * a server proposal. toJson() writes it back together with the header row.
 */
#include "features/purchase/purchase_column_mapping.h"

#include "base/json_read.h"

namespace tessaro {

const std::array<QString, ColumnMapping::keyCount> &ColumnMapping::keys()
{
    // The function-local static is built on the first call only. Its order must match the columns
    // array, because both are indexed by the same key number.
    static const std::array<QString, keyCount> names{
        QStringLiteral("medCol"),    QStringLiteral("qtyCol"), QStringLiteral("rateCol"),
        QStringLiteral("mrpCol"),    QStringLiteral("gstCol"), QStringLiteral("batchCol"),
        QStringLiteral("expiryCol"),
    };
    return names;
}

ColumnMapping ColumnMapping::initial(const QJsonObject &proposal,
                                     const std::optional<QJsonObject> &supplierTemplate,
                                     qsizetype headerCount)
{
    // A template replaces the proposal entirely. Keys are not merged, so a key the template lacks
    // stays unmapped even when the proposal has it.
    const QJsonObject &source = supplierTemplate ? *supplierTemplate : proposal;
    ColumnMapping mapping;
    for (int key = 0; key < keyCount; ++key) {
        const std::optional<qint64> index = json::optionalWholeNumber(source, keys()[key]);
        // With 5 headers, an index of -1 or 5 is dropped and that key stays nullopt; only 0 to 4
        // are kept.
        if (index && *index >= 0 && *index < headerCount)
            mapping.columns[key] = index;
    }
    return mapping;
}

QJsonObject ColumnMapping::toJson(qint64 headerRowIndex) const
{
    QJsonObject json;
    for (int key = 0; key < keyCount; ++key)
        json.insert(keys()[key],
                    columns[key] ? QJsonValue(*columns[key]) : QJsonValue(QJsonValue::Null));
    json.insert(QStringLiteral("headerRowIndex"), headerRowIndex);
    return json;
}

QString mappingColumnLabel(std::optional<qint64> index, const QStringList &headers)
{
    // The range check comes before headers.at(), so index 7 with 5 headers prints "Not Mapped"
    // rather than reading past the list.
    if (!index || *index < 0 || *index >= headers.size())
        return QStringLiteral("Not Mapped");
    // One argument call: a header read from the file may itself hold "%1".
    return QStringLiteral("[%1] %2").arg(QString::number(*index), headers.at(*index));
}

bool templateStillApplies(const QString &fieldText, const QString &fetchedFor)
{
    // A blank fetchedFor never matches, not even a blank field. Both sides are trimmed, so a name
    // typed with extra spaces still matches.
    return !fetchedFor.trimmed().isEmpty() && fieldText.trimmed() == fetchedFor.trimmed();
}

} // namespace tessaro
