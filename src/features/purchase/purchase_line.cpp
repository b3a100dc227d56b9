#include "features/purchase/purchase_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "features/sales_documents/sales_document_format.h"
#include "shared/utils/json_read.h"

namespace tessaro {

namespace {

constexpr qint64 defaultTabsPerStrip = 10;
constexpr double fullConfidence = 100;

QString &textOf(PurchaseLine &line, PurchaseLineField field)
{
    return const_cast<QString &>(std::as_const(line).text(field));
}

// isValid() with the quantity and rate already read.
bool validWith(const PurchaseLine &line, double quantity, double rate)
{
    return !line.medicineName.trimmed().isEmpty() && quantity > 0 && rate >= 0 && line.mrpValue() >= 0;
}

} // namespace

double readPurchaseNumber(const QString &text)
{
    return json::parseNumber(text).value_or(0.0);
}

const QString &PurchaseLine::text(PurchaseLineField field) const
{
    switch (field) {
    case PurchaseLineField::medicineName:
        return medicineName;
    case PurchaseLineField::genericName:
        return genericName;
    case PurchaseLineField::companyName:
        return companyName;
    case PurchaseLineField::category:
        return category;
    case PurchaseLineField::barcode:
        return barcode;
    case PurchaseLineField::rackLocation:
        return rackLocation;
    case PurchaseLineField::hsnCode:
        return hsnCode;
    case PurchaseLineField::drugSchedule:
        return drugSchedule;
    case PurchaseLineField::batchNumber:
        return batchNumber;
    case PurchaseLineField::expiryDate:
        return expiryDate;
    case PurchaseLineField::quantity:
        return quantity;
    case PurchaseLineField::tabsPerStrip:
        return tabsPerStrip;
    case PurchaseLineField::purchasePrice:
        return purchasePrice;
    case PurchaseLineField::mrp:
        return mrp;
    case PurchaseLineField::gstPercent:
        return gstPercent;
    }
    Q_UNREACHABLE();
}

void PurchaseLine::fill(PurchaseLineField field, const QString &text)
{
    textOf(*this, field) = text;
}

void PurchaseLine::edit(PurchaseLineField field, const QString &text)
{
    fill(field, text);
    double *confidence = nullptr;
    switch (field) {
    case PurchaseLineField::medicineName:
        confidence = &medicineNameConfidence;
        break;
    case PurchaseLineField::quantity:
        confidence = &quantityConfidence;
        suspiciousQty = false;
        warningMessage.reset();
        break;
    case PurchaseLineField::purchasePrice:
        confidence = &purchasePriceConfidence;
        break;
    case PurchaseLineField::mrp:
        confidence = &mrpConfidence;
        break;
    case PurchaseLineField::gstPercent:
        confidence = &gstPercentConfidence;
        break;
    case PurchaseLineField::batchNumber:
        confidence = &batchNumberConfidence;
        break;
    case PurchaseLineField::expiryDate:
        confidence = &expiryDateConfidence;
        break;
    default:
        // The other cells are no import's reading, so editing them checks nothing.
        return;
    }
    *confidence = fullConfidence;
    manuallyConfirmed = true;
}

void PurchaseLine::clear()
{
    *this = PurchaseLine();
}

double PurchaseLine::qty() const
{
    return readPurchaseNumber(quantity);
}

double PurchaseLine::price() const
{
    return readPurchaseNumber(purchasePrice);
}

double PurchaseLine::gst() const
{
    return readPurchaseNumber(gstPercent);
}

double PurchaseLine::mrpValue() const
{
    return readPurchaseNumber(mrp);
}

qint64 PurchaseLine::tabsPerStripValue() const
{
    bool ok = false;
    const qint64 value = tabsPerStrip.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : defaultTabsPerStrip;
}

double PurchaseLine::taxableTotal() const
{
    return qty() * price();
}

double PurchaseLine::gstAmount() const
{
    return taxableTotal() * gst() / 100;
}

double PurchaseLine::lineTotal() const
{
    return taxableTotal() + gstAmount();
}

bool PurchaseLine::isValid() const
{
    return validWith(*this, qty(), price());
}

PurchaseLine::Figures PurchaseLine::figures() const
{
    const double quantity = qty();
    const double rate = price();
    const double taxable = quantity * rate;
    return {taxable, taxable * gst() / 100, validWith(*this, quantity, rate)};
}

QJsonObject PurchaseLine::toJson() const
{
    return QJsonObject{
        {QStringLiteral("medicineName"), medicineName},
        {QStringLiteral("genericName"), genericName},
        {QStringLiteral("companyName"), companyName},
        {QStringLiteral("category"), category},
        {QStringLiteral("barcode"), barcode},
        {QStringLiteral("rackLocation"), rackLocation},
        {QStringLiteral("hsnCode"), hsnCode},
        {QStringLiteral("drugSchedule"), drugSchedule},
        {QStringLiteral("batchNumber"), batchNumber},
        {QStringLiteral("expiryDate"), expiryDate},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("tabsPerStrip"), tabsPerStrip},
        {QStringLiteral("purchasePrice"), purchasePrice},
        {QStringLiteral("mrp"), mrp},
        {QStringLiteral("gstPercent"), gstPercent},
        {QStringLiteral("medicineNameConfidence"), medicineNameConfidence},
        {QStringLiteral("quantityConfidence"), quantityConfidence},
        {QStringLiteral("purchasePriceConfidence"), purchasePriceConfidence},
        {QStringLiteral("mrpConfidence"), mrpConfidence},
        {QStringLiteral("gstPercentConfidence"), gstPercentConfidence},
        {QStringLiteral("batchNumberConfidence"), batchNumberConfidence},
        {QStringLiteral("expiryDateConfidence"), expiryDateConfidence},
        {QStringLiteral("suspiciousQty"), suspiciousQty},
        {QStringLiteral("warningMessage"), warningMessage ? QJsonValue(*warningMessage) : QJsonValue()},
        {QStringLiteral("manuallyConfirmed"), manuallyConfirmed},
    };
}

double purchaseTablets(double strips, qint64 tabsPerStrip)
{
    return std::round(strips * double(tabsPerStrip) * 1e6) / 1e6;
}

bool hasWholeTablets(const PurchaseLine &line)
{
    const double tablets = purchaseTablets(line.qty(), line.tabsPerStripValue());
    return tablets == std::round(tablets);
}

QString purchaseQuantityText(double strips, qint64 tabsPerStrip)
{
    using sales_documents::exactQuantityText;
    const double pack = double(std::max<qint64>(1, tabsPerStrip));
    const double tablets = purchaseTablets(strips, tabsPerStrip);
    const double whole = std::trunc(tablets / pack);
    const double loose = std::round((tablets - whole * pack) * 1e3) / 1e3;
    if (loose == 0)
        return exactQuantityText(whole);
    if (whole == 0)
        return exactQuantityText(loose) + QStringLiteral(" Tab");
    return exactQuantityText(whole) + QStringLiteral(" + ") + exactQuantityText(loose)
           + QStringLiteral(" Tab");
}

} // namespace tessaro
