#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "features/medicine/medicine_item.h"
#include "features/purchase/purchase_line.h"
#include "features/settings/warehouse_layout.h"

// The rules of the stock page's side pane and of the medicine edit dialog: where a
// medicine lies on the racks, how a batch row reads, what an edit sends and when the
// rack layout must grow. Plain functions, tested without a screen.
namespace tessaro::stock {

// The racks the pane shows: the store's, or while none is loaded the default A, B, C.
QList<WarehouseRack> paneRacks(const std::optional<WarehouseLayout> &layout);

// "A" and 3 give "A3".
QString slotCode(const QString &rackName, int shelf);

struct SlotMatch
{
    int rackIndex = 0;
    // Counted from 1.
    int shelf = 1;

    bool operator==(const SlotMatch &) const = default;
};
// The first rack and shelf whose code ("A3" or "A-3", case and blanks around the
// location ignored) equals the location; none for an absent or empty location.
std::optional<SlotMatch> matchSlot(const QList<WarehouseRack> &racks, const std::optional<QString> &location);
// The rack chip the user picked while it exists, else the matched rack, else the first.
int shownRackIndex(std::optional<int> pickedIndex, int rackCount, const std::optional<SlotMatch> &match);

// The header chip: "WH-" and the category upper-cased, "WH-GENERAL" without one.
QString warehouseChip(const std::optional<QString> &category);
// The line under the shelf map.
QString locationInfo(const std::optional<QString> &rackLocation, bool editMode);

enum class BatchAction {
    None,
    Return,
    Delete,
};

// The batch records of the batch list reply when it reports success, in the server's
// order, entries that are no object left out; an empty list for any other reply.
QList<QJsonObject> successfulBatches(const QJsonValue &reply);

// One row of the batch table, read from a batch record of the server.
struct BatchRow
{
    // Only a batch with an integer id can be returned or deleted: the id goes into paths.
    std::optional<qint64> id;
    QString batchNumber;
    QString expiry;
    QString mrp;
    QString stock;
    bool inStock = false;
    QColor expiryColor;
    QColor stockColor;
    BatchAction action = BatchAction::None;
};
BatchRow batchRow(const QJsonObject &batch);

// The reorder level as typed: a whole number from 0 to 100,000 as readTypedWhole reads
// it ("15", " 15 ", "15.0"); none otherwise.
std::optional<qint64> parseReorderLevel(const QString &text);

// What the edit dialog holds when Save is pressed.
struct MedicineEditInput
{
    QString name;
    QString genericName;
    QString companyName;
    std::optional<QString> category;
    QString barcode;
    QString rackLocation;
    QString drugSchedule;
    qint64 reorderLevel = 0;
    QString hsnCode;
};
// The body of the medicine update, keys in the server's order.
QJsonObject medicineEditBody(const MedicineItem &medicine, const MedicineEditInput &input);
// The medicine as the server now holds it after `body` was saved: exactly the values
// sent, a null leaving the field absent. (copyWith cannot clear a field.)
MedicineItem withEditApplied(MedicineItem medicine, const QJsonObject &body);

// The categories the dialog offers: the store's (or a fixed list when it has none),
// and the medicine's own at the end when it is not among them.
QStringList editCategoryChoices(const QStringList &storeCategories, const std::optional<QString> &current);
// The drug schedules offered as (value, label); a stored schedule outside the four
// is offered last as itself, so it is sent unchanged unless changed.
QList<std::pair<QString, QString>> scheduleChoices(const QString &current);

// A rack location that names a rack and a shelf the layout may have to grow for.
struct RackRequest
{
    // As typed.
    QString rack;
    int shelf = 0;

    bool operator==(const RackRequest &) const = default;
};
// Letters, an optional "-", digits, with a shelf from 1 to the settings' bound; none
// for any other text (it is saved as typed without a rack check).
std::optional<RackRequest> rackRequest(const QString &location);

enum class RackDecision {
    None,
    Create,
    Expand,
};
// The rack of `request` is missing (Create), has fewer shelves (Expand), or holds the
// shelf already (None).
RackDecision rackDecision(const QList<WarehouseRack> &racks, const RackRequest &request);
// The racks after creating or expanding for `request`, applied to `racks` as they are
// now: a missing rack added at the end, a shorter one expanded in its place; none when
// the slot already exists, so nothing needs sending.
std::optional<QList<WarehouseRack>> racksWithSlot(const QList<WarehouseRack> &racks,
                                                  const RackRequest &request);
// The question of each decision.
QString createRackQuestion(const RackRequest &request);
QString expandRackQuestion(const WarehouseRack &rack, int shelves);

// The purchase line the reorder starts Purchase Entry with, written as if typed.
PurchaseLine reorderLine(const MedicineItem &medicine);
QString reorderNotice(const MedicineItem &medicine);

} // namespace tessaro::stock
