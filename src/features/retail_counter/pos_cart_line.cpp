#include "features/retail_counter/pos_cart_line.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/typed_number.h"
#include "features/sales_documents/sales_document_format.h"

namespace tessaro {

namespace {

std::atomic<qint64> lastKey{0};

// The text of a quantity cell: empty for nothing, otherwise the quantity as billed.
QString quantityText(double value)
{
    return value == 0 ? QString() : sales_documents::exactQuantityText(value);
}

} // namespace

PosCartLine::PosCartLine(MedicineItem item)
    : medicine(std::move(item))
    , gstPercent(medicine.gstPercent.value_or(0))
    , key(++lastKey)
{}

double PosCartLine::stripPrice() const
{
    return medicine.packPrice();
}

double PosCartLine::tabletPrice() const
{
    return medicine.tabletPrice();
}

double PosCartLine::baseTotal() const
{
    return strips * stripPrice() + tabs * tabletPrice();
}

double PosCartLine::discountPercent() const
{
    return std::clamp(typedNumber(discountText), 0.0, 100.0);
}

double PosCartLine::discountAmount() const
{
    return baseTotal() * (discountPercent() / 100);
}

double PosCartLine::taxableTotal() const
{
    const double base = baseTotal();
    return base - base * (discountPercent() / 100);
}

double PosCartLine::taxAmount() const
{
    return (baseTotal() - discountAmount()) * gstPercent / 100;
}

double PosCartLine::lineTotal() const
{
    return taxableTotal() + taxAmount();
}

double PosCartLine::stockQuantity() const
{
    return strips * double(medicine.packSize()) + tabs;
}

double PosCartLine::available() const
{
    return medicine.availableQty.value_or(medicine.stockQty);
}

bool PosCartLine::isOverStock() const
{
    return stockQuantity() > available();
}

std::optional<QString> PosCartLine::commitStrips(const QString &text)
{
    const double value = typedNumber(text);
    const double stock = available();
    const double most = std::max(0.0, std::floor(stock / double(medicine.packSize())));
    strips = std::clamp(value, 0.0, most);
    stripsText = quantityText(strips);
    if (value > most)
        return QStringLiteral("Max strips: %1 (stock: %2 tabs)")
            .arg(wholeNumberText(most), wholeNumberText(stock));
    return std::nullopt;
}

std::optional<QString> PosCartLine::commitTabs(const QString &text)
{
    const double value = typedNumber(text);
    const double stock = available();
    const double remaining = stock - strips * double(medicine.packSize());
    const double most = std::clamp(remaining, 0.0, std::max(0.0, stock));
    tabs = std::clamp(value, 0.0, most);
    tabsText = quantityText(tabs);
    if (value > most)
        return QStringLiteral("Max loose tabs: %1 (stock: %2 tabs, %3 strips already entered)")
            .arg(wholeNumberText(most), wholeNumberText(stock), wholeNumberText(strips));
    return std::nullopt;
}

void PosCartLine::commitDiscount(const QString &text)
{
    const double whole = std::round(typedNumber(text));
    discountText = wholeNumberText(std::clamp(whole, 0.0, 100.0));
}

void PosCartLine::addOneStrip()
{
    strips += 1;
    stripsText = wholeNumberText(strips);
}

std::optional<QString> reopenedBillOf(const QList<PosCartLine> &lines)
{
    for (const PosCartLine &line : lines) {
        if (line.reopenedFrom)
            return line.reopenedFrom;
    }
    return std::nullopt;
}

QString wholeNumberText(double value)
{
    // std::round takes halves away from zero; adding 0.0 turns a negative zero into 0.
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

} // namespace tessaro
