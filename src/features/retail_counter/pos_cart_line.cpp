/*
 * Keeps one medicine batch's bill line: its quantities, its discount text and the amounts worked
 * from them, with the quantities held within the batch's stock. Every amount getter goes through
 * figures(), which compares the line's current inputs with those the kept figures came from and
 * works everything out again only when one differs. The amounts are worked in a fixed order: base,
 * then discount, then taxable amount, tax and total. Cell text takes one of two paths: typeCell
 * counts it at once, while commitStrips, commitTabs and commitDiscount also rewrite the text into
 * its settled form and return any stock warning.
 */
#include "features/retail_counter/pos_cart_line.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/typed_number.h"

namespace tessaro {

namespace {

// Shared source of every line's key; pre-incremented, so the first line gets 1, and atomic, so two
// lines made at the same moment never draw the same number.
std::atomic<qint64> lastKey{0};

// The text of a quantity cell: empty for nothing, otherwise the quantity as billed, to
// its last decimal (a strip of 16 holds sixteenths).
QString quantityText(const ExactAmount &value)
{
    // A zero quantity gives an empty text, so a cleared or zero cell shows blank rather than "0".
    return value.isZero() ? QString() : value.decimalText(mostTypedWholeDigits + 8);
}

// The words the cells are named by, as their column headers read.
QString cellLabel(PosCell cell)
{
    switch (cell) {
    case PosCell::Strips:
        return QStringLiteral("Strips");
    case PosCell::Tabs:
        return QStringLiteral("Loose tabs");
    case PosCell::Discount:
        break;
    }
    return QStringLiteral("Disc %");
}

// One lasting zero, so the price helpers below can return a reference even when the medicine has
// no price; returning a temporary would leave the caller a dangling reference.
const ExactAmount &zero()
{
    static const ExactAmount none;
    return none;
}

// The figures are compared on every read of a line, so they are looked at in place:
// a copy of each would cost what keeping the figures saves.

// MedicineItem::packPrice(): the sale price when above 0, else the MRP when above 0.
const ExactAmount &packPriceOf(const MedicineItem &medicine)
{
    // Example: a sale price of 0 with an MRP of 60 gives 60; both missing, or both 0 or below,
    // gives 0.
    if (medicine.salePrice && medicine.salePrice->sign() > 0)
        return *medicine.salePrice;
    if (medicine.mrp && medicine.mrp->sign() > 0)
        return *medicine.mrp;
    return zero();
}

// The price the MRP value goes by: the MRP whenever the batch has one, else the sale price.
const ExactAmount &mrpOf(const MedicineItem &medicine)
{
    // Unlike packPriceOf, an MRP that is present wins even when it is 0 or negative.
    if (medicine.mrp)
        return *medicine.mrp;
    return medicine.salePrice && medicine.salePrice->sign() > 0 ? *medicine.salePrice : zero();
}

const ExactAmount &availableOf(const MedicineItem &medicine)
{
    // A present availableQty is used even when it is 0; stockQty counts only when availableQty is
    // missing.
    return medicine.availableQty ? *medicine.availableQty : medicine.stockQty;
}

} // namespace

PosCartLine::PosCartLine(MedicineItem item)
    : medicine(std::move(item))
    , gstPercent(medicine.gstPercent.value_or(ExactAmount()))
    , key(++lastKey)
{}

// No figures yet, or any of the eight inputs differing, forces a fresh working; the prices are
// compared through the helpers' references, so nothing is copied.
bool PosCartLine::figuresCurrent() const
{
    if (!_figures)
        return false;
    const Inputs &in = _figures->inputs;
    return in.packPrice == packPriceOf(medicine) && in.packSize == medicine.packSize()
           && in.gstPercent == gstPercent && in.mrp == mrpOf(medicine)
           && in.availableQty == availableOf(medicine) && in.discountText == discountText
           && in.strips == strips && in.tabs == tabs;
}

const PosCartLine::Figures &PosCartLine::figures() const
{
    if (figuresCurrent())
        return *_figures;
    // The inputs are captured first, so the next figuresCurrent compares against exactly what
    // these figures were worked from.
    Figures worked{Inputs{packPriceOf(medicine), medicine.packSize(), gstPercent, mrpOf(medicine),
                          availableOf(medicine), discountText, strips, tabs}};
    const Inputs &in = worked.inputs;
    worked.stripPrice = in.packPrice;
    worked.gstRate = gstPercent;
    Amounts &amounts = worked.amounts;
    // strips × price + tabs × price / pack, over one denominator.
    const ExactAmount pack(in.packSize);
    // Example: 2 strips and 3 loose tablets of a pack of 10 at 50 a strip give 23 tablets and a
    // base of 23 × 50 / 10 = 115.
    const ExactAmount tablets = strips * pack + tabs;
    amounts.base = tablets * worked.stripPrice / pack;
    // Continuing: a 10% discount gives 11.5, so 103.5 is taxable; 12% GST on that is 12.42, for a
    // total of 115.92. A discount text that is no figure counts as 0 here.
    amounts.discount = amounts.base * readCell(PosCell::Discount, in.discountText).value / 100;
    amounts.taxable = amounts.base - amounts.discount;
    amounts.tax = amounts.taxable * worked.gstRate / 100;
    amounts.total = amounts.taxable + amounts.tax;
    // Example: an MRP of 60 with 12% GST is 67.2 a strip, and 23 tablets of a pack of 10 come to
    // 67.2 × 23 / 10 = 154.56.
    worked.mrpValue = in.mrp * (ExactAmount(100) + worked.gstRate) / 100 * tablets / pack;
    worked.available = in.availableQty;
    // Only strictly more tablets than the batch holds counts as over stock; exactly the stock is
    // fine.
    worked.overStock = tablets > worked.available;
    worked.stripPriceText = amountText(worked.stripPrice);
    worked.lineTotalText = amountText(amounts.total);
    // The figures are kept in a mutable member, so const getters can refresh them.
    _figures = std::move(worked);
    return *_figures;
}

const PosCartLine::Amounts &PosCartLine::amounts() const
{
    return figures().amounts;
}

ExactAmount PosCartLine::stripPrice() const
{
    return figures().stripPrice;
}

const QString &PosCartLine::stripPriceText() const
{
    return figures().stripPriceText;
}

const QString &PosCartLine::lineTotalText() const
{
    return figures().lineTotalText;
}

ExactAmount PosCartLine::tabletPrice() const
{
    // Goes through the kept strip price; the pack size is read again from the medicine.
    return stripPrice() / ExactAmount(medicine.packSize());
}

ExactAmount PosCartLine::gstRate() const
{
    return figures().gstRate;
}

ExactAmount PosCartLine::baseTotal() const
{
    return amounts().base;
}

ExactAmount PosCartLine::discountPercent() const
{
    // Read straight from the text on each call rather than from the kept figures.
    return readCell(PosCell::Discount, discountText).value;
}

ExactAmount PosCartLine::discountAmount() const
{
    return amounts().discount;
}

ExactAmount PosCartLine::taxableTotal() const
{
    return amounts().taxable;
}

ExactAmount PosCartLine::taxAmount() const
{
    return amounts().tax;
}

ExactAmount PosCartLine::lineTotal() const
{
    return amounts().total;
}

ExactAmount PosCartLine::stockQuantity() const
{
    // The same tablet count the figures use, worked out without touching them.
    return strips * ExactAmount(medicine.packSize()) + tabs;
}

ExactAmount PosCartLine::available() const
{
    return figures().available;
}

bool PosCartLine::isOverStock() const
{
    return figures().overStock;
}

ExactAmount PosCartLine::mrpValue() const
{
    return figures().mrpValue;
}

TypedField PosCartLine::readCell(PosCell cell, const QString &text) const
{
    switch (cell) {
    case PosCell::Strips:
        return readTypedQuantity(cellLabel(cell), text, medicine.packSize());
    case PosCell::Tabs:
        return readTypedQuantity(cellLabel(cell), text);
    case PosCell::Discount:
        break;
    }
    TypedField read = readTypedField(cellLabel(cell), text, TypedKind::Figure);
    // Rounding comes before the clamp: "150" becomes 100, "-3" becomes 0 and "12.4" becomes 12.
    read.value = clamp(ExactAmount(read.value.roundedWhole()), 0, 100);
    return read;
}

std::optional<QString> PosCartLine::cellProblem(PosCell cell) const
{
    switch (cell) {
    case PosCell::Strips:
        // Each cell is checked from its stored text, not its number, so a problem lasts until the
        // text itself is mended.
        return readCell(cell, stripsText).problem;
    case PosCell::Tabs:
        return readCell(cell, tabsText).problem;
    case PosCell::Discount:
        break;
    }
    return readCell(cell, discountText).problem;
}

std::optional<std::pair<PosCell, QString>> PosCartLine::problem() const
{
    // A fixed order: strips are reported before loose tablets, and loose tablets before the
    // discount.
    for (PosCell cell : {PosCell::Strips, PosCell::Tabs, PosCell::Discount}) {
        if (std::optional<QString> found = cellProblem(cell))
            return std::pair{cell, *found};
    }
    return std::nullopt;
}

std::optional<QString> PosCartLine::placeStrips(const ExactAmount &typed)
{
    const ExactAmount stock = available();
    // Example: a stock of 45 tablets with a pack of 10 allows floor(4.5) = 4 strips; typing 6
    // stores 4 and warns "Max strips: 4 (stock: 45 tabs)".
    const ExactAmount most = max(ExactAmount(), (stock / ExactAmount(medicine.packSize())).floor());
    strips = clamp(typed, 0, most);
    // The warning compares the typed value; a negative value is cut back to 0 without any warning.
    if (typed > most)
        return QStringLiteral("Max strips: %1 (stock: %2 tabs)")
            .arg(wholeNumberText(most), wholeNumberText(stock));
    return std::nullopt;
}

std::optional<QString> PosCartLine::placeTabs(const ExactAmount &typed)
{
    const ExactAmount stock = available();
    // Example: a stock of 45 with 4 strips leaves 5 loose tablets. If the strips already exceed
    // the stock (after addOneStrip), the remainder is negative and the limit becomes 0.
    const ExactAmount remaining = stock - strips * ExactAmount(medicine.packSize());
    const ExactAmount most = clamp(remaining, 0, max(ExactAmount(), stock));
    tabs = clamp(typed, 0, most);
    if (typed > most)
        return QStringLiteral("Max loose tabs: %1 (stock: %2 tabs, %3 strips already entered)")
            .arg(wholeNumberText(most), wholeNumberText(stock), wholeNumberText(strips));
    return std::nullopt;
}

// Any cut-back warning is dropped here; only the commits return it.
void PosCartLine::typeCell(PosCell cell, const QString &text)
{
    switch (cell) {
    case PosCell::Strips:
        stripsText = text;
        placeStrips(readCell(cell, text).value);
        break;
    case PosCell::Tabs:
        tabsText = text;
        // The loose-tablet limit uses the strips already placed, so strips typed later do not cut
        // back tablets placed before.
        placeTabs(readCell(cell, text).value);
        break;
    case PosCell::Discount:
        discountText = text;
        break;
    }
}

std::optional<QString> PosCartLine::commitStrips(const QString &text)
{
    const TypedField read = readCell(PosCell::Strips, text);
    const std::optional<QString> warning = placeStrips(read.value);
    // A reading with a problem keeps the typed text; otherwise the text becomes the quantity
    // actually kept, so "6" with a limit of 4 shows "4".
    stripsText = read.problem ? text : quantityText(strips);
    return warning;
}

std::optional<QString> PosCartLine::commitTabs(const QString &text)
{
    const TypedField read = readCell(PosCell::Tabs, text);
    const std::optional<QString> warning = placeTabs(read.value);
    tabsText = read.problem ? text : quantityText(tabs);
    return warning;
}

void PosCartLine::commitDiscount(const QString &text)
{
    const TypedField read = readCell(PosCell::Discount, text);
    // Example: "12.5" settles as "13", and "abc" stays as typed and remains the cell's problem.
    discountText = read.problem ? text : wholeNumberText(read.value);
}

void PosCartLine::addOneStrip()
{
    // The strip is added without a stock check, so the line can go over stock, and the row then
    // marks it.
    strips += 1;
    stripsText = quantityText(strips);
}

std::optional<QString> reopenedBillOf(const QList<PosCartLine> &lines)
{
    // Lines are searched in list order, and the first one carrying a reopened bill decides.
    for (const PosCartLine &line : lines) {
        if (line.reopenedFrom)
            return line.reopenedFrom;
    }
    return std::nullopt;
}

QString wholeNumberText(const ExactAmount &value)
{
    return QString::number(value.roundedWhole());
}

} // namespace tessaro
