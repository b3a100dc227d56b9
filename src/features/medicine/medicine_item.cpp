/*
 * Converts a stocked medicine row between the server's JSON replies, the local SQLite cache and
 * the figures the screens use. fromApi reads each field under a camelCase or snake_case key and
 * fills defaults. fromDb and fromDbValues turn each cached column into a QJsonValue through
 * columnValue, so the same lenient readers judge cache and reply alike. toDbValues and toDbMap
 * write in dbColumns order, which is readColumns with cache_key in front and updated_at at the
 * end. dbColumns, readColumns, the Column enum and toDbValues must therefore list their fields in
 * the same order.
 */
#include "features/medicine/medicine_item.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro {

namespace {

// A key the object lacks reads as undefined from QJsonObject::value, so a missing key and an
// explicit null are treated alike.
bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

// Where a row may carry a field under two names, the camelCase one wins whenever it
// holds anything but null, even a value that does not read; the other is not consulted.
QString chosenKey(const QJsonObject &json, const QString &camelKey, const QString &snakeKey)
{
    // So {"batchId": null, "batch_id": 7} reads the value under batch_id, while {"batchId": "x",
    // "batch_id": 7} reads "x" and never sees the 7.
    return isAbsent(json.value(camelKey)) ? snakeKey : camelKey;
}

QJsonValue chosenValue(const QJsonObject &json, const QString &camelKey, const QString &snakeKey)
{
    return json.value(chosenKey(json, camelKey, snakeKey));
}

// How a date that is not text is kept: a number, list or map as its JSON text.
std::optional<QString> textFormOf(const QJsonValue &value)
{
    // Compact JSON, so a list [1, 2] becomes "[1,2]"; isTextFormOfValue compares text against
    // exactly this spelling.
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return json::scalarText(value);
}

// Whether `text` is exactly the text form of a number, list or map.
bool isTextFormOfValue(const QString &text)
{
    QJsonParseError error{};
    // Wrapping the text in brackets lets a bare number parse, since fromJson accepts only a list
    // or map at the top level; "1,2" parses to two elements and is refused by the size check.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return false;
    const QJsonValue value = document.array().at(0);
    // A quoted string is refused: only a number, list or map counts as a kept text form.
    if (value.isString())
        return false;
    // Only text that textFormOf itself would write passes, so a spaced "[1, 2]", whose compact
    // form is "[1,2]", fails and is cut to ten characters by the caller.
    return textFormOf(value) == text;
}

std::optional<QString> text(const QJsonObject &json, const QString &camelKey, const QString &snakeKey)
{
    return json::optionalString(json, chosenKey(json, camelKey, snakeKey));
}

// A stored column value as the readers take it. SQLite hands back integers, reals, text
// and NULL; integers stay exact (ids beyond 2^53 included).
QJsonValue columnValue(const QVariant &value)
{
    // An invalid QVariant, which a missing map column gives, and SQL NULL both become JSON null,
    // which every reader takes as absent.
    if (!value.isValid() || value.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool();
    default:
        // A BLOB or anything else is neither text nor a number: text columns refuse it
        // and number columns take their default.
        return QJsonObject();
    }
}

// The SQL driver stores a null QString as NULL: an empty text must stay an empty text
// (a nameless row would otherwise break the NOT NULL name column and the whole page).
QVariant storedText(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

QVariant stored(const std::optional<QString> &value)
{
    // An absent text becomes an invalid QVariant, so its column is written as NULL, while a
    // present empty text stays empty through storedText.
    return value ? storedText(*value) : QVariant();
}

// A figure goes to its number column as the decimal it is: the column's REAL affinity
// keeps it a number, so an older client reads it as it always did, and it reads back
// here as that decimal. A quotient no decimal writes keeps twelve decimals.
QVariant stored(const ExactAmount &value)
{
    return value.decimalText(12);
}

QVariant stored(qint64 value)
{
    return value;
}

// Picks the ExactAmount or qint64 overload for the present value; an absent one is written as
// NULL, as for text.
template <typename T> QVariant stored(const std::optional<T> &value)
{
    return value ? stored(*value) : QVariant();
}

} // namespace

// A number that is not finite or exceeds 9.0e18 (inside qint64's range) gives none; a fraction is
// cut toward zero, so 3.7 gives 3 and -3.7 gives -3. Text is trimmed and read as a whole decimal,
// so " 42 " gives 42 and "4.5" gives none; a bool, list or map gives none.
std::optional<qint64> MedicineItem::readIntOrNull(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::abs(number) > 9.0e18)
            return std::nullopt;
        // toInteger returns the exact 64-bit value a QJsonValue built from an integer holds, where
        // going through the double would round an id past 2^53.
        if (std::trunc(number) == number)
            return value.toInteger();
        return qint64(std::trunc(number));
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return std::nullopt;
}

