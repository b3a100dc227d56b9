/*
 * Holds the screen-free rules of the purchase line grid. A single clamped column table drives each
 * column's header, hint, width, numeric flag and the line field its cell edits. cellConfidence and
 * confidenceLook turn a line's per-field confidence into a cell tint and a percent suffix.
 * reviewStrips and reviewStripCount test the same four conditions, so a row's strips and its
 * height agree. followStripLink and applyMatch set manuallyConfirmed, which hides the first three
 * strips, and the other helpers build drop-down choices, supplier suggestions and banner texts.
 */
#include "features/purchase/purchase_grid_rules.h"

#include <cmath>

#include "base/rupee_format.h"
#include "features/purchase/purchase_review.h"

namespace tessaro::purchasegrid {

namespace {

// Confidence bands: a value below lowConfidence is red, from there up to doubtfulConfidence it is
// amber, and anything short of fullConfidence also shows its percent.
constexpr Confidence lowConfidence = purchaseconfidence::reviewBelow;
constexpr Confidence doubtfulConfidence = 90;
constexpr Confidence fullConfidence = purchaseconfidence::full;

// One entry per Column value, in the enum's order. The hint is placeholder text, and an empty
// field marks a column with nothing to edit.
struct ColumnInfo
{
    const char *header;
    const char *hint;
    int width;
    std::optional<PurchaseLineField> field;
    bool numeric;
};

// Out-of-range columns are clamped rather than rejected: -1 reads the "#" entry and 99 reads the
// remove entry, so every helper below answers for any int without indexing past the table.
const ColumnInfo &info(int column)
{
    // Must hold exactly ColumnCount rows in Column order. A new column needs a row here at the
    // same position, or every later header, width and field shifts by one.
    static const ColumnInfo columns[ColumnCount] = {
        {"#", "", 36, std::nullopt, false},
        {"Medicine Name", "Medicine name", 150, PurchaseLineField::medicineName, false},
        {"Generic", "Generic", 120, PurchaseLineField::genericName, false},
        {"Company", "Company", 120, PurchaseLineField::companyName, false},
        {"Barcode", "Barcode", 90, PurchaseLineField::barcode, false},
        {"Rack", "Rack", 70, PurchaseLineField::rackLocation, false},
        {"Category", "Category", 120, PurchaseLineField::category, false},
        {"Schedule", "OTC", 90, PurchaseLineField::drugSchedule, false},
        {"Batch No.", "Batch no.", 90, PurchaseLineField::batchNumber, false},
        {"Expiry", "YYYY-MM", 100, PurchaseLineField::expiryDate, false},
        {"Strips", "Qty", 60, PurchaseLineField::quantity, true},
        {"Tabs/Str", "T/S", 56, PurchaseLineField::tabsPerStrip, true},
        {"Rate ₹", "Rate", 80, PurchaseLineField::purchasePrice, true},
        {"MRP ₹", "MRP", 80, PurchaseLineField::mrp, true},
        {"GST %", "GST", 60, PurchaseLineField::gstPercent, true},
        {"Line Total", "", 90, std::nullopt, false},
        {"", "", 40, std::nullopt, false},
    };
    return columns[qBound(0, column, int(ColumnCount) - 1)];
}

} // namespace

bool isMasterColumn(int column)
{
    // Relies on the enum order: Generic, Company, Barcode and Rack sit side by side, so this range
    // is the four master columns.
    return column >= GenericColumn && column <= RackColumn;
}

bool isEditableColumn(int column)
{
    // True exactly for the columns with a line field, which leaves out "#", Line Total and the
    // remove column.
    return info(column).field.has_value();
}

QString columnHeader(int column)
{
    return QString::fromUtf8(info(column).header);
}

QString columnHint(int column)
{
    return QString::fromUtf8(info(column).hint);
}

int columnWidth(int column)
{
    return info(column).width;
}

bool isNumericColumn(int column)
{
    return info(column).numeric;
}

std::optional<PurchaseLineField> columnField(int column)
{
    return info(column).field;
}

Confidence cellConfidence(const PurchaseLine &line, int column)
{
    const std::optional<PurchaseLineField> field = columnField(column);
    // A column with no field, or a field the line has no recorded confidence for, counts as fully
    // confident and so gets no tint and no suffix.
    const Confidence *confidence = field ? line.confidences.find(*field) : nullptr;
    return confidence ? *confidence : fullConfidence;
}

QString spokenColumnHeader(int column)
{
    switch (column) {
    case MarkColumn:
        return QStringLiteral("Status");
    case AmountColumn:
        return QStringLiteral("Line Total");
    case RemoveColumn:
        return QStringLiteral("Remove line");
    default:
        return columnHeader(column);
    }
}

QString cellAccessibleName(int column, int row)
{
    return QStringLiteral("%1, line %2").arg(spokenColumnHeader(column), QString::number(row + 1));
}

ConfidenceLook confidenceLook(Confidence confidence)
{
    ConfidenceLook look;
    // Red is tested first, so a value under both thresholds is red, not amber.
    if (confidence < lowConfidence)
        look.tone = ConfidenceTone::red;
    else if (confidence < doubtfulConfidence)
        look.tone = ConfidenceTone::amber;
    // The suffix shows for any value short of full, whatever the tone. A value of 99.6 rounds to
    // "100%" yet still shows, because it is below full.
    if (confidence < fullConfidence)
        look.suffix = QString::number(std::llround(confidence)) + QLatin1Char('%');
    return look;
}

MarkKind statusMark(const PurchaseLine &line, bool financialMismatch, const ExactAmount &grandTotal)
{
    // Precedence: a line needing review shows the review badge even when it is also suspicious or
    // incomplete.
    if (lineNeedsReview(line))
        return MarkKind::review;
    if (isSuspiciousRow(line, financialMismatch, grandTotal))
        return MarkKind::suspicious;
    return line.isValid() ? MarkKind::valid : MarkKind::incomplete;
}

int nextColumn(int column, bool showMasterFields)
{
    // Enter order within a line. With master fields shown, Name steps through Generic, Company,
    // Barcode and Rack, and Rack then jumps to Category; with them hidden, Name skips straight to
    // Category. Category through Mrp step to their right neighbour. Gst and every unlisted column
    // (the mark, the amount, the remove cross) send the cursor to the next line.
    switch (column) {
    case NameColumn:
        return showMasterFields ? GenericColumn : CategoryColumn;
    case GenericColumn:
    case CompanyColumn:
    case BarcodeColumn:
    case CategoryColumn:
    case ScheduleColumn:
    case BatchColumn:
    case ExpiryColumn:
    case StripsColumn:
    case TabsColumn:
    case RateColumn:
    case MrpColumn:
        return column + 1;
    case RackColumn:
        return CategoryColumn;
    default:
        return nextLine;
    }
}

QString amountText(const PurchaseLine &line)
{
    // Uses the taxable total, so GST is left out of the cell.
    return QStringLiteral("₹") + tessaro::amountText(line.taxableTotal());
}

QStringList categoryOptions(const QStringList &storeCategories, const QString &lineCategory)
{
    QStringList options = storeCategories;
    // The seven fallback categories are offered only when the store list is empty; a non-empty
    // store list replaces them entirely.
    if (options.isEmpty()) {
        options = {QStringLiteral("Tablets"),    QStringLiteral("Capsules"), QStringLiteral("Syrups"),
                   QStringLiteral("Injections"), QStringLiteral("Inhalers"), QStringLiteral("Drops"),
                   QStringLiteral("Ointments")};
    }
    const QString own = lineCategory.trimmed();
    // The test is case-sensitive, so "tablets" is appended even when "Tablets" is listed. This
    // keeps a line's own category selectable when the store list lacks it.
    if (!own.isEmpty() && !options.contains(own))
        options.append(own);
    return options;
}

QList<std::pair<QString, QString>> scheduleOptions()
{
    return {{QStringLiteral("OTC"), QStringLiteral("OTC")},
            {QStringLiteral("H"), QStringLiteral("Sched H")},
            {QStringLiteral("H1"), QStringLiteral("Sched H1")},
            {QStringLiteral("X"), QStringLiteral("Sched X")}};
}

QStringList supplierSuggestions(const QList<SupplierModel> &suppliers, const QString &typed)
{
    QStringList names;
    // Names are compared lowercased and phones as typed. An empty text matches every supplier, and
    // a name appears twice if two suppliers share it.
    const QString lower = typed.toLower();
    for (const SupplierModel &supplier : suppliers) {
        if (typed.isEmpty() || supplier.name.toLower().contains(lower)
            || (supplier.phone && supplier.phone->contains(typed)))
            names.append(supplier.name);
    }
    return names;
}

SupplierModel supplierFor(const QList<SupplierModel> &suppliers, const QString &name)
{
    for (const SupplierModel &supplier : suppliers) {
        // Exact, case-sensitive name match; the first supplier of that name wins.
        if (supplier.name == name)
            return supplier;
    }
    SupplierModel typed;
    // An id of -1 marks a typed supplier that is not in the list.
    typed.id = -1;
    typed.name = name;
    return typed;
}

namespace {

// All three show checks below turn false once the line is manually confirmed, so following any
// strip link removes these strips.
bool showsInventoryMatch(const PurchaseLine &line)
{
    return !line.manuallyConfirmed && line.matchedMedicineName && !line.matchedMedicineName->isEmpty();
}

bool showsQuantityWarning(const PurchaseLine &line)
{
    return line.suspiciousQty && !line.manuallyConfirmed;
}

bool showsLowConfidence(const PurchaseLine &line)
{
    return !line.manuallyConfirmed && line.confidences.anyBelow(lowConfidence);
}

} // namespace

QList<ReviewStrip> reviewStrips(const PurchaseLine &line, bool financialMismatch,
                                const ExactAmount &grandTotal)
{
    // Strips are appended in a fixed order (match, quantity, confidence, suspicious); the first
    // one is what Ctrl+Enter follows.
    QList<ReviewStrip> strips;
    if (showsInventoryMatch(line)) {
        strips.append(
            {StripKind::inventoryMatch,
             QStringLiteral("System Inventory Match: %1 (%2% Confidence)")
                 .arg(*line.matchedMedicineName, QString::number(std::llround(line.matchConfidence))),
             QStringLiteral("Apply Match")});
    }
    if (showsQuantityWarning(line)) {
        strips.append({StripKind::quantityWarning,
                       line.warningMessage.value_or(QStringLiteral("Possible OCR Error Detected")),
                       QStringLiteral("Confirm Quantity")});
    }
    if (showsLowConfidence(line)) {
        strips.append({StripKind::lowConfidence, QStringLiteral("Values extracted with low AI confidence."),
                       QStringLiteral("Mark Verified")});
    }
    if (isSuspiciousRow(line, financialMismatch, grandTotal)) {
        // A line is high value when it exceeds a tenth of the grand total. With a total of ₹1000,
        // a ₹150 line gets the first text and a line of exactly ₹100 gets the second.
        const bool highValue = line.lineTotal() > grandTotal / ExactAmount(10);
        strips.append({StripKind::suspiciousRow,
                       highValue
                           ? QStringLiteral("Suspicious Row: High value item (> 10% of total) in an "
                                            "invoice with financial mismatch.")
                           : QStringLiteral("Suspicious Row: Extracted with potential errors (confidence "
                                            "< 100%) in an invoice with financial mismatch."),
                       QStringLiteral("Confirm Row")});
    }
    return strips;
}

int reviewStripCount(const PurchaseLine &line, bool financialMismatch, const ExactAmount &grandTotal)
{
    // Must test the same four conditions as reviewStrips. A condition added there but not here
    // leaves the row's height out of step with the strips drawn in it.
    return int(showsInventoryMatch(line)) + int(showsQuantityWarning(line)) + int(showsLowConfidence(line))
           + int(isSuspiciousRow(line, financialMismatch, grandTotal));
}

void followStripLink(PurchaseLine &line, StripKind kind)
{
    // Confirmation is set for every kind. Inventory match and suspicious row change nothing else,
    // so the matched name is not written here.
    line.manuallyConfirmed = true;
    switch (kind) {
    case StripKind::inventoryMatch:
    case StripKind::suspiciousRow:
        break;
    case StripKind::quantityWarning:
        line.suspiciousQty = false;
        line.warningMessage.reset();
        break;
    case StripKind::lowConfidence:
        line.markValuesVerified();
        break;
    }
}

std::optional<QString> mismatchBannerText(const ExactAmount &grandTotal,
                                          const std::optional<ExactAmount> &extractedTotal)
{
    // extractedTotal is dereferenced only after this check, so the check must answer false
    // whenever the extracted total is absent.
    if (!hasFinancialMismatch(grandTotal, extractedTotal))
        return std::nullopt;
    // The percentage is taken against the extracted total: a calculated ₹1100 against an extracted
    // ₹1000 gives a difference of ₹100, shown as "10.0%".
    const ExactAmount difference = (grandTotal - *extractedTotal).abs();
    return QStringLiteral("Financial Mismatch Alert: Calculated total (₹%1) differs from extracted invoice "
                          "total (₹%2) by %3% (₹%4). Suspicious rows are highlighted.")
        .arg(tessaro::amountText(grandTotal), tessaro::amountText(*extractedTotal),
             (difference / *extractedTotal * ExactAmount(100)).fixedText(1), tessaro::amountText(difference));
}

QString reviewBannerText()
{
    return QStringLiteral("Review Required: Some invoice items have low confidence scores or suspicious "
                          "quantities (marked in red/yellow or with warning messages). You must correct or "
                          "confirm these rows before you can submit.");
}

QString ValidCount::text() const
{
    return QStringLiteral("%1 of %2 items valid").arg(valid).arg(total);
}

void applyMatch(PurchaseLine &line, const QList<MedicineItem> &medicines)
{
    // A line with no match gives an empty name, which is still written to the name cell below.
    const QString matchedName = line.matchedMedicineName.value_or(QString());
    const MedicineItem *found = nullptr;
    for (const MedicineItem &medicine : medicines) {
        // A medicine matches by the line's matched id or by case-insensitive name; the first hit
        // in list order wins.
        if ((line.matchedMedicineId && medicine.id == *line.matchedMedicineId)
            || medicine.medicineName.toLower() == matchedName.toLower()) {
            found = &medicine;
            break;
        }
    }
    // The name goes in through edit, as a user's entry. The line is confirmed even when no loaded
    // medicine matches, and in that case only the name changes.
    line.edit(PurchaseLineField::medicineName, matchedName);
    line.manuallyConfirmed = true;
    if (!found)
        return;
    const auto fillEmpty = [&line](PurchaseLineField field, const std::optional<QString> &value) {
        // Only empty cells are filled, so values already put in by the user or the import are
        // kept. An absent medicine field fills an empty string.
        if (line.text(field).isEmpty())
            line.fill(field, value.value_or(QString()));
    };
    fillEmpty(PurchaseLineField::genericName, found->genericName);
    fillEmpty(PurchaseLineField::companyName, found->companyName);
    fillEmpty(PurchaseLineField::category, found->category);
    fillEmpty(PurchaseLineField::barcode, found->barcode);
    fillEmpty(PurchaseLineField::rackLocation, found->rackLocation);
    fillEmpty(PurchaseLineField::hsnCode, found->hsnCode);
}

} // namespace tessaro::purchasegrid
