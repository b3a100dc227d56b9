#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/purchase/purchase_confidences.h"
#include "features/purchase/purchase_line_field.h"

namespace tessaro {

// One line of a supplier's invoice as it is keyed in or imported: the texts of its
// cells as typed, and what an import reported about it (confidences, a matched
// medicine, a quantity warning). Every figure is read from the texts at each use, so
// the totals and the payload always follow the last keystroke. Nothing is rounded.
//
// There are two ways to write a text, and the review rules depend on the difference:
// edit() is the user's own edit and confirms what it touches; fill() is how imports and
// clear() write, and it confirms nothing. The stock page's reorder writes its line
// through edit(), so a reordered line raises no review flag.
struct PurchaseLine
{
    QString medicineName;
    QString genericName;
    QString companyName;
    QString category;
    QString barcode;
    QString rackLocation;
    // No cell of its own; only printing reads it.
    QString hsnCode;
    // "OTC", "H", "H1" or "X".
    QString drugSchedule = QStringLiteral("OTC");
    QString batchNumber;
    // Typed as "YYYY-MM".
    QString expiryDate;
    // Strips received.
    QString quantity;
    QString tabsPerStrip = QStringLiteral("10");
    // Rupees per strip.
    QString purchasePrice;
    QString mrp;
    // Percent.
    QString gstPercent;

    // How sure the import was of each value it read.
    PurchaseConfidences confidences;

    // The inventory medicine an import matched, and how sure it was (percent).
    std::optional<qint64> matchedMedicineId;
    std::optional<QString> matchedMedicineName;
    Confidence matchConfidence = 0;
    bool suspiciousQty = false;
    std::optional<QString> warningMessage;
    // The user edited or confirmed the line; such a line raises no review flag.
    bool manuallyConfirmed = false;

    const QString &text(PurchaseLineField field) const;
    // Every value read counts as checked; the line itself is not confirmed by this.
    void markValuesVerified();

    // The user changed (or only put the cursor into) the cell of `field`. A cell that an
    // import may have got wrong counts as checked from then on: its confidence becomes
    // 100 and the line is confirmed; a new quantity also drops the quantity warning.
    void edit(PurchaseLineField field, const QString &text);
    // Writes the text alone; the review fields stay as they are.
    void fill(PurchaseLineField field, const QString &text);
    // Back to a new line's values. A cleared line is not confirmed.
    void clear();

    // The cell texts read as exact figures (see readPurchaseNumber); 0 when not one.
    ExactAmount qty() const;
    ExactAmount price() const;
    ExactAmount gst() const;
    ExactAmount mrpValue() const;
    // The Tabs/Strip cell read as purchaseCellProblem checks it ("15", "15.0" and
    // "1.5e1" are 15); 10 when the cell is empty or refused.
    qint64 tabsPerStripValue() const;

    // qty × price. A refused cell (see purchaseCellProblem) counts as 0 in the
    // amounts, so that no total of the entry is ever infinite.
    // Exact, never rounded: the footer and the printed page round their sums once.
    ExactAmount taxableTotal() const;
    ExactAmount gstAmount() const;
    // With GST.
    ExactAmount lineTotal() const;
    // A name and a quantity above 0, and neither rate nor MRP below 0, and no refused
    // number cell; batch, expiry and tablets per strip play no part.
    bool isValid() const;
    // Why the first refused number cell of the line is refused, or none.
    std::optional<QString> cellProblem() const;

    // taxableTotal(), gstAmount() and isValid() together, each number text read once:
    // an import figures thousands of lines at a time, and reading the texts is most of
    // the work.
    struct Figures
    {
        ExactAmount taxable;
        ExactAmount gst;
        bool valid = false;
        // A cell's number is refused (cellProblem()): the figures count it as 0.
        bool refused = false;
    };
    Figures figures() const;

    // The line's texts and review fields under their own names (not the match).
    QJsonObject toJson() const;

    bool operator==(const PurchaseLine &) const = default;
};

// A number keyed into a purchase, read exactly as every typed figure is
// (readTypedFigure): blanks around it ignored, then an optional sign and plain digits
// with at most one decimal point. Anything else ("1e2", "nan", "1,000") reads as 0.
ExactAmount readPurchaseNumber(const QString &text);

// Tablets in `strips` strips of `tabsPerStrip`: an imported Strips cell holds tablets /
// pack to fifteen decimals ("8.714285714285714" for 61 at 7), so the product is taken
// to six decimals and the tablets booked are the tablets received (61, not
// 60.999999999999998).
ExactAmount purchaseTablets(const ExactAmount &strips, qint64 tabsPerStrip);

// The line's quantity comes to a whole number of tablets; stock is never booked in
// fractions of one.
bool hasWholeTablets(const PurchaseLine &line);

// A quantity in strips as the purchase documents print it under "Qty.", as received
// and never rounded: whole strips alone ("9"), else whole strips and the loose tablets
// ("8 + 5 Tab" for 61 tablets at 7 a strip, "2 + 5 Tab" for 2.5 strips of 10, "5 Tab"
// for less than a strip), and a fraction of a tablet with its decimals.
QString purchaseQuantityText(const ExactAmount &strips, qint64 tabsPerStrip);

// The most tablets a strip (a pack) of a purchase line holds.
constexpr qint64 maxTabsPerStrip = 10'000;

// Why the text of a number cell (strips, rate, MRP, GST, tablets per strip) cannot be
// taken, or none: it is not a finite number, or lies outside what a purchase line can
// hold (a GST rate from 0 to 100 %, strips, rate and MRP from 0 to ten million, a whole
// number of tablets per strip from 1 to maxTabsPerStrip, which keeps every total and
// the tablets booked finite and exact). An empty cell is not refused, and other fields
// never are.
std::optional<QString> purchaseCellProblem(PurchaseLineField field, const QString &text);

// The first line of `lines` with a refused number cell, as "Line 2: " and its reason,
// or none. Submitting and printing stop on it alike: a refused cell counts as 0 in the
// totals, so a line carrying one would be dropped from the bill or printed against
// totals that leave it out.
std::optional<QString> refusedLineProblem(const QList<PurchaseLine> &lines);

} // namespace tessaro