qint64 MedicineItem::readInt(const QJsonValue &value)
{
    return readIntOrNull(value).value_or(0);
}

std::optional<ExactAmount> MedicineItem::readExactOrNull(const QJsonValue &value)
{
    return json::lenientExact(value);
}

ExactAmount MedicineItem::readExact(const QJsonValue &value)
{
    return json::lenientExact(value, ExactAmount());
}

// Text is cut to its first ten characters, so "2026-12-13T08:30:00Z" keeps only "2026-12-13"; a
// number, list or map is kept whole in its text form.
std::optional<QString> MedicineItem::readDateString(const QJsonValue &value)
{
    if (isAbsent(value))
        return std::nullopt;
    if (value.isString()) {
        const QString text = value.toString();
        // The cache keeps a number, list or map in its text form, whole; read back, that
        // text must stay whole too, or 1735689600000 would come back as 1735689600.
        if (text.size() > 10 && isTextFormOfValue(text))
            return text;
        // Text of ten characters or fewer is returned unchanged, whatever it holds.
        return text.left(10);
    }
    return textFormOf(value);
}

// Every field is filled even when the reply lacks it: texts and figures become absent, and the
// defaults here match those of fromDbValues, so one row reads alike from either source.
MedicineItem MedicineItem::fromApi(const QJsonObject &json, qint64 fallbackTenantId)
{
    const auto value = [&](const char *camelKey, const char *snakeKey) {
        return chosenValue(json, QLatin1String(camelKey), QLatin1String(snakeKey));
    };
    const auto textOf = [&](const char *camelKey, const char *snakeKey) {
        return text(json, QLatin1String(camelKey), QLatin1String(snakeKey));
    };

    MedicineItem item;
    // A reply without a readable id gets id 0, which then appears in cacheKey as such.
    item.id = serverId(json.value(QLatin1String("id"))).value_or(0);
    item.batchId = serverId(value("batchId", "batch_id"));
    // The one field whose snake_case twin is consulted whenever the camelCase key does
    // not read as an id.
    item.tenantId =
        serverId(json.value(QLatin1String("tenantId")))
            .value_or(serverId(json.value(QLatin1String("tenant_id"))).value_or(fallbackTenantId));
    // The name defaults to an empty text rather than failing, unlike fromDbValues, which throws
    // for a missing name.
    item.medicineName = textOf("medicineName", "medicine_name").value_or(QString());
    item.genericName = textOf("genericName", "generic_name");
    item.companyName = textOf("companyName", "company_name");
    // category, barcode, mrp and status are looked up under one key only, with no snake_case twin.
    item.category = json::optionalString(json, QStringLiteral("category"));
    item.barcode = json::optionalString(json, QStringLiteral("barcode"));
    item.batchNumber = textOf("batchNumber", "batch_number");
    item.gstPercent = readExactOrNull(value("gstPercent", "gst_percent"));
    item.rackLocation = textOf("rackLocation", "rack_location");

    // A row that gives only the available quantity has it as its stock too.
    QJsonValue stock;
    // The keys are tried in this order and the first that is neither missing nor null wins, even
    // if it does not read as a number; with all four absent, readExact gets undefined and the
    // stock takes its default.
    for (const char *key : {"stockQty", "stock_qty", "availableQty", "available_qty"}) {
        stock = json.value(QLatin1String(key));
        if (!isAbsent(stock))
            break;
    }
    item.stockQty = readExact(stock);

    item.expiryDate = readDateString(value("expiryDate", "expiry_date"));
    item.mrp = readExactOrNull(json.value(QLatin1String("mrp")));
    item.purchasePrice = readExactOrNull(value("purchasePrice", "purchase_price"));
    item.salePrice = readExactOrNull(value("salePrice", "sale_price"));
    item.availableQty = readExactOrNull(value("availableQty", "available_qty"));
    item.unitsPerPack = readIntOrNull(value("unitsPerPack", "units_per_pack")).value_or(10);
    item.drugSchedule = textOf("drugSchedule", "drug_schedule").value_or(QStringLiteral("OTC"));
    item.activeBatches = readIntOrNull(value("activeBatches", "active_batches")).value_or(0);
    item.nearestExpiry = readDateString(value("nearestExpiry", "nearest_expiry"));
    item.minMrp = readExactOrNull(value("minMrp", "min_mrp"));
    item.maxMrp = readExactOrNull(value("maxMrp", "max_mrp"));
    item.minPurchasePrice = readExactOrNull(value("minPurchasePrice", "min_purchase_price"));
    item.maxPurchasePrice = readExactOrNull(value("maxPurchasePrice", "max_purchase_price"));
    item.minSalePrice = readExactOrNull(value("minSalePrice", "min_sale_price"));
    item.maxSalePrice = readExactOrNull(value("maxSalePrice", "max_sale_price"));
    item.status = json::optionalString(json, QStringLiteral("status")).value_or(QStringLiteral("ACTIVE"));
    item.reorderLevel = readIntOrNull(value("reorderLevel", "reorder_level")).value_or(10);
    item.lastPurchaseDate = readDateString(value("lastPurchaseDate", "last_purchase_date"));
    item.lastSaleDate = readDateString(value("lastSaleDate", "last_sale_date"));
    item.hsnCode = textOf("hsnCode", "hsn_code").value_or(QStringLiteral("300490"));
    return item;
}

