/*
 * Pure functions behind the stock side pane and the medicine edit dialog. They turn server records
 * and typed text into display values and request bodies, and keep no state between calls. Rack
 * locations are read two ways: matchSlot finds a typed location among the racks shown, while
 * rackRequest, rackDecision and racksWithSlot work out whether saving a location needs a rack
 * created or grown, first against the cached layout and again against a fresh one. Bodies built by
 * medicineEditBody are applied back by withEditApplied, which reads the same keys, and reorderLine
 * fills the purchase line that reorderMedicine starts Purchase Entry with.
 */
#include "features/medicine_stock/stock_pane_rules.h"

#include <cmath>

#include <QJsonValue>
#include <QRegularExpression>

#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/rupee_format.h"
#include "base/server_id.h"
#include "base/typed_number.h"
#include "core/network/reply_envelope.h"
#include "features/medicine/medicine_expiry.h"
#include "features/settings/warehouse_rules.h"

namespace tessaro::stock {

namespace {

const QColor darkText(0x0F, 0x17, 0x2A);
const QColor greyText(0x94, 0xA3, 0xB8);
// Batch row colours: expiredRed, soonAmber and plainSlate for the expiry text; stockGreen, lowRed
// and emptyRed for the stock count.
const QColor expiredRed(0xB9, 0x1C, 0x1C);
const QColor soonAmber(0xB4, 0x53, 0x09);
const QColor plainSlate(0x47, 0x55, 0x69);
const QColor stockGreen(0x04, 0x78, 0x57);
const QColor lowRed(0xB9, 0x1C, 0x1C);
const QColor emptyRed(0xEF, 0x44, 0x44);

// Shown for a batch whose number gives no text.
const QString dash = QStringLiteral("—");

// Inclusive upper bound of parseReorderLevel.
constexpr qint64 maxReorderLevel = 100'000;

// Only a JSON string counts: null, a number or a missing key give none. This is how
// withEditApplied clears a field the edit sent as null.
std::optional<QString> textOrNull(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// " Cipla " gives "Cipla"; blank or whitespace-only text gives JSON null, so the body holds null
// rather than an empty string.
QJsonValue trimmedOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

} // namespace

QList<WarehouseRack> paneRacks(const std::optional<WarehouseLayout> &layout)
{
    return layout ? layout->racks : WarehouseLayout::defaultLayout().racks;
}

QString slotCode(const QString &rackName, int shelf)
{
    return rackName + QString::number(shelf);
}

// Racks are tried in list order and the first slot equal to the location wins. With rack A of 12
// shelves listed before rack A1, "A12" matches A shelf 12, not A1 shelf 2. " b-3 " against A (4
// shelves) and B (5) gives rack index 1, shelf 3. A rack with no shelves matches nothing.
std::optional<SlotMatch> matchSlot(const QList<WarehouseRack> &racks, const std::optional<QString> &location)
{
    if (!location)
        return std::nullopt;
    const QString wanted = location->trimmed().toUpper();
    if (wanted.isEmpty())
        return std::nullopt;
    for (int rack = 0; rack < racks.size(); ++rack) {
        const QString name = racks[rack].name.toUpper();
        // Only a location that starts with the rack's name can be one of its slots.
        if (!wanted.startsWith(name))
            continue;
        for (int shelf = 1; shelf <= racks[rack].shelves; ++shelf) {
            const QString number = QString::number(shelf);
            if (wanted == name + number || wanted == name + QLatin1Char('-') + number)
                return SlotMatch{rack, shelf};
        }
    }
    return std::nullopt;
}

int shownRackIndex(std::optional<int> pickedIndex, int rackCount, const std::optional<SlotMatch> &match)
{
    // A picked index outside the racks, such as one left over after the layout shrank, is ignored.
    if (pickedIndex && *pickedIndex >= 0 && *pickedIndex < rackCount)
        return *pickedIndex;
    if (match)
        return match->rackIndex;
    return 0;
}

QString warehouseChip(const std::optional<QString> &category)
{
    // Only an absent category gives "GENERAL"; an empty one gives "WH-" alone.
    return QStringLiteral("WH-") + (category ? category->toUpper() : QStringLiteral("GENERAL"));
}

QString locationInfo(const std::optional<QString> &rackLocation, bool editMode)
{
    // Edit mode's hint wins over the mapped location.
    if (editMode)
        return QStringLiteral("Tap any shelf slot button to map the product location.");
    if (rackLocation && !rackLocation->isEmpty())
        return QStringLiteral("Product mapped to active shelf slot: ") + *rackLocation;
    return QStringLiteral("Product shelf unassigned. Click Edit to map location.");
}

QList<QJsonObject> successfulBatches(const QJsonValue &reply)
{
    // A reply without a true "success" flag, or whose "data" is no array, gives an empty list.
    const QJsonObject body = envelope::body(reply);
    QList<QJsonObject> batches;
    if (body.value(QStringLiteral("success")).toBool(false)) {
        for (const QJsonValue &value : body.value(QStringLiteral("data")).toArray()) {
            if (value.isObject())
                batches.append(value.toObject());
        }
    }
    return batches;
}

BatchRow batchRow(const QJsonObject &batch)
{
    BatchRow row;
    // Only a number: text is no batch id here.
    if (const QJsonValue id = batch.value(QStringLiteral("id")); id.isDouble())
        row.id = serverId(id);
    const std::optional<QString> number = json::scalarText(batch.value(QStringLiteral("batchNumber")));
    // When scalarText gives no text, the dash stands in the cell.
    row.batchNumber = number ? *number : dash;
    row.expiry = formatExpiry(textOrNull(batch, QStringLiteral("expiryDate")));
    // A missing or unreadable amount falls back to a default-constructed ExactAmount.
    row.mrp = amountText(json::lenientExact(batch.value(QStringLiteral("mrp")), ExactAmount()));
    const ExactAmount stock = json::lenientExact(batch.value(QStringLiteral("availableQty")), ExactAmount());
    // Stock is shown with no decimals; inStock and the stock colour compare the exact amount, not
    // the text.
    row.stock = stock.fixedText(0);
    row.inStock = stock > 0;
    const bool expired = batch.value(QStringLiteral("isExpired")).toBool(false);
    const bool soon = batch.value(QStringLiteral("isExpiringSoon")).toBool(false);
    row.expiryColor = expired ? expiredRed : soon ? soonAmber : plainSlate;
    // Stock 25 is green, 4 is lowRed, and 0 or below is emptyRed. For expiry, red wins over amber
    // when both flags are set.
    row.stockColor = stock > 10 ? stockGreen : stock > 0 ? lowRed : emptyRed;
    // An expired batch offers Delete even with stock left. Return needs a batch that is neither
    // expired nor empty. Without an id, neither is offered.
    if (row.id) {
        if (expired)
            row.action = BatchAction::Delete;
        else if (row.inStock)
            row.action = BatchAction::Return;
    }
    return row;
}

std::optional<qint64> parseReorderLevel(const QString &text)
{
    // -1 and 100,001 give none; 0 and 100,000 are kept.
    const std::optional<qint64> level = readTypedWhole(text);
    if (!level || *level < 0 || *level > maxReorderLevel)
        return std::nullopt;
    return level;
}

QJsonObject medicineEditBody(const MedicineItem &medicine, const MedicineEditInput &input)
{
    // A blank name keeps the medicine's current name, so the body never clears it. A blank HSN
    // code is replaced by a fixed default.
    const QString name = input.name.trimmed();
    const QString hsn = input.hsnCode.trimmed();
    QJsonObject body;
    body.insert(QStringLiteral("medicineName"), name.isEmpty() ? medicine.medicineName : name);
    body.insert(QStringLiteral("genericName"), trimmedOrNull(input.genericName));
    body.insert(QStringLiteral("companyName"), trimmedOrNull(input.companyName));
    // The category comes from a list, so it is sent untrimmed; absent or empty becomes null.
    body.insert(QStringLiteral("category"), input.category && !input.category->isEmpty()
                                                ? QJsonValue(*input.category)
                                                : QJsonValue(QJsonValue::Null));
    body.insert(QStringLiteral("barcode"), trimmedOrNull(input.barcode));
    body.insert(QStringLiteral("rackLocation"), trimmedOrNull(input.rackLocation));
    // The schedule is sent as chosen, and scheduleChoices limits that to the four known values or
    // the stored one.
    body.insert(QStringLiteral("drugSchedule"), input.drugSchedule);
    body.insert(QStringLiteral("reorderLevel"), QJsonValue(input.reorderLevel));
    body.insert(QStringLiteral("hsnCode"), hsn.isEmpty() ? QStringLiteral("300490") : hsn);
    return body;
}

MedicineItem withEditApplied(MedicineItem medicine, const QJsonObject &body)
{
    // Name, schedule and HSN code keep their current value when the body has no string for them.
    // The five nullable texts take exactly what was sent, with null clearing them.
    medicine.medicineName = body.value(QStringLiteral("medicineName")).toString(medicine.medicineName);
    medicine.genericName = textOrNull(body, QStringLiteral("genericName"));
    medicine.companyName = textOrNull(body, QStringLiteral("companyName"));
    medicine.category = textOrNull(body, QStringLiteral("category"));
    medicine.barcode = textOrNull(body, QStringLiteral("barcode"));
    medicine.rackLocation = textOrNull(body, QStringLiteral("rackLocation"));
    medicine.drugSchedule = body.value(QStringLiteral("drugSchedule")).toString(medicine.drugSchedule);
    // A reorder level that lenientInt cannot read keeps the current one.
    medicine.reorderLevel =
        json::lenientInt(body.value(QStringLiteral("reorderLevel")), medicine.reorderLevel);
    medicine.hsnCode = body.value(QStringLiteral("hsnCode")).toString(medicine.hsnCode);
    return medicine;
}

QStringList editCategoryChoices(const QStringList &storeCategories, const std::optional<QString> &current)
{
    // An empty store list with current "Powders" gives the seven defaults, then "Powders". The
    // check is case-sensitive: "tablets" is appended beside "Tablets".
    QStringList choices = storeCategories;
    if (choices.isEmpty())
        choices = {QStringLiteral("Tablets"),    QStringLiteral("Capsules"), QStringLiteral("Syrups"),
                   QStringLiteral("Injections"), QStringLiteral("Inhalers"), QStringLiteral("Drops"),
                   QStringLiteral("Ointments")};
    if (current && !current->isEmpty() && !choices.contains(*current))
        choices.append(*current);
    return choices;
}

QList<std::pair<QString, QString>> scheduleChoices(const QString &current)
{
    QList<std::pair<QString, QString>> choices{
        {QStringLiteral("OTC"), QStringLiteral("OTC (Over the Counter)")},
        {QStringLiteral("H"), QStringLiteral("Schedule H (Prescription)")},
        {QStringLiteral("H1"), QStringLiteral("Schedule H1 (Controlled)")},
        {QStringLiteral("X"), QStringLiteral("Schedule X (Narcotic)")},
    };
    // Any other stored value, such as "G" or even empty text, is offered fifth as (value, value).
    const bool known = std::any_of(choices.cbegin(), choices.cend(),
                                   [&](const auto &choice) { return choice.first == current; });
    if (!known)
        choices.append({current, current});
    return choices;
}

std::optional<RackRequest> rackRequest(const QString &location)
{
    // The whole trimmed text must be letters, an optional dash, then digits. "b-07" gives rack
    // "b", shelf 7; "B 3", "3B" and "B-" give none.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]+)-?([0-9]+)$"));
    const QRegularExpressionMatch match = form.match(location.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // toInt fails on digits too long for an int, so such text gives none as well.
    const int shelf = match.captured(2).toInt(&ok);
    // A shelf beyond what a rack may hold is no slot to create: such a location is
    // saved as typed, like any other free text.
    if (!ok || shelf < 1 || shelf > maxShelvesPerRack)
        return std::nullopt;
    return RackRequest{match.captured(1), shelf};
}

RackDecision rackDecision(const QList<WarehouseRack> &racks, const RackRequest &request)
{
    // The first rack whose name matches case-insensitively decides. With A of 4 shelves, "A6" is
    // Expand, "a3" is None and "Z2" is Create.
    const QString wanted = request.rack.toUpper();
    for (const WarehouseRack &rack : racks) {
        if (rack.name.toUpper() == wanted)
            return rack.shelves < request.shelf ? RackDecision::Expand : RackDecision::None;
    }
    return RackDecision::Create;
}

std::optional<QList<WarehouseRack>> racksWithSlot(const QList<WarehouseRack> &racks,
                                                  const RackRequest &request)
{
    // Uses the same case-insensitive match as rackDecision, but on racks fetched again, so the
    // answer may differ from the question's: a rack grown meanwhile to the shelf gives none. An
    // expanded rack keeps its name; a created one takes the name as typed, so "b" stays
    // lower-case.
    QList<WarehouseRack> result = racks;
    const QString wanted = request.rack.toUpper();
    for (WarehouseRack &rack : result) {
        if (rack.name.toUpper() != wanted)
            continue;
        if (rack.shelves >= request.shelf)
            return std::nullopt;
        rack.shelves = request.shelf;
        return result;
    }
    result.append(WarehouseRack(request.rack, request.shelf));
    return result;
}

QString createRackQuestion(const RackRequest &request)
{
    const QString quoted = QLatin1Char('"') + request.rack + QLatin1Char('"');
    // Both %1 take the quoted name: rack "b" with shelf 6 asks to create Rack "b" with 6 shelves.
    return QStringLiteral(
               "Rack %1 does not exist in settings. Would you like to automatically create Rack %1 "
               "with %2 shelves?")
        .arg(quoted, QString::number(request.shelf));
}

QString expandRackQuestion(const WarehouseRack &rack, int shelves)
{
    return QStringLiteral("Rack \"%1\" currently only has %2 shelves. Would you like to expand it to %3 "
                          "shelves to support this location?")
        .arg(rack.name, QString::number(rack.shelves), QString::number(shelves));
}

PurchaseLine reorderLine(const MedicineItem &medicine)
{
    PurchaseLine line;
    // Absent texts go in as empty text.
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    line.edit(PurchaseLineField::medicineName, medicine.medicineName);
    line.edit(PurchaseLineField::genericName, text(medicine.genericName));
    line.edit(PurchaseLineField::companyName, text(medicine.companyName));
    line.edit(PurchaseLineField::category, text(medicine.category));
    line.edit(PurchaseLineField::barcode, text(medicine.barcode));
    line.edit(PurchaseLineField::rackLocation, text(medicine.rackLocation));
    line.edit(PurchaseLineField::drugSchedule, medicine.drugSchedule);
    // GST is rounded to a whole percent, or "0" when absent. Quantity, batch and prices are left
    // for the user, as reorderNotice asks.
    line.edit(PurchaseLineField::gstPercent, medicine.gstPercent
                                                 ? QString::number(medicine.gstPercent->roundedWhole())
                                                 : QStringLiteral("0"));
    line.edit(PurchaseLineField::tabsPerStrip, QString::number(medicine.unitsPerPack));
    return line;
}

QString reorderNotice(const MedicineItem &medicine)
{
    return QStringLiteral("Purchase Entry initiated for \"") + medicine.medicineName
           + QStringLiteral("\". Please enter quantity, batch, and prices.");
}

} // namespace tessaro::stock
