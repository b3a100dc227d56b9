/*
 * Reads a wholesale line's typed cells into exact figures on each call and derives its amounts
 * from them through one formula, amountsOf, which the queued-invoice total also uses. Choosing a
 * product or batch fills the line through fillBatch and clearProduct, and settleBounds rewrites
 * cells to the values the getters already count them as.
 */
#include "features/wholesale_counter/b2b_line_form.h"

#include <algorithm>
#include <utility>

#include "base/typed_number.h"
#include "base/rupee_format.h"

namespace tessaro {

namespace {

// Tablets per strip assumed when the batch gives none.
constexpr qint64 defaultUnitsPerPack = 10;

} // namespace

ExactAmount B2BLineForm::quantity() const
{
    return readTypedField(QString(), qtyText, TypedKind::Figure).value;
}

ExactAmount B2BLineForm::freeQty() const
{
    // Free strips below 0 would put goods back into stock on a sale.
    return max(ExactAmount(), readTypedField(QString(), freeText, TypedKind::Figure).value);
}

ExactAmount B2BLineForm::rate() const
{
    return readTypedField(QString(), rateText, TypedKind::Money).value;
}

ExactAmount B2BLineForm::discountPercent() const
{
    // As at the retail counter: beyond these bounds the line would be sold below nothing
    // and bill negative tax, lowering the tax of the other lines.
    return clamp(readTypedField(QString(), discountText, TypedKind::Figure).value, 0, 100);
}

ExactAmount B2BLineForm::gstRate() const
{
    return gstPercent;
}

bool B2BLineForm::rateFarAboveMrp() const
{
    // Needs a positive MRP: with an MRP of 40, a rate of 81 is asked about and 80 is not, and a
    // product without an MRP is never asked about.
    return medicine && medicine->mrp > 0 && rate() > ExactAmount(farAboveMrpFactor) * medicine->mrp;
}

B2BLineForm::Amounts B2BLineForm::amountsOf(const ExactAmount &quantity, const ExactAmount &rate,
                                             const ExactAmount &discountPercent, const ExactAmount &gstRate)
{
    // Example: rate 50, quantity 4, discount 10 and GST 12 give gross 200, taxable 180, GST 21.6
    // and total 201.6, all unrounded.
    Amounts amounts;
    amounts.gross = rate * quantity;
    amounts.taxable = amounts.gross * (ExactAmount(100) - discountPercent) / 100;
    amounts.gst = amounts.taxable * gstRate / 100;
    amounts.total = amounts.taxable + amounts.gst;
    return amounts;
}

B2BLineForm::Amounts B2BLineForm::amounts() const
{
    // Each getter below recomputes all four amounts from the current texts, so none can lag behind
    // an edit.
    return amountsOf(quantity(), rate(), discountPercent(), gstRate());
}

ExactAmount B2BLineForm::gross() const
{
    return amounts().gross;
}

ExactAmount B2BLineForm::taxableTotal() const
{
    return amounts().taxable;
}

ExactAmount B2BLineForm::gstAmount() const
{
    return amounts().gst;
}

ExactAmount B2BLineForm::lineTotal() const
{
    return amounts().total;
}

bool B2BLineForm::isValid() const
{
    return medicine && batch && quantity() > 0;
}

bool B2BLineForm::hasWholeTablets() const
{
    // Example: 0.5 strip of 10 tablets books 5 tablets and passes.
    const ExactAmount units(unitsPerPack());
    return (quantity() * units).isWhole() && (freeQty() * units).isWhole();
}

std::optional<QString> B2BLineForm::refusedFigure() const
{
    struct Figure
    {
        const char *label;
        const QString *text;
        TypedKind kind;
    };
    // Here the cells are read as quantities and money, with labels that name the cell in the
    // refusal; the first refused cell in this order is reported.
    const Figure figures[] = {
        {"Qty (Str)", &qtyText, TypedKind::Quantity},
        {"Free (Str)", &freeText, TypedKind::Quantity},
        {"Rate", &rateText, TypedKind::Money},
        {"Disc %", &discountText, TypedKind::Figure},
    };
    for (const Figure &figure : figures) {
        if (auto problem = readTypedField(QString::fromLatin1(figure.label), *figure.text, figure.kind).problem)
            return problem;
    }
    return std::nullopt;
}

qint64 B2BLineForm::unitsPerPack() const
{
    // A chosen batch with no figure falls back to 10; a figure below 1 counts as 1.
    if (!batch || !batch->unitsPerPack)
        return defaultUnitsPerPack;
    return std::max<qint64>(1, *batch->unitsPerPack);
}

void B2BLineForm::settleBounds()
{
    const ExactAmount typedFree = readTypedField(QString(), freeText, TypedKind::Figure).value;
    if (typedFree < 0)
        freeText = QStringLiteral("0");
    const ExactAmount typedDiscount = readTypedField(QString(), discountText, TypedKind::Figure).value;
    // Compares against the clamped value, so "150" becomes "100", while "50" stays, and so does
    // text that reads as 0.
    if (typedDiscount != discountPercent())
        discountText = discountPercent().decimalText();
}

void B2BLineForm::fillBatch(const MedicineSearchItem &row)
{
    batch = row;
    batchText = row.batchNumber;
    expiry = row.expiryDate.value_or(QString());
    stock = row.stockQty;
    rateText = amountText(row.salePrice.value_or(row.mrp));
}

void B2BLineForm::clearProduct()
{
    // A default line supplies the pack and GST percent a new line starts with; the typed cells,
    // including the rate, are left as they are.
    const B2BLineForm fresh;
    medicine.reset();
    reopenedFrom.reset();
    batch.reset();
    batchOptions.clear();
    batchText.clear();
    pack = fresh.pack;
    gstPercent = fresh.gstPercent;
    expiry.clear();
    stock = ExactAmount();
    // An answer still on its way for the product before must not fill this line.
    batchLoads.invalidateAll();
}

} // namespace tessaro