// Values are gathered in readColumns order, so cache_key and updated_at in the row are never read.
MedicineItem MedicineItem::fromDb(const QVariantMap &row)
{
    // A column the row lacks reads as absent, as NULL does.
    QVariantList values;
    for (const QString &column : readColumns())
        values << row.value(column);
    return fromDbValues(values);
}

MedicineItem MedicineItem::fromDbValues(const QVariantList &values)
{
    // Indexes into readColumns().
    enum Column {
        Id,
        BatchId,
        TenantId,
        MedicineName,
        GenericName,
        CompanyName,
        Category,
        Barcode,
        BatchNumber,
        GstPercent,
        RackLocation,
        StockQty,
        ExpiryDate,
        Mrp,
        PurchasePrice,
        SalePrice,
        AvailableQty,
        UnitsPerPack,
        DrugSchedule,
        ActiveBatches,
        NearestExpiry,
        MinMrp,
        MaxMrp,
        MinPurchasePrice,
        MaxPurchasePrice,
        MinSalePrice,
        MaxSalePrice,
        Status,
        ReorderLevel,
        LastPurchaseDate,
        LastSaleDate,
        HsnCode,
        ColumnCount,
    };
    // Ties the enum to readColumns: dbColumns names 34 columns and readColumns drops the first and
    // last, leaving 32.
    static_assert(ColumnCount == 32);
    const auto column = [&](Column index) {
        // A list shorter than the columns reads its missing tail as absent instead of indexing
        // past its end.
        return index < values.size() ? columnValue(values.at(index)) : QJsonValue(QJsonValue::Undefined);
    };
    const auto textOf = [&](Column index) -> std::optional<QString> {
        // Text, by far the most common, is taken as it is; anything else is judged as
        // a reply's field would be, which refuses a number, list or object.
        if (index < values.size() && values.at(index).metaType().id() == QMetaType::QString
            && !values.at(index).isNull())
            return values.at(index).toString();
        // Anything but text is put in a one-field object under its column name so
        // json::optionalString applies the same rule to it as to a reply field.
        const QString key = readColumns().at(index);
        return json::optionalString(QJsonObject{{key, column(index)}}, key);
    };

    MedicineItem item;
    item.id = readInt(column(Id));
    item.batchId = readIntOrNull(column(BatchId));
    item.tenantId = readInt(column(TenantId));
    const std::optional<QString> name = textOf(MedicineName);
    // A cached row must name its medicine: a NULL, missing or non-text name throws a TypeError
    // rather than giving a nameless item.
    if (!name)
        throw TypeError(QStringLiteral("\"medicine_name\" should be text but is missing"));
    item.medicineName = *name;
    item.genericName = textOf(GenericName);
    item.companyName = textOf(CompanyName);
    item.category = textOf(Category);
    item.barcode = textOf(Barcode);
    item.batchNumber = textOf(BatchNumber);
    item.gstPercent = readExactOrNull(column(GstPercent));
    item.rackLocation = textOf(RackLocation);
    item.stockQty = readExact(column(StockQty));
    // Expiry and nearest expiry are taken as stored, while the last purchase and sale dates below
    // pass through readDateString, which cuts long text to ten characters unless it is a kept text
    // form.
    item.expiryDate = textOf(ExpiryDate);
    item.mrp = readExactOrNull(column(Mrp));
    item.purchasePrice = readExactOrNull(column(PurchasePrice));
    item.salePrice = readExactOrNull(column(SalePrice));
    item.availableQty = readExactOrNull(column(AvailableQty));
    item.unitsPerPack = readIntOrNull(column(UnitsPerPack)).value_or(10);
    item.drugSchedule = textOf(DrugSchedule).value_or(QStringLiteral("OTC"));
    item.activeBatches = readIntOrNull(column(ActiveBatches)).value_or(0);
    item.nearestExpiry = textOf(NearestExpiry);
    item.minMrp = readExactOrNull(column(MinMrp));
    item.maxMrp = readExactOrNull(column(MaxMrp));
    item.minPurchasePrice = readExactOrNull(column(MinPurchasePrice));
    item.maxPurchasePrice = readExactOrNull(column(MaxPurchasePrice));
    item.minSalePrice = readExactOrNull(column(MinSalePrice));
    item.maxSalePrice = readExactOrNull(column(MaxSalePrice));
    item.status = textOf(Status).value_or(QStringLiteral("ACTIVE"));
    item.reorderLevel = readIntOrNull(column(ReorderLevel)).value_or(10);
    item.lastPurchaseDate = readDateString(column(LastPurchaseDate));
    item.lastSaleDate = readDateString(column(LastSaleDate));
    item.hsnCode = textOf(HsnCode).value_or(QStringLiteral("300490"));
    return item;
}

