#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "features/parties/supplier_model.h"
#include "features/medicine/medicine_item.h"
#include "features/purchase/purchase_line.h"

// The look and the rules of the purchase line grid that need no screen: what a cell
// shows for a doubtful value, which mark a row carries, where Enter goes next, the
// review strips under a row, the choices of the drop-downs and the supplier field,
// the banners, and Apply Match.
namespace tessaro::purchasegrid {

// The grid's columns, left to right. The four master columns are on show only with
// "Master Fields".
enum Column {
    MarkColumn,
    NameColumn,
    GenericColumn,
    CompanyColumn,
    BarcodeColumn,
    RackColumn,
    CategoryColumn,
    ScheduleColumn,
    BatchColumn,
    ExpiryColumn,
    StripsColumn,
    TabsColumn,
    RateColumn,
    MrpColumn,
    GstColumn,
    AmountColumn,
    RemoveColumn,
    ColumnCount
};

bool isMasterColumn(int column);
// The columns the user types or chooses in.
bool isEditableColumn(int column);
QString columnHeader(int column);
// The column's name as a screen reader says it: the mark and the remove button have
// none to read on screen.
QString spokenColumnHeader(int column);
QString columnHint(int column);
int columnWidth(int column);
bool isNumericColumn(int column);
// The line's text a cell edits; none for the mark, the amount and the remove button.
std::optional<PurchaseLineField> columnField(int column);
// The import's confidence in the value of the cell, 100 for cells no import reads.
Confidence cellConfidence(const PurchaseLine &line, int column);
// "Strips, line 2".
QString cellAccessibleName(int column, int row);

// How sure the import was of a value, as a cell shows it.
enum class ConfidenceTone { plain, amber, red };

struct ConfidenceLook
{
    ConfidenceTone tone = ConfidenceTone::plain;
    // "65%" while the confidence is below 100, else empty.
    QString suffix;

    bool operator==(const ConfidenceLook &) const = default;
};

ConfidenceLook confidenceLook(Confidence confidence);

// The badge in the "#" column.
enum class MarkKind {
    // The line needs review.
    review,
    // A suspicious row on a bill whose total does not match.
    suspicious,
    // The row number, green.
    valid,
    // The row number, grey.
    incomplete
};

MarkKind statusMark(const PurchaseLine &line, bool financialMismatch, const ExactAmount &grandTotal);

// Where Enter or Tab goes from a cell: the column of the same line, or (-1) the next
// line's name cell (on the last line, a new line's).
int nextColumn(int column, bool showMasterFields);
constexpr int nextLine = -1;

// "₹91.00": qty × rate, GST not included.
QString amountText(const PurchaseLine &line);

// The categories the drop-down offers: the store's, or the seven usual ones when the
// store has none, and the line's own when it is none of them.
QStringList categoryOptions(const QStringList &storeCategories, const QString &lineCategory);

// The schedules (value, label).
QList<std::pair<QString, QString>> scheduleOptions();

// The suppliers whose name holds `typed` in any case or whose phone holds it as typed,
// in the list's order; all of them for an empty text.
QStringList supplierSuggestions(const QList<SupplierModel> &suppliers, const QString &typed);
// The supplier a suggestion stands for: the first of that name, or one made on the spot.
SupplierModel supplierFor(const QList<SupplierModel> &suppliers, const QString &name);

// One review strip under a row.
enum class StripKind { inventoryMatch, quantityWarning, lowConfidence, suspiciousRow };

struct ReviewStrip
{
    StripKind kind;
    QString text;
    QString link;

    bool operator==(const ReviewStrip &) const = default;
};

QList<ReviewStrip> reviewStrips(const PurchaseLine &line, bool financialMismatch,
                                const ExactAmount &grandTotal);
// How many strips reviewStrips() gives, without writing their texts: a row's height
// follows it, and an import sets the heights of thousands of rows at once.
int reviewStripCount(const PurchaseLine &line, bool financialMismatch, const ExactAmount &grandTotal);
// What a strip's link does to its line.
void followStripLink(PurchaseLine &line, StripKind kind);

// The red banner's text, or none while the totals agree.
std::optional<QString> mismatchBannerText(const ExactAmount &grandTotal,
                                          const std::optional<ExactAmount> &extractedTotal);
QString reviewBannerText();
// How many lines are complete.
struct ValidCount
{
    qsizetype valid = 0;
    qsizetype total = 0;

    // "2 of 3 items valid".
    QString text() const;
    // Green: every line, and at least one.
    bool allValid() const { return total > 0 && valid == total; }
};

// Apply Match: the matched name goes into the name cell (a user's edit); a loaded
// medicine of that id or name fills the empty master cells and the HSN code.
void applyMatch(PurchaseLine &line, const QList<MedicineItem> &medicines);

} // namespace tessaro::purchasegrid
