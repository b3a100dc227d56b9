/*
 * Implements a purchase line: its cell texts, the figures worked out from them, and the checks
 * that decide whether it may be submitted. Numbers are kept as the text typed or imported and read
 * on demand, with an unreadable one reading as 0. purchaseCellProblem is the single range check
 * behind cellProblem, the totals, tabsPerStripValue and refusedLineProblem. fill() writes a cell
 * the way an import does; edit() writes it the way the user does and marks its confidence as
 * checked. purchaseTablets and purchaseQuantityText turn strips into tablets to six decimals.
 */
#include "features/purchase/purchase_line.h"

#include <algorithm>
#include <utility>

#include "base/typed_number.h"
#include "features/sales_documents/sales_document_format.h"

namespace tessaro {

namespace {

// Used when the Tabs/Strip cell is empty or refused.
constexpr qint64 defaultTabsPerStrip = 10;

QString &textOf(PurchaseLine &line, PurchaseLineField field)
{
    // The line itself is not const, so writing through the cast reference is well defined, and one
    // switch in text() serves both reading and writing.
    return const_cast<QString &>(std::as_const(line).text(field));
}

// cellProblem checks the cells in this order, so when several are refused, the quantity's problem
// is the one reported.
constexpr PurchaseLineField numberFields[] = {
    PurchaseLineField::quantity,   PurchaseLineField::purchasePrice, PurchaseLineField::mrp,
    PurchaseLineField::gstPercent, PurchaseLineField::tabsPerStrip,
};

// isValid() with the quantity and rate already read.
bool validWith(const PurchaseLine &line, const ExactAmount &quantity, const ExactAmount &rate)
{
    // A line needs a non-blank name and a positive quantity; a rate or MRP of 0 passes, but a
    // negative one does not.
    return !line.medicineName.trimmed().isEmpty() && quantity.sign() > 0 && rate.sign() >= 0
           && line.mrpValue().sign() >= 0 && !line.cellProblem();
}

// A number cell as the line's figures take it: a refused text counts as 0.
ExactAmount acceptedNumber(PurchaseLineField field, const QString &text)
{
    // For example, a GST cell of "150" is out of range, so the totals use 0 for it, while gst()
    // still reads 150.
    return purchaseCellProblem(field, text) ? ExactAmount() : readPurchaseNumber(text);
}

} // namespace

ExactAmount readPurchaseNumber(const QString &text)
{
    return readTypedFigure(text).value_or(ExactAmount());
}

std::optional<QString> purchaseCellProblem(PurchaseLineField field, const QString &text)
{
    struct Range
    {
        const char *label;
        qint64 max;
    };
    Range range{};
    switch (field) {
    case PurchaseLineField::quantity:
        range = {"Strips", 10'000'000};
        break;
    case PurchaseLineField::purchasePrice:
        range = {"Rate", 10'000'000};
        break;
    case PurchaseLineField::mrp:
        range = {"MRP", 10'000'000};
        break;
    case PurchaseLineField::gstPercent:
        range = {"GST %", 100};
        break;
    case PurchaseLineField::tabsPerStrip:
        // Tablets booked are strips times this: a pack never holds more, and the
        // product stays exact.
        range = {"Tabs/Strip", maxTabsPerStrip};
        break;
    default:
        return std::nullopt;
    }
    const QString trimmed = text.trimmed();
    // An empty cell is never a problem; it reads as 0.
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString label = QString::fromUtf8(range.label);
    // One reading for the check and the value the line takes.
    const TypedField read = readTypedField(label, trimmed, TypedKind::Figure);
    if (read.problem)
        return read.problem;
    if (field == PurchaseLineField::tabsPerStrip) {
        // The same reading as tabsPerStripValue(), so that what passes here is what is sent.
        const std::optional<qint64> whole = readTypedWhole(trimmed);
        // "0", anything above maxTabsPerStrip, and text with no whole reading are all refused.
        if (!whole || *whole < 1 || *whole > maxTabsPerStrip)
            return QStringLiteral("%1 must be a whole number from 1 to %2: %3 is not.")
                .arg(label, QString::number(range.max), trimmed);
        return std::nullopt;
    }
    // The bounds are inclusive: a GST of "100" passes, while "100.5" and "-1" do not.
    if (read.value.sign() < 0 || read.value > ExactAmount(range.max))
        return QStringLiteral("%1 must be from 0 to %2: %3 is outside.")
            .arg(label, QString::number(range.max), trimmed);
    return std::nullopt;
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
    // Each enumerator returns above, so a field added to PurchaseLineField needs a case here.
    Q_UNREACHABLE();
}

void PurchaseLine::fill(PurchaseLineField field, const QString &text)
{
    // Writes the text alone: confidences, flags and warnings stay as they are, which is how an
    // import fills a line without confirming it.
    textOf(*this, field) = text;
}

void PurchaseLine::markValuesVerified()
{
    confidences.setAll(purchaseconfidence::full);
}

void PurchaseLine::edit(PurchaseLineField field, const QString &text)
{
    fill(field, text);
    // Retyping the quantity clears the import's suspicion about it and its warning.
    if (field == PurchaseLineField::quantity) {
        suspiciousQty = false;
        warningMessage.reset();
    }
    Confidence *checked = confidences.find(field);
    // The other cells are no import's reading, so editing them checks nothing.
    if (!checked)
        return;
    *checked = purchaseconfidence::full;
    // Only an edit of a cell that has a confidence marks the line as confirmed by hand.
    manuallyConfirmed = true;
}

void PurchaseLine::clear()
{
    *this = PurchaseLine();
}

ExactAmount PurchaseLine::qty() const
{
    // The raw reading, with no range check; an unreadable cell gives 0.
    return readPurchaseNumber(quantity);
}

ExactAmount PurchaseLine::price() const
{
    return readPurchaseNumber(purchasePrice);
}

ExactAmount PurchaseLine::gst() const
{
    return readPurchaseNumber(gstPercent);
}

ExactAmount PurchaseLine::mrpValue() const
{
    return readPurchaseNumber(mrp);
}

qint64 PurchaseLine::tabsPerStripValue() const
{
    // A refused cell stops submitting and printing (refusedLineProblem), so the default
    // stands only for an empty cell wherever a figure reaches the server or paper.
    if (purchaseCellProblem(PurchaseLineField::tabsPerStrip, tabsPerStrip))
        return defaultTabsPerStrip;
    return readTypedWhole(tabsPerStrip).value_or(defaultTabsPerStrip);
}

ExactAmount PurchaseLine::taxableTotal() const
{
    // Refused cells count as 0: quantity "2" at rate "50" gives 100, but quantity "-2" gives 0.
    return acceptedNumber(PurchaseLineField::quantity, quantity)
           * acceptedNumber(PurchaseLineField::purchasePrice, purchasePrice);
}

ExactAmount PurchaseLine::gstAmount() const
{
    // For example, a taxable 100 at "12" percent gives 12, and lineTotal() then gives 112.
    return taxableTotal() * acceptedNumber(PurchaseLineField::gstPercent, gstPercent) / ExactAmount(100);
}

ExactAmount PurchaseLine::lineTotal() const
{
    return taxableTotal() + gstAmount();
}

bool PurchaseLine::isValid() const
{
    // Reads the raw quantity and rate, unlike figures(); a refused cell still fails through the
    // cellProblem check in validWith.
    return validWith(*this, qty(), price());
}

std::optional<QString> PurchaseLine::cellProblem() const
{
    for (const PurchaseLineField field : numberFields) {
        if (auto problem = purchaseCellProblem(field, text(field)))
            return problem;
    }
    return std::nullopt;
}

PurchaseLine::Figures PurchaseLine::figures() const
{
    // Each cell is read once here, and the readings are shared by both totals and the validity
    // check.
    const ExactAmount accepted = acceptedNumber(PurchaseLineField::quantity, quantity);
    const ExactAmount rate = acceptedNumber(PurchaseLineField::purchasePrice, purchasePrice);
    const ExactAmount taxable = accepted * rate;
    return {taxable, taxable * acceptedNumber(PurchaseLineField::gstPercent, gstPercent) / ExactAmount(100),
            validWith(*this, accepted, rate), cellProblem().has_value()};
}

QJsonObject PurchaseLine::toJson() const
{
    // The number cells go out as the text they hold, not as parsed figures; a missing warning goes
    // out as JSON null.
    QJsonObject json{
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
        {QStringLiteral("suspiciousQty"), suspiciousQty},
        {QStringLiteral("warningMessage"), warningMessage ? QJsonValue(*warningMessage) : QJsonValue()},
        {QStringLiteral("manuallyConfirmed"), manuallyConfirmed},
    };
    confidences.write(json);
    return json;
}

ExactAmount purchaseTablets(const ExactAmount &strips, qint64 tabsPerStrip)
{
    // For example, 2.5 strips at 10 give 25 tablets, and 61/7 strips written to fifteen decimals
    // give 61 once rounded to six.
    return (strips * ExactAmount(tabsPerStrip)).roundedTo(6);
}

bool hasWholeTablets(const PurchaseLine &line)
{
    return purchaseTablets(line.qty(), line.tabsPerStripValue()).isWhole();
}

QString purchaseQuantityText(const ExactAmount &strips, qint64 tabsPerStrip)
{
    using sales_documents::exactQuantityText;
    // The divisor is at least 1, so a pack of 0 cannot cause a division by zero below.
    const ExactAmount pack(std::max<qint64>(1, tabsPerStrip));
    // To six decimals of a tablet, as purchaseTablets() books them.
    const ExactAmount tablets = (strips * ExactAmount(tabsPerStrip)).roundedTo(6);
    // The floor is taken of the size and the sign is then put back, so negative amounts split the
    // same way as positive ones. For 2.5 strips at 10 this gives 25 tablets: 2 whole strips and 5
    // loose, shown as the whole strips, " + ", then the loose tablets and " Tab".
    const ExactAmount wholeStrips = (tablets / pack).abs().floor();
    const ExactAmount whole = tablets.sign() < 0 ? -wholeStrips : wholeStrips;
    const ExactAmount loose = (tablets - whole * pack).roundedTo(3);
    if (loose.isZero())
        return exactQuantityText(whole);
    // For 0.3 strips at 10 this gives 3 tablets and no whole strip, so only the loose tablets and
    // " Tab" are shown.
    if (whole.isZero())
        return exactQuantityText(loose) + QStringLiteral(" Tab");
    return exactQuantityText(whole) + QStringLiteral(" + ") + exactQuantityText(loose)
           + QStringLiteral(" Tab");
}

std::optional<QString> refusedLineProblem(const QList<PurchaseLine> &lines)
{
    for (qsizetype row = 0; row < lines.size(); ++row) {
        // Only the first refused cell is reported, numbered from 1 as the user counts lines.
        if (const auto problem = lines.at(row).cellProblem())
            return QStringLiteral("Line %1: %2").arg(QString::number(row + 1), *problem);
    }
    return std::nullopt;
}

} // namespace tessaro