const QStringList &MedicineItem::dbColumns()
{
    static const QStringList columns{
        QStringLiteral("cache_key"),
        QStringLiteral("id"),
        QStringLiteral("batch_id"),
        QStringLiteral("tenant_id"),
        QStringLiteral("medicine_name"),
        QStringLiteral("generic_name"),
        QStringLiteral("company_name"),
        QStringLiteral("category"),
        QStringLiteral("barcode"),
        QStringLiteral("batch_number"),
        QStringLiteral("gst_percent"),
        QStringLiteral("rack_location"),
        QStringLiteral("stock_qty"),
        QStringLiteral("expiry_date"),
        QStringLiteral("mrp"),
        QStringLiteral("purchase_price"),
        QStringLiteral("sale_price"),
        QStringLiteral("available_qty"),
        QStringLiteral("units_per_pack"),
        QStringLiteral("drug_schedule"),
        QStringLiteral("active_batches"),
        QStringLiteral("nearest_expiry"),
        QStringLiteral("min_mrp"),
        QStringLiteral("max_mrp"),
        QStringLiteral("min_purchase_price"),
        QStringLiteral("max_purchase_price"),
        QStringLiteral("min_sale_price"),
        QStringLiteral("max_sale_price"),
        QStringLiteral("status"),
        QStringLiteral("reorder_level"),
        QStringLiteral("last_purchase_date"),
        QStringLiteral("last_sale_date"),
        QStringLiteral("hsn_code"),
        QStringLiteral("updated_at"),
    };
    return columns;
}

const QStringList &MedicineItem::readColumns()
{
    static const QStringList columns = dbColumns().mid(1, dbColumns().size() - 2);
    return columns;
}

