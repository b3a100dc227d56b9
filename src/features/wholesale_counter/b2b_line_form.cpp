#include "features/wholesale_counter/b2b_line_form.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/typed_number.h"
#include "base/rupee_format.h"

namespace tessaro {

namespace {

constexpr qint64 defaultUnitsPerPack = 10;

} // namespace

double B2BLineForm::quantity() const
{
    return typedNumber(qtyText);
}

double B2BLineForm::freeQty() const
{
    // Free strips below 0 would put goods back into stock on a sale.
    return std::max(0.0, typedNumber(freeText));
}

double B2BLineForm::rate() const
{
    return typedNumber(rateText);
}

double B2BLineForm::discountPercent() const
{
    // As at the retail counter: beyond these bounds the line would be sold below nothing
    // and bill negative tax, lowering the tax of the other lines.
    return std::clamp(typedNumber(discountText), 0.0, 100.0);
}

bool B2BLineForm::rateFarAboveMrp() const
{
    return medicine && medicine->mrp > 0 && rate() > farAboveMrpFactor * medicine->mrp;
}

double B2BLineForm::gross() const
{
    return rate() * quantity();
}

double B2BLineForm::taxableTotal() const
{
    const double amount = gross();
    return amount - amount * (discountPercent() / 100);
}

double B2BLineForm::gstAmount() const
{
    return taxableTotal() * gstPercent / 100;
}

double B2BLineForm::lineTotal() const
{
    const double taxable = taxableTotal();
    return taxable + taxable * gstPercent / 100;
}

bool B2BLineForm::isValid() const
{
    if (!medicine || !batch || !(quantity() > 0))
        return false;
    // Figures so large that they overflow would reach the server as null.
    const double sentQuantity = (quantity() + freeQty()) * double(unitsPerPack());
    return std::isfinite(lineTotal()) && std::isfinite(sentQuantity);
}

bool B2BLineForm::hasWholeTablets() const
{
    const double units = double(unitsPerPack());
    // Rounded to a millionth of a tablet first: 0.7 strips of 10 is 6.999999999 in binary.
    const auto whole = [](double tablets) {
        const double settled = std::round(tablets * 1e6) / 1e6;
        return settled == std::round(settled);
    };
    return whole(quantity() * units) && whole(freeQty() * units);
}

std::optional<QString> B2BLineForm::refusedFigure() const
{
    const std::pair<const char *, const QString *> figures[] = {
        {"Qty (Str)", &qtyText},
        {"Free (Str)", &freeText},
        {"Rate", &rateText},
        {"Disc %", &discountText},
    };
    for (const auto &[label, text] : figures) {
        if (auto problem = typedFigureProblem(QString::fromLatin1(label), *text))
            return problem;
    }
    return std::nullopt;
}

qint64 B2BLineForm::unitsPerPack() const
{
    if (!batch || !batch->unitsPerPack)
        return defaultUnitsPerPack;
    return std::max<qint64>(1, *batch->unitsPerPack);
}

void B2BLineForm::settleBounds()
{
    if (typedNumber(freeText) < 0)
        freeText = QStringLiteral("0");
    const double typedDiscount = typedNumber(discountText);
    if (typedDiscount != discountPercent())
        discountText = QString::number(discountPercent());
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
    const B2BLineForm fresh;
    medicine.reset();
    reopenedFrom.reset();
    batch.reset();
    batchOptions.clear();
    batchText.clear();
    pack = fresh.pack;
    gstPercent = fresh.gstPercent;
    expiry.clear();
    stock = 0;
    // An answer still on its way for the product before must not fill this line.
    batchLoads.invalidateAll();
}

} // namespace tessaro