// cacheKey goes first and updatedAt last, matching the two extra columns dbColumns has around
// readColumns; the required texts go through storedText so an empty one is never written as NULL.
QVariantList MedicineItem::toDbValues(const QString &updatedAt) const
{
    // In the order of dbColumns().
    return {
        storedText(cacheKey()),
        id,
        stored(batchId),
        tenantId,
        storedText(medicineName),
        stored(genericName),
        stored(companyName),
        stored(category),
        stored(barcode),
        stored(batchNumber),
        stored(gstPercent),
        stored(rackLocation),
        stored(stockQty),
        stored(expiryDate),
        stored(mrp),
        stored(purchasePrice),
        stored(salePrice),
        stored(availableQty),
        unitsPerPack,
        storedText(drugSchedule),
        activeBatches,
        stored(nearestExpiry),
        stored(minMrp),
        stored(maxMrp),
        stored(minPurchasePrice),
        stored(maxPurchasePrice),
        stored(minSalePrice),
        stored(maxSalePrice),
        storedText(status),
        reorderLevel,
        stored(lastPurchaseDate),
        stored(lastSaleDate),
        storedText(hsnCode),
        updatedAt,
    };
}

QVariantMap MedicineItem::toDbMap() const
{
    // Values and columns both number 34 in the same order, so pairing them by index fills each
    // column with its own value.
    const QVariantList values = toDbValues(utcTimestamp(QDateTime::currentDateTimeUtc()));
    const QStringList &columns = dbColumns();
    QVariantMap map;
    for (qsizetype i = 0; i < columns.size(); ++i)
        map.insert(columns.at(i), values.at(i));
    return map;
}

// An optional field changes only when the change holds a value, so a Changes cannot clear a
// generic name, barcode or rack to absent; prices, stock and ids are always copied unchanged.
MedicineItem MedicineItem::copyWith(const Changes &changes) const
{
    MedicineItem copy = *this;
    copy.medicineName = changes.medicineName.value_or(medicineName);
    if (changes.genericName)
        copy.genericName = changes.genericName;
    if (changes.companyName)
        copy.companyName = changes.companyName;
    if (changes.category)
        copy.category = changes.category;
    if (changes.barcode)
        copy.barcode = changes.barcode;
    if (changes.rackLocation)
        copy.rackLocation = changes.rackLocation;
    copy.drugSchedule = changes.drugSchedule.value_or(drugSchedule);
    copy.reorderLevel = changes.reorderLevel.value_or(reorderLevel);
    copy.hsnCode = changes.hsnCode.value_or(hsnCode);
    return copy;
}

// With tenant 3 and id 42, a batch id of 7 gives "3_42_7"; with no batch id but batch number
// "B12", "3_42_B12"; with neither, "3_42_default".
QString MedicineItem::cacheKey() const
{
    QString batch = QStringLiteral("default");
    if (batchId)
        batch = QString::number(*batchId);
    else if (batchNumber)
        batch = *batchNumber;
    return QStringLiteral("%1_%2_%3").arg(tenantId).arg(id).arg(batch);
}

// A sale price that is zero or negative falls through to the MRP, so a sale price of 0 with an MRP
// of 50 gives 50; with neither positive, a default ExactAmount is returned.
ExactAmount MedicineItem::packPrice() const
{
    if (salePrice && salePrice->sign() > 0)
        return *salePrice;
    if (mrp && mrp->sign() > 0)
        return *mrp;
    return {};
}

ExactAmount MedicineItem::tabletPrice() const
{
    return packPrice() / ExactAmount(packSize());
}

bool MedicineItem::isLowStock() const
{
    // The available quantity is preferred over the stock when present, and the test is inclusive:
    // 10 available against a reorder level of 10 counts as low.
    return availableQty.value_or(stockQty) <= ExactAmount(reorderLevel);
}

// Absent, empty or unparseable expiry text never counts as expired, and the comparison is strict,
// so an expiry exactly at `now` is not yet expired.
bool MedicineItem::isExpired(const QDateTime &now) const
{
    if (!expiryDate || expiryDate->isEmpty())
        return false;
    const std::optional<QDateTime> expiry = parseIsoDateTime(*expiryDate);
    return expiry && *expiry < now;
}

} // namespace tessaro
