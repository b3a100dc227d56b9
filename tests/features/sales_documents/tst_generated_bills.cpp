// Generated bills through every sales document builder: each PDF is built by the
// program's own builders, its text read back, and the printed figures checked against
// each other and against what was billed. Bills are printed from the counter's lines
// and from the invoice a server makes of the posted sale (after the save, on a reprint
// and in a buyer's "All Invoices"). support/seeded_bills.h says how to run more bills
// or one failing seed alone.

#include <numeric>

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include "features/customer_console/customer_console_logic.h"
#include "features/retail_counter/retail_sale.h"
#include "features/sales_documents/combined_invoices.h"
#include "features/sales_documents/invoice_receipt_lines.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/sales_documents/receipt_line_mapping.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/settings/company_profile.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "sales_document_fixtures.h"
#include "shared/documents/amount_in_words.h"
#include "support/exact_figures.h"
#include "support/retail_sale_payload.h"
#include "support/seeded_bills.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

const QString storeGst = QStringLiteral("29ABCDE1234F1Z5");
const QString localBuyerGst = QStringLiteral("29LAKES1234L1Z9");
const QString otherStateBuyerGst = QStringLiteral("33HOSUR1234H1Z3");
const QString money = QStringLiteral(R"((-?\d+\.\d\d))");

const QList<double> gstRates{0, 5, 12, 18, 28};
// Bills per test function of a run that sets no TESSARO_GENERATED_BILLS: a few seconds
// on two cores under the sanitizers. Larger runs are for the README's command.
constexpr int defaultBills = 5;
const QList<qint64> packs{1, 6, 10, 15, 30};
// Line discounts as typed: whole percents and decimals.
const QList<QString> typedDiscounts{"1", "2.5", "0.5", "7.25", "12.75", "18", "30", "33.33"};

// A medicine of the bill; a third are cheap strips (under ₹10), whose tablet price is
// a fraction of a paisa in packs of 6, 15 or 30.
MedicineItem generatedMedicine(BillRandom &random, int index)
{
    MedicineItem item;
    item.id = index + 1;
    item.batchId = 100 + index;
    item.medicineName = QStringLiteral("Item-%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    item.companyName = QStringLiteral("Maker%1").arg(index + 1);
    item.batchNumber = QStringLiteral("B%1").arg(index + 1);
    item.expiryDate = QStringLiteral("2028-0%1-28").arg(random.between(1, 9));
    item.salePrice = decimalOf(random.chance(33) ? random.price(100, 999) : random.price(100, 99999));
    item.mrp = *item.salePrice + decimalOf(random.price(0, 2000));
    item.unitsPerPack = random.pick(packs);
    item.gstPercent = decimalOf(random.pick(gstRates));
    item.stockQty = 100000;
    item.availableQty = 100000;
    return item;
}

// A retail bill: whole strips, loose tablets, both, or a fraction of a strip typed in
// the strips cell (half a strip of an even pack), with or without a line discount.
QList<PosCartLine> generatedCart(BillRandom &random)
{
    QList<PosCartLine> cart;
    const int lines = random.between(1, 8);
    for (int i = 0; i < lines; ++i) {
        PosCartLine line(generatedMedicine(random, i));
        line.gstPercent = line.medicine.gstPercent.value_or(0);
        const RetailQuantity quantity = retailQuantity(random, line.medicine.packSize());
        line.strips = ExactAmount::fromNumber(quantity.strips);
        line.tabs = ExactAmount::fromNumber(quantity.tabs);
        if (random.chance(40))
            line.discountText = random.pick(typedDiscounts);
        cart.append(line);
    }
    return cart;
}

// One line of a bill as the server billed it, in paise, with the tablets it sold and
// the tablets it gave free (the free items posted with it).
struct BilledLine
{
    QString name;
    qint64 pack = 1;
    double tablets = 0;
    double freeTablets = 0;
    qint64 amount = 0;
    qint64 discount = 0;
    qint64 taxable = 0;
    qint64 tax = 0;
    qint64 lineTotal = 0;
};

// How a server works out the figures of the invoice it makes of a posted sale.
enum class ServerRule {
    // Each item to the paisa (quantity times unit price, the discount percent of that,
    // GST on the rest, each rounded); totals that are the sums of the items.
    eachItem,
    // Every figure exact: the items' figures unrounded, each total their exact sum
    // rounded once. The printed items, each to the paisa, may then miss a total by a
    // paisa or two.
    exactSums,
    // Each item to the paisa by rules of its own: the unit price held to the paisa (and
    // given so), the discount and the GST cut down to the paisa. Its discountAmount and
    // taxAmount are not what the client would work out, and some items give a
    // taxableAmount in place of the lineTotal.
    ownFigures,
    // Each figure of an item rounded once from its exact value, apart from the others:
    // the discount and the taxable amount may miss the amount by a paisa, and the
    // taxable amount and the tax the line total. It gives them all; its totals are the
    // sums of its items' figures.
    eachFigureOnce,
};

QString ruleName(ServerRule rule)
{
    switch (rule) {
    case ServerRule::eachItem:
        return QStringLiteral("a server rounding each item");
    case ServerRule::exactSums:
        return QStringLiteral("a server summing exact figures");
    case ServerRule::ownFigures:
        return QStringLiteral("a server with figures of its own");
    case ServerRule::eachFigureOnce:
        return QStringLiteral("a server rounding each figure once");
    }
    return {};
}

const QList<ServerRule> serverRules{ServerRule::eachItem, ServerRule::exactSums, ServerRule::ownFigures,
                                    ServerRule::eachFigureOnce};

// The invoice a server makes of a posted sale, and its figures in paise.
struct ServerInvoice
{
    QJsonObject details;
    QList<BilledLine> lines;
    qint64 subtotal = 0;
    qint64 tax = 0;
    qint64 itemDiscount = 0;
    qint64 billDiscount = 0;
    qint64 adjustment = 0;
    qint64 total = 0;
    // How far the printed items may miss the totals, in paise: 0 unless the server sums
    // exact figures or rounds each figure apart.
    qint64 slack = 0;
    QString rule;
};

double rupeesOf(qint64 paise)
{
    return double(paise) / 100.0;
}

// Halves away from zero, in whole paise; the percent has at most two decimals.
qint64 percentOf(qint64 paise, double percent)
{
    const qint64 tenThousandths = paise * qint64(std::llround(percent * 100));
    return (tenThousandths + (tenThousandths >= 0 ? 5000 : -5000)) / 10000;
}

// Cut down to the paisa, as a server of its own rules takes a percent.
qint64 percentCutOf(qint64 paise, double percent)
{
    return paise * qint64(std::llround(percent * 100)) / 10000;
}

// A decimal exactly, as a server that keeps exact figures holds it: whole units at a
// scale (10.725 is 10725 at 3). A JSON number stands for the decimal of its shortest
// text. Worked here apart from the program's own arithmetic; every figure of a bill
// fits in its 128 bits.
struct Exact
{
    __int128 units = 0;
    int scale = 0;

    static Exact of(double value)
    {
        const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
        Exact exact;
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        exact.scale = point < 0 ? 0 : int(text.size() - point - 1);
        for (const QChar digit : text) {
            if (digit.isDigit())
                exact.units = exact.units * 10 + digit.digitValue();
        }
        if (text.startsWith(QLatin1Char('-')))
            exact.units = -exact.units;
        return exact;
    }
    static __int128 tenTo(int power)
    {
        __int128 value = 1;
        for (int i = 0; i < power; ++i)
            value *= 10;
        return value;
    }
    Exact times(Exact other) const { return {units * other.units, scale + other.scale}; }
    // A hundredth of it: a percent as a fraction.
    Exact percent() const { return {units, scale + 2}; }
    Exact plus(Exact other) const
    {
        const int common = std::max(scale, other.scale);
        return {units * tenTo(common - scale) + other.units * tenTo(common - other.scale), common};
    }
    Exact minus(Exact other) const { return plus({-other.units, other.scale}); }
    // In paise, halves away from zero.
    qint64 paise() const { return over(1, 2); }
    // It divided by `divisor`, at `places` decimals (in units of 10^-places), halves
    // away from zero.
    qint64 over(qint64 divisor, int places) const
    {
        const __int128 scaled = (units < 0 ? -units : units) * tenTo(std::max(0, places - scale));
        const __int128 unit = tenTo(std::max(0, scale - places)) * divisor;
        const __int128 rounded = (scaled + unit / 2) / unit;
        return qint64(units < 0 ? -rounded : rounded);
    }
};

// An exact figure of a line priced by the strip and sold by the tablet: a decimal over
// the pack (a tablet of a strip of 15 at 180.85 is 180.85 / 15, which no decimal writes).
struct PerPack
{
    Exact times;
    qint64 pack = 1;

    PerPack plus(PerPack other) const
    {
        const qint64 common = std::lcm(pack, other.pack);
        return {times.times({common / pack, 0}).plus(other.times.times({common / other.pack, 0})), common};
    }
    qint64 paise() const { return times.over(pack, 2); }
    // As a server keeping exact figures writes it in its JSON: a decimal of twelve places,
    // which sets no figure of a bill on the other side of a half paisa.
    double number() const
    {
        const qint64 picos = times.over(pack, 12);
        QString digits = QString::number(qAbs(picos)).rightJustified(13, QLatin1Char('0'));
        digits.insert(digits.size() - 12, QLatin1Char('.'));
        return (picos < 0 ? -1 : 1) * digits.toDouble();
    }
};

// One item as `rule` bills it: its figures in paise as a document prints them, and the
// keys of the item that carry them.
struct ItemFigures
{
    BilledLine line;
    QJsonObject keys;
    // The exact figures, when the server keeps them.
    PerPack amount;
    PerPack discount;
    PerPack tax;
    PerPack lineTotal;
};

ItemFigures itemFigures(ServerRule rule, double quantity, double unitPrice, qint64 pack, double percent,
                        double gstRate, int index)
{
    ItemFigures figures;
    BilledLine &line = figures.line;
    // Prices are the strips' to the paisa; a tablet's is the strip's over the pack,
    // exactly, not the unit price the counter sent rounded to a double. A document, given
    // no amount before discount, works it out the same way.
    const Exact stripPrice{Exact::of(unitPrice).times({pack, 0}).paise(), 2};
    const PerPack exactAmount{Exact::of(quantity).times(stripPrice), pack};
    switch (rule) {
    case ServerRule::exactSums: {
        figures.amount = exactAmount;
        figures.discount = {figures.amount.times.times(Exact::of(percent)).percent(), pack};
        const PerPack taxable{figures.amount.times.minus(figures.discount.times), pack};
        figures.tax = {taxable.times.times(Exact::of(gstRate)).percent(), pack};
        figures.lineTotal = taxable.plus(figures.tax);
        // As a document prints them: each figure the server gave rounded once from the
        // decimal it wrote, the taxable amount its line total less its tax, the amount
        // the quantity times the unit price.
        line.discount = figures.discount.paise();
        line.tax = figures.tax.paise();
        line.lineTotal = figures.lineTotal.paise();
        line.taxable = Exact::of(figures.lineTotal.number()).minus(Exact::of(figures.tax.number())).paise();
        line.amount = exactAmount.paise();
        figures.keys = QJsonObject{{"discountAmount", figures.discount.number()},
                                   {"taxAmount", figures.tax.number()},
                                   {"lineTotal", figures.lineTotal.number()}};
        return figures;
    }
    case ServerRule::eachFigureOnce: {
        const PerPack &amount = exactAmount;
        const PerPack discount{amount.times.times(Exact::of(percent)).percent(), pack};
        const PerPack taxable{amount.times.minus(discount.times), pack};
        const PerPack tax{taxable.times.times(Exact::of(gstRate)).percent(), pack};
        line.amount = amount.paise();
        line.discount = discount.paise();
        line.taxable = taxable.paise();
        line.tax = tax.paise();
        line.lineTotal = taxable.plus(tax).paise();
        figures.keys = QJsonObject{{"discountAmount", rupeesOf(line.discount)},
                                   {"taxableAmount", rupeesOf(line.taxable)},
                                   {"taxAmount", rupeesOf(line.tax)},
                                   {"lineTotal", rupeesOf(line.lineTotal)}};
        return figures;
    }
    case ServerRule::eachItem:
        line.amount = exactAmount.paise();
        line.discount = percentOf(line.amount, percent);
        line.taxable = line.amount - line.discount;
        line.tax = percentOf(line.taxable, gstRate);
        break;
    case ServerRule::ownFigures:
        line.amount = std::llround(quantity * double(paiseOf(unitPrice)));
        line.discount = percentCutOf(line.amount, percent);
        line.taxable = line.amount - line.discount;
        line.tax = percentCutOf(line.taxable, gstRate);
        break;
    }
    line.lineTotal = line.taxable + line.tax;
    figures.keys = QJsonObject{{"discountAmount", rupeesOf(line.discount)}};
    if (rule == ServerRule::ownFigures) {
        figures.keys.insert("unitPrice", rupeesOf(paiseOf(unitPrice)));
        figures.keys.insert("taxAmount", rupeesOf(line.tax));
        // A free item (no price) keeps its lineTotal of 0, which marks it free.
        if (index % 2 == 1 && unitPrice > 0)
            figures.keys.insert("taxableAmount", rupeesOf(line.taxable));
        else
            figures.keys.insert("lineTotal", rupeesOf(line.lineTotal));
    } else {
        figures.keys.insert("lineTotal", rupeesOf(line.lineTotal));
    }
    return figures;
}

// What a server bills from a posted sale, by its rule (ServerRule): quantities in
// tablets, free strips as the zero-price items they were posted as, the bill discount
// and CR/DR rounded to the paisa and, when asked, the amount to pay rounded to the
// rupee. Worked in whole paise, apart from the program's own arithmetic.
ServerInvoice serverInvoice(const QJsonObject &posted, const QHash<qint64, MedicineItem> &medicines,
                            bool wholesale, bool toTheRupee, ServerRule rule = ServerRule::eachItem)
{
    ServerInvoice invoice;
    invoice.rule = ruleName(rule);
    QJsonArray items;
    PerPack amounts, discounts, taxes, lineTotals;
    for (const QJsonValue &value : posted.value("items").toArray()) {
        const QJsonObject postedItem = value.toObject();
        const MedicineItem &medicine = medicines.value(postedItem.value("medicineId").toInteger());
        const double quantity = postedItem.value("quantity").toDouble();
        const double unitPrice = postedItem.value("unitPrice").toDouble();
        const double percent = postedItem.value("discountPercent").toDouble();
        const ItemFigures figures = itemFigures(rule, quantity, unitPrice, medicine.packSize(), percent,
                                                postedItem.value("gstRate").toDouble(), int(items.size()));
        BilledLine line = figures.line;
        line.name = medicine.medicineName;
        line.pack = medicine.packSize();
        line.tablets = quantity;
        amounts = amounts.plus(figures.amount);
        discounts = discounts.plus(figures.discount);
        taxes = taxes.plus(figures.tax);
        lineTotals = lineTotals.plus(figures.lineTotal);
        if (unitPrice == 0 && !invoice.lines.isEmpty() && invoice.lines.last().name == line.name)
            invoice.lines.last().freeTablets += quantity;
        else
            invoice.lines.append(line);
        invoice.subtotal += line.amount;
        invoice.tax += line.tax;
        invoice.itemDiscount += line.discount;
        invoice.total += line.lineTotal;
        QJsonObject item{{"medicineId", postedItem.value("medicineId")},
                         {"batchId", postedItem.value("batchId")},
                         {"quantity", quantity},
                         {"unitPrice", unitPrice},
                         {"gstRate", postedItem.value("gstRate")},
                         {"discountPercent", percent},
                         {"freeQty", 0},
                         {"medicine", QJsonObject{{"id", double(medicine.id)},
                                                  {"medicineName", medicine.medicineName},
                                                  {"companyName", *medicine.companyName},
                                                  {"unitsPerPack", double(medicine.packSize())}}},
                         {"batch", QJsonObject{{"id", double(*medicine.batchId)},
                                               {"batchNumber", *medicine.batchNumber},
                                               {"expiryDate", *medicine.expiryDate},
                                               {"mrp", jsonNumberOf(*medicine.mrp)}}}};
        for (auto key = figures.keys.begin(); key != figures.keys.end(); ++key)
            item.insert(key.key(), key.value());
        items.append(item);
    }
    if (rule == ServerRule::exactSums) {
        invoice.subtotal = amounts.paise();
        invoice.itemDiscount = discounts.paise();
        invoice.tax = taxes.paise();
        invoice.total = lineTotals.paise();
        invoice.slack = 2 * invoice.lines.size();
    }
    // Its items' figures add up to its totals, but not to each other.
    if (rule == ServerRule::eachFigureOnce)
        invoice.slack = 2 * invoice.lines.size();
    invoice.billDiscount = paiseOf(posted.value("discountAmount").toDouble());
    invoice.adjustment = paiseOf(posted.value("adjustmentAmount").toDouble());
    invoice.total += invoice.adjustment - invoice.billDiscount;
    if (toTheRupee)
        invoice.total = (invoice.total + (invoice.total >= 0 ? 50 : -50)) / 100 * 100;
    invoice.details = QJsonObject{{"id", 41},
                                  {"invoiceNumber", "INV-41"},
                                  {"invoiceType", wholesale ? "b2b_tax" : "retail"},
                                  {"gstType", posted.value("gstType")},
                                  {"paymentMode", posted.value("paymentMode")},
                                  {"createdAt", "2026-12-14T12:35:00Z"},
                                  {"subtotalAmount", rupeesOf(invoice.subtotal)},
                                  {"totalTaxAmount", rupeesOf(invoice.tax)},
                                  {"discountAmount", rupeesOf(invoice.billDiscount)},
                                  {"adjustmentAmount", rupeesOf(invoice.adjustment)},
                                  {"totalDiscount", rupeesOf(invoice.itemDiscount + invoice.billDiscount)},
                                  {"totalAmount", rupeesOf(invoice.total)},
                                  {"customer", QJsonObject{{"name", "Buyer"}}},
                                  {"items", items}};
    return invoice;
}

CompanyProfile store()
{
    CompanyProfile profile;
    profile.name = QStringLiteral("Halcyra Pharmacy");
    profile.gstNumber = storeGst;
    return profile;
}

SalesReceiptPreviewFields retailFields(const QList<PosCartLine> &cart)
{
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts(cart);
    SalesReceiptPreviewFields fields;
    fields.invoiceNumber = QStringLiteral("INV-1");
    fields.items = posReceiptLines(cart);
    fields.subtotal = amounts.subtotal;
    fields.tax = amounts.tax;
    fields.grandTotal = amounts.grandTotal;
    fields.businessType = QStringLiteral("pharmacy");
    return fields;
}

// A generated retail bill as the counter hands it to the print preview.
struct RetailBill
{
    // Without discounts, no line of the bill has one.
    enum class Discounts { asGenerated, none };

    explicit RetailBill(quint64 seed, Discounts discounts = Discounts::asGenerated)
        : seed(seed)
    {
        BillRandom random(seed);
        cart = generatedCart(random);
        if (discounts == Discounts::none) {
            for (PosCartLine &line : cart)
                line.discountText = QStringLiteral("0");
        }
        fields = retailFields(cart);
        toTheRupee = random.chance(30);
    }

    // The text of its thermal receipt or its A4 slip; with the server's details, printed
    // from the invoice the server holds.
    QString printed(bool thermal, const std::optional<QJsonObject> &details = std::nullopt) const
    {
        SalesPreviewState state = SalesPreviewState::initial(fields);
        state.thermalOverride = thermal;
        if (details)
            state.applyDetails(*details, fields.businessType);
        return printedText(fields, state);
    }

    // The invoice the server makes of the sale the counter posts.
    ServerInvoice server(bool roundsToTheRupee, ServerRule rule) const
    {
        QHash<qint64, MedicineItem> medicines;
        for (const PosCartLine &line : cart)
            medicines.insert(line.medicine.id, line.medicine);
        return serverInvoice(retailSalePayload(RetailSaleParties{}, PosPaymentMode::cash, cart), medicines,
                             false, roundsToTheRupee, rule);
    }

    quint64 seed;
    QList<PosCartLine> cart;
    SalesReceiptPreviewFields fields;
    // Whether the server rounds this bill's amount to pay to the rupee.
    bool toTheRupee = false;
};

// A generated wholesale bill: whole strips or half strips of an even pack, free strips,
// line discounts, a bill discount and a CR/DR, within a state or across a border.
struct WholesaleBill
{
    explicit WholesaleBill(quint64 seed)
        : seed(seed)
    {
        BillRandom random(seed);
        counter.b2bLines.clear();
        const int lines = random.between(1, 8);
        for (int i = 0; i < lines; ++i) {
            const MedicineItem medicine = generatedMedicine(random, i);
            medicines.insert(medicine.id, medicine);
            auto line = std::make_shared<B2BLineForm>();
            MedicineSearchItem chosen;
            chosen.id = medicine.id;
            chosen.medicineName = medicine.medicineName;
            chosen.companyName = medicine.companyName;
            chosen.mrp = *medicine.mrp;
            chosen.batchId = medicine.batchId;
            chosen.batchNumber = *medicine.batchNumber;
            chosen.expiryDate = medicine.expiryDate;
            chosen.unitsPerPack = medicine.unitsPerPack;
            chosen.stockQty = 100000;
            line->medicine = chosen;
            line->fillBatch(chosen);
            line->gstPercent = *medicine.gstPercent;
            line->pack = QStringLiteral("1×%1").arg(medicine.unitsPerPack);
            line->rateText = amountText(*medicine.salePrice);
            // Whole strips, or half strips of an even pack: whole tablets either way.
            const bool half = medicine.unitsPerPack % 2 == 0 && random.chance(30);
            line->qtyText = sales_documents::exactQuantityText(ExactAmount(random.between(1, 20))
                                                               + ExactAmount::fraction(half ? 1 : 0, 2));
            if (random.chance(30))
                line->freeText = QString::number(random.between(1, 3));
            if (random.chance(40))
                line->discountText = random.pick(typedDiscounts);
            counter.b2bLines.append(line);
        }
        if (random.chance(40))
            counter.b2bAdjustmentText = amountText(decimalOf((random.chance(50) ? 1 : -1) * random.price(1, 50000)));
        if (random.chance(40))
            counter.b2bDiscountText = amountText(decimalOf(random.price(1, 500000)));
        // The counter refuses a credit or a discount above the bill, naming the figure to
        // correct.
        if (const std::optional<QString> refusal = billDiscountAboveBillMessage(counter)) {
            if (refusal->startsWith(QStringLiteral("The CR/DR Adj")))
                counter.b2bAdjustmentText.clear();
            if (billDiscountAboveBillMessage(counter))
                counter.b2bDiscountText.clear();
        }
        interstate = random.chance(50);
        counter.b2bGstType = random.pick(interstate ? QList<QString>{"inter", " INTER ", "Inter"}
                                                    : QList<QString>{"intra", "Intra", " intra"});
        toTheRupee = random.chance(30);
        fields = wholesalePreviewFields(counter);
        fields.invoiceNumber = QStringLiteral("INV-1");
        fields.customerName = QStringLiteral("Buyer");
        fields.customerGst = interstate ? localBuyerGst : otherStateBuyerGst; // the billed type stands
    }

    ServerInvoice server(ServerRule rule) const
    {
        return serverInvoice(wholesaleInvoicePayload(counter, 1), medicines, true, toTheRupee, rule);
    }

    quint64 seed;
    WholesaleCounterFields counter;
    QHash<qint64, MedicineItem> medicines;
    bool interstate = false;
    bool toTheRupee = false;
    SalesReceiptPreviewFields fields;
};

// A document printed from the server's invoice and what it was printed from.
struct Printed
{
    QString road;
    QString text;
};

QString withRoad(const Printed &printed, const QString &what)
{
    return printed.road + QStringLiteral(": ") + what;
}

// Whether two sums of paise agree within `slack`.
bool within(qint64 a, qint64 b, qint64 slack)
{
    return qAbs(a - b) <= slack;
}

// The amounts a pattern of money captures, in paise, in order.
QList<qint64> capturedPaise(const QRegularExpressionMatch &match)
{
    QList<qint64> amounts;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i)
        amounts.append(paise(match.captured(i)));
    return amounts;
}

// The tablets a retail quantity label names: "2 Str + 5 Tab", "3 Str", "7 Tab".
double labelTablets(const QString &label, qint64 pack)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(?:([\d.]+) Str)?(?: \+ )?(?:([\d.]+) Tab)?$)"));
    const QRegularExpressionMatch match = shape.match(label);
    if (!match.hasMatch())
        return -1;
    return match.captured(1).toDouble() * double(pack) + match.captured(2).toDouble();
}

// Whether the document spells `grand` paise in words as the program words an amount: an
// amount of nothing reads "Rupees Zero Only", anything else "Amount in Words: ... Only".
bool spellsGrandTotal(const QString &text, qint64 grand)
{
    static const QRegularExpression words(
        QStringLiteral(R"((?:Amount in Words: [A-Za-z ]+ Only)|(?:Rupees Zero Only))"));
    const QRegularExpressionMatch spelt = words.match(text);
    return spelt.hasMatch()
           && spelt.captured(0) == documents::convertNumberToWords(ExactAmount::fraction(grand, 100));
}

struct ClassRow
{
    QString label;
    QList<qint64> cells;
};

// The class table of a tax invoice: each class row, the ROUND OFF row when it has one, and
// the TOTAL row, every amount in paise.
QList<ClassRow> classRows(const QString &text, bool interstate)
{
    const int amounts = interstate ? 5 : 6;
    QString cells;
    for (int i = 0; i < amounts; ++i)
        cells += QLatin1Char(' ') + money;
    const QRegularExpression row(QStringLiteral(R"(((?:I?GST \d+\.\d\d%)|ROUND OFF|TOTAL))") + cells);
    QList<ClassRow> rows;
    for (const QRegularExpressionMatch &match : row.globalMatch(text)) {
        ClassRow parsed{match.captured(1), {}};
        for (int i = 0; i < amounts; ++i)
            parsed.cells.append(paise(match.captured(2 + i)));
        rows.append(parsed);
    }
    return rows;
}

// The identities of the class table: halves that add up to the GST beside them (IGST
// alone across a border) and class rows, with the round-off between them and the
// totals when there is one, that add up to the TOTAL row.
void checkClassTable(const QString &text, bool interstate, quint64 seed)
{
    const QList<ClassRow> rows = classRows(text, interstate);
    const qsizetype roundOffRows =
        rows.size() > 1 && rows.at(rows.size() - 2).label == QStringLiteral("ROUND OFF");
    CHECK_BILL(rows.size() == gstRates.size() + 1 + roundOffRows
                   && rows.last().label == QStringLiteral("TOTAL"),
               seed, QStringLiteral("the class table"), text);
    CHECK_BILL(text.contains(QStringLiteral("SGST")) != interstate, seed, QStringLiteral("the tax split"),
               text);
    QList<qint64> sums(rows.first().cells.size());
    for (int r = 0; r < rows.size() - 1; ++r) {
        const QList<qint64> &cells = rows.at(r).cells;
        const qint64 halves = interstate ? cells.at(2) : cells.at(2) + cells.at(3);
        CHECK_BILL(halves == cells.at(interstate ? 3 : 4), seed,
                   QStringLiteral("the halves of %1").arg(rows.at(r).label), text);
        for (int c = 0; c < cells.size(); ++c)
            sums[c] += cells.at(c);
    }
    CHECK_BILL(sums == rows.last().cells, seed, QStringLiteral("class rows against TOTAL"), text);
}

// The tax invoice of a wholesale bill or the page of "All Invoices", checked against
// the server's invoice: every identity of its columns, every figure the server gave as
// given, the quantities as billed and the words of the printed total.
void checkTaxInvoice(const Printed &printed, const ServerInvoice &server, bool interstate, bool combined,
                     quint64 seed)
{
    const QString &text = printed.text;
    checkClassTable(text, interstate, seed);
    if (QTest::currentTestFailed())
        return;
    const QRegularExpression totals(
        combined
            ? QStringLiteral("SUB TOTAL %1 DISCOUNT %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 CR/DR %1 ROUND OFF "
                             "%1 G.TOTAL %1")
                  .arg(money)
            : QStringLiteral(
                  "SUB TOTAL %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 BILL DISCOUNT %1 TOTAL DISCOUNT %1 "
                  "CR/DR %1 ROUND OFF %1 G.TOTAL %1")
                  .arg(money));
    const QRegularExpressionMatch figures = totals.match(text);
    CHECK_BILL(figures.hasMatch(), seed, withRoad(printed, QStringLiteral("the totals")), text);
    const QList<qint64> f = capturedPaise(figures);
    qint64 subtotal = 0, gst = 0, itemDiscount = 0, billDiscount = 0, discount = 0, adjustment = 0,
           roundOff = 0, grand = 0;
    if (combined) {
        subtotal = f[0], billDiscount = f[1], gst = f[2], itemDiscount = f[3], adjustment = f[4],
        roundOff = f[5], grand = f[6];
        discount = itemDiscount + billDiscount;
    } else {
        subtotal = f[0], gst = f[1], itemDiscount = f[2], billDiscount = f[3], discount = f[4],
        adjustment = f[5], roundOff = f[6], grand = f[7];
    }
    CHECK_BILL(subtotal == server.subtotal && gst == server.tax && itemDiscount == server.itemDiscount
                   && billDiscount == server.billDiscount && adjustment == server.adjustment
                   && grand == server.total,
               seed, withRoad(printed, QStringLiteral("the server's figures as given")), text);
    CHECK_BILL(discount == itemDiscount + billDiscount, seed,
               withRoad(printed, QStringLiteral("TOTAL DISCOUNT")), text);
    CHECK_BILL(subtotal - discount + gst + adjustment + roundOff == grand, seed,
               withRoad(printed, QStringLiteral("SUB TOTAL - DISCOUNT + GST + CR/DR + ROUND OFF")), text);
    CHECK_BILL(qAbs(roundOff) < 100, seed, withRoad(printed, QStringLiteral("the round-off")), text);
    const QList<ClassRow> classes = classRows(text, interstate);
    const ClassRow total = classes.last();
    // The combined page's class table is on the taxable amounts.
    const qint64 classSub = combined ? subtotal - itemDiscount : subtotal;
    // The page agrees with itself: the TOTAL row is the totals beside it, whatever the
    // server's items, unrounded or rounded otherwise, add up to.
    CHECK_BILL(total.cells.at(0) == classSub && total.cells.at(1) == itemDiscount
                   && total.cells.at(interstate ? 3 : 4) == gst,
               seed, withRoad(printed, QStringLiteral("the TOTAL row against the totals")), text);
    // What the items miss of the totals is a round-off, never more than the paise of
    // rounding each item (a tax the server gave no figure for is worked back from its
    // line total).
    if (classes.size() > 1 && classes.at(classes.size() - 2).label == QStringLiteral("ROUND OFF")) {
        for (const qint64 cell : classes.at(classes.size() - 2).cells)
            CHECK_BILL(qAbs(cell) <= qMax<qint64>(server.slack, server.lines.size()), seed,
                       withRoad(printed, QStringLiteral("the class table's round-off")), text);
    }
    CHECK_BILL(spellsGrandTotal(text, grand), seed, withRoad(printed, QStringLiteral("the words")), text);

    // "HSN Name Mfr Pack Qty Free Exp Batch MRP Rate Disc% Gst% Amount": the quantities as
    // billed (strips sold and free on a wholesale line, strips and tablets on a retail
    // one) and the server's amount of each line (before discount and tax on the tax
    // invoice, with them on "All Invoices"), adding up to the SUB TOTAL.
    const QRegularExpression lineRow(
        QStringLiteral(R"(\d+ (Item-\d\d) \S+ 1×(\d+) ([\d. StrTab+]+?) (\d[\d.]*) \S+ B\d+ %1 %1 %1 \d+ %1)")
            .arg(money));
    qint64 amounts = 0;
    int count = 0;
    for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
        CHECK_BILL(count < server.lines.size(), seed, withRoad(printed, QStringLiteral("no line more")),
                   text);
        const BilledLine &line = server.lines.at(count);
        const double pack = match.captured(2).toDouble();
        const bool retailLine = match.captured(3).contains(QLatin1String("Str"))
                                || match.captured(3).contains(QLatin1String("Tab"));
        const double tablets =
            retailLine ? labelTablets(match.captured(3), qint64(pack)) : match.captured(3).toDouble() * pack;
        CHECK_BILL(match.captured(1) == line.name && qAbs(tablets - line.tablets) < 1e-9
                       && qAbs(match.captured(4).toDouble() * pack - line.freeTablets) < 1e-9,
                   seed, withRoad(printed, QStringLiteral("the quantities of %1").arg(match.captured(1))),
                   text);
        const qint64 amount = paise(match.captured(8));
        CHECK_BILL(amount == (combined ? line.lineTotal : line.amount), seed,
                   withRoad(printed, QStringLiteral("the server's amount of %1").arg(match.captured(1))),
                   text);
        amounts += combined ? line.taxable : amount;
        ++count;
    }
    CHECK_BILL(count == server.lines.size(), seed, withRoad(printed, QStringLiteral("every line printed")),
               text);
    CHECK_BILL(within(amounts, classSub, server.slack), seed,
               withRoad(printed, QStringLiteral("lines against SUB TOTAL")), text);
}

// The thermal receipt of a retail bill from the server's invoice.
void checkThermalReceipt(const Printed &printed, const ServerInvoice &server, quint64 seed)
{
    const QString &text = printed.text;
    const QRegularExpression totals(QStringLiteral("TOTAL: Rs %1 DISCOUNT: Rs %1 GST: Rs %1(?: CR/DR: Rs %1)?"
                                                   "(?: ROUND OFF: Rs %1)? GRAND TOTAL: Rs %1")
                                        .arg(money));
    const QRegularExpressionMatch figures = totals.match(text);
    CHECK_BILL(figures.hasMatch(), seed, withRoad(printed, QStringLiteral("the totals")), text);
    const QList<qint64> f = capturedPaise(figures);
    const qint64 subtotal = f[0], discount = f[1], gst = f[2], adjustment = f[3], roundOff = f[4],
                 grand = f[5];
    CHECK_BILL(subtotal == server.subtotal && discount == server.itemDiscount + server.billDiscount
                   && gst == server.tax && adjustment == server.adjustment && grand == server.total,
               seed, withRoad(printed, QStringLiteral("the server's figures as given")), text);
    CHECK_BILL(subtotal - discount + gst + adjustment + roundOff == grand, seed,
               withRoad(printed, QStringLiteral("TOTAL - DISCOUNT + GST + CR/DR + ROUND OFF")), text);
    const QRegularExpression lineRow(
        QStringLiteral(R"((Item-\d\d) ([\d. StrTab+]+?) x Rs %1(?:/Str)? Rs %1)").arg(money));
    qint64 lines = 0;
    int count = 0;
    for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
        CHECK_BILL(count < server.lines.size(), seed, withRoad(printed, QStringLiteral("no line more")),
                   text);
        const BilledLine &line = server.lines.at(count);
        CHECK_BILL(match.captured(1) == line.name
                       && qAbs(labelTablets(match.captured(2), line.pack) - line.tablets) < 1e-9,
                   seed, withRoad(printed, QStringLiteral("the quantity of %1").arg(line.name)), text);
        CHECK_BILL(paise(match.captured(4)) == line.lineTotal, seed,
                   withRoad(printed, QStringLiteral("the server's line total of %1").arg(line.name)), text);
        lines += line.lineTotal;
        ++count;
    }
    CHECK_BILL(count == server.lines.size(), seed, withRoad(printed, QStringLiteral("every line printed")),
               text);
    CHECK_BILL(within(lines, subtotal - server.itemDiscount + gst, server.slack), seed,
               withRoad(printed, QStringLiteral("lines against TOTAL - DISCOUNT + GST")), text);
}

// The A4 slip of a retail bill from the server's invoice.
void checkRetailSlip(const Printed &printed, const ServerInvoice &server, quint64 seed)
{
    const QString &text = printed.text;
    const QRegularExpression totals(
        QStringLiteral("Total %1 GST Amount %1 Discount %1 Round Off %1").arg(money));
    const QRegularExpression pay(QStringLiteral("PLEASE PAY : INR %1").arg(money));
    const QRegularExpressionMatch figures = totals.match(text);
    const QRegularExpressionMatch payable = pay.match(text);
    CHECK_BILL(figures.hasMatch() && payable.hasMatch(), seed,
               withRoad(printed, QStringLiteral("the totals")), text);
    const QList<qint64> f = capturedPaise(figures);
    const qint64 total = f[0], gst = f[1], discount = f[2], roundOff = f[3];
    const qint64 grand = paise(payable.captured(1));
    CHECK_BILL(total == server.subtotal && gst == server.tax && discount == server.itemDiscount
                   && grand == server.total,
               seed, withRoad(printed, QStringLiteral("the server's figures as given")), text);
    CHECK_BILL(total - discount + gst + roundOff == grand, seed,
               withRoad(printed, QStringLiteral("Total - Discount + GST + Round Off")), text);
    const QRegularExpression lineRow(
        QStringLiteral(R"((\d+) ([\d.]+) (Item-\d\d) \S+ B\d+ \d\d/\d\d %1 %1 %1 %1)").arg(money));
    qint64 lines = 0;
    int count = 0;
    for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
        CHECK_BILL(count < server.lines.size(), seed, withRoad(printed, QStringLiteral("no line more")),
                   text);
        const BilledLine &line = server.lines.at(count);
        CHECK_BILL(match.captured(3) == line.name && match.captured(2) == amountText(decimalOf(line.tablets)), seed,
                   withRoad(printed, QStringLiteral("the tablets of %1").arg(line.name)), text);
        CHECK_BILL(paise(match.captured(7)) == line.taxable, seed,
                   withRoad(printed, QStringLiteral("the server's taxable amount of %1").arg(line.name)),
                   text);
        lines += line.taxable;
        ++count;
    }
    CHECK_BILL(count == server.lines.size(), seed, withRoad(printed, QStringLiteral("every line printed")),
               text);
    CHECK_BILL(within(lines, total - discount, server.slack), seed,
               withRoad(printed, QStringLiteral("lines against Total - Discount")), text);
}

// The page of a buyer's "All Invoices" for the server's invoice, as the customer's
// console builds it.
Printed allInvoicesPage(const ServerInvoice &server, const QString &businessType, const QString &buyerGst)
{
    CombinedInvoicesParties parties;
    parties.companyName = QStringLiteral("Halcyra Distributors");
    parties.companyGst = storeGst;
    parties.customerName = QStringLiteral("Buyer");
    parties.customerGst = buyerGst;
    LedgerTimelineItem entry;
    entry.id = 41;
    entry.type = QStringLiteral("invoice");
    entry.date = QDateTime(QDate(2026, 12, 14), QTime(18, 5));
    const CombinedInvoice page =
        combinedInvoiceFor(entry, server.details, receiptLinesFromInvoiceItems(server.details, businessType));
    return {QStringLiteral("All Invoices"),
            flatText(PdfReader(buildCombinedWholesaleInvoicesPdf(parties, {page})))};
}

// One item of a bill set down by hand: its medicine's name and pack, the tablets sold,
// the strip's price and the discount and GST percents.
struct FixedItem
{
    QString name;
    qint64 pack = 10;
    double tablets = 0;
    double stripPrice = 0;
    double percent = 0;
    double gstRate = 0;
};

// Bills whose figures a server rounding each figure apart once printed wrongly.
const QList<QList<FixedItem>> fixedBills{
    // 1 strip of 10.00 less 7.25 % at 12 %: an amount of 10.00 exactly, a discount of
    // 0.725 and a taxable amount of 9.275, which round to 0.73 and 9.28.
    {{"Item-01", 10, 10, 10.00, 7.25, 12}},
    // Zincovit, 1 strip + 5 tablets of 15 at 93.22 a strip, 5 %: taxable 124.29, tax
    // 6.21, line total 130.51 (more than the two). Dolo 650, a strip of 15 at 31.68 less
    // 2.5 %, 12 %: taxable 30.89, tax 3.71, line total 34.59 (less than the two).
    {{"Item-01", 15, 20, 93.22, 0, 5}, {"Item-02", 15, 15, 31.68, 2.5, 12}},
};

// The sale a counter posts of `items`, within the state, and the medicines it names.
std::pair<QJsonObject, QHash<qint64, MedicineItem>> fixedSale(const QList<FixedItem> &items)
{
    QHash<qint64, MedicineItem> medicines;
    QJsonArray posted;
    for (const FixedItem &item : items) {
        MedicineItem medicine;
        medicine.id = medicines.size() + 1;
        medicine.batchId = 100 + medicine.id;
        medicine.medicineName = item.name;
        medicine.companyName = QStringLiteral("Maker%1").arg(medicine.id);
        medicine.batchNumber = QStringLiteral("B%1").arg(medicine.id);
        medicine.expiryDate = QStringLiteral("2028-06-28");
        medicine.salePrice = decimalOf(item.stripPrice);
        medicine.mrp = decimalOf(item.stripPrice + 5);
        medicine.unitsPerPack = item.pack;
        medicine.gstPercent = decimalOf(item.gstRate);
        medicines.insert(medicine.id, medicine);
        posted.append(QJsonObject{{"medicineId", double(medicine.id)},
                                  {"batchId", double(*medicine.batchId)},
                                  {"quantity", item.tablets},
                                  {"unitPrice", item.stripPrice / double(item.pack)},
                                  {"discountPercent", item.percent},
                                  {"gstRate", item.gstRate}});
    }
    return {QJsonObject{{"items", posted}, {"gstType", "intra"}, {"paymentMode", "cash"}}, medicines};
}

} // namespace

class TestGeneratedBills : public QObject
{
    Q_OBJECT

private slots:
    void thermalReceipts_data() { addGeneratedBillRows(defaultBills); }
    void thermalReceipts();
    void retailSlips_data() { addGeneratedBillRows(defaultBills); }
    void retailSlips();
    void counterAndServerPrintTheSameBill_data();
    void counterAndServerPrintTheSameBill();
    void counterAndServerPrintTheSameTaxInvoice_data();
    void counterAndServerPrintTheSameTaxInvoice();
    void wholesaleTaxInvoices_data() { addGeneratedBillRows(defaultBills); }
    void wholesaleTaxInvoices();
    void retailBillsFromTheServer_data() { addGeneratedBillRows(defaultBills); }
    void retailBillsFromTheServer();
    void retailBillsWithoutDiscountFromTheServer_data() { addGeneratedBillRows(defaultBills); }
    void retailBillsWithoutDiscountFromTheServer();

private:
    // Every document printed from the invoice each server makes of the bill's sale.
    static void checkRetailBillFromTheServer(const RetailBill &bill);

private slots:
    void wholesaleBillsFromTheServer_data() { addGeneratedBillRows(defaultBills); }
    void wholesaleBillsFromTheServer();
    void fixedBillsPrintTheServersLines_data();
    void fixedBillsPrintTheServersLines();
};

void TestGeneratedBills::thermalReceipts()
{
    const QRegularExpression totals(
        QStringLiteral("TOTAL: Rs %1 DISCOUNT: Rs %1 GST: Rs %1(?: ROUND OFF: Rs %1)? GRAND TOTAL: Rs %1")
            .arg(money));
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        const RetailBill bill(firstSeed + quint64(n));
        const quint64 seed = bill.seed;
        const QList<PosCartLine> &cart = bill.cart;
        const QString text = bill.printed(true);

        const QRegularExpressionMatch figures = totals.match(text);
        CHECK_BILL(figures.hasMatch(), seed, QStringLiteral("the totals"), text);
        const QList<qint64> f = capturedPaise(figures);
        const qint64 total = f[0], discount = f[1], gst = f[2], roundOff = f[3], grand = f[4];
        CHECK_BILL(total - discount + gst + roundOff == grand, seed,
                   QStringLiteral("TOTAL - DISCOUNT + GST + ROUND OFF"), text);
        // The counter's exact figures need no round-off beyond the paisa of rounding each.
        CHECK_BILL(qAbs(roundOff) <= 1, seed, QStringLiteral("the round-off"), text);
        CHECK_BILL(grand == paiseOf(bill.fields.grandTotal), seed, QStringLiteral("the billed grand total"),
                   text);

        // Each line: its quantity as billed, and amounts that add up to the grand total
        // within the half paisa each line's own rounding may leave.
        const QRegularExpression lineRow(
            QStringLiteral(R"((Item-\d\d) ([\d. StrTab+]+?) x Rs %1(?:/Str)? Rs %1)").arg(money));
        qint64 lines = 0;
        int count = 0;
        for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
            const PosCartLine &line = cart.at(count);
            CHECK_BILL(match.captured(1) == line.medicine.medicineName, seed, QStringLiteral("line order"),
                       text);
            CHECK_BILL(qAbs(labelTablets(match.captured(2), line.medicine.packSize())
                            - line.stockQuantity().toDouble())
                           < 1e-9,
                       seed, QStringLiteral("the quantity of %1").arg(match.captured(1)), text);
            lines += paise(match.captured(4));
            ++count;
        }
        CHECK_BILL(count == cart.size(), seed, QStringLiteral("every line printed"), text);
        CHECK_BILL(qAbs(lines - grand) <= (count + 1) / 2, seed,
                   QStringLiteral("lines against the grand total"), text);
    }
}

void TestGeneratedBills::retailSlips()
{
    const QRegularExpression totals(
        QStringLiteral("Total %1 GST Amount %1 Discount %1 Round Off %1").arg(money));
    const QRegularExpression pay(QStringLiteral("PLEASE PAY : INR %1").arg(money));
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        const RetailBill bill(firstSeed + quint64(n));
        const quint64 seed = bill.seed;
        const QList<PosCartLine> &cart = bill.cart;
        const QString text = bill.printed(false);

        const QRegularExpressionMatch figures = totals.match(text);
        const QRegularExpressionMatch payable = pay.match(text);
        CHECK_BILL(figures.hasMatch() && payable.hasMatch(), seed, QStringLiteral("the totals"), text);
        const QList<qint64> f = capturedPaise(figures);
        const qint64 total = f[0], gst = f[1], discount = f[2], roundOff = f[3];
        const qint64 grand = paise(payable.captured(1));
        CHECK_BILL(total - discount + gst + roundOff == grand, seed,
                   QStringLiteral("Total - Discount + GST + Round Off"), text);
        CHECK_BILL(grand == paiseOf(bill.fields.grandTotal), seed, QStringLiteral("the billed grand total"),
                   text);
        // The counter's own figures need no round-off beyond the paise of rounding them.
        CHECK_BILL(qAbs(roundOff) <= 2, seed, QStringLiteral("the round-off"), text);

        // "S.N Qty Product Mfr Batch Exp MRP SGST% CGST% Amount": tablets as billed, the
        // medicine's MRP, the two halves of its rate, amounts that add up to the total
        // less the discount within each line's half paisa.
        const QRegularExpression lineRow(
            QStringLiteral(R"((\d+) ([\d.]+) (Item-\d\d) Maker\d+ B\d+ \d\d/\d\d %1 %1 %1 %1)").arg(money));
        qint64 lines = 0;
        int count = 0;
        for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
            const PosCartLine &line = cart.at(count);
            CHECK_BILL(match.captured(3) == line.medicine.medicineName, seed, QStringLiteral("line order"),
                       text);
            CHECK_BILL(match.captured(2) == amountText(line.stockQuantity()), seed,
                       QStringLiteral("the tablets of %1").arg(match.captured(3)), text);
            CHECK_BILL(paise(match.captured(4)) == paiseOf(*line.medicine.mrp), seed,
                       QStringLiteral("the MRP of %1").arg(match.captured(3)), text);
            CHECK_BILL(paise(match.captured(5)) + paise(match.captured(6)) == paiseOf(line.gstPercent), seed,
                       QStringLiteral("the GST rate of %1").arg(match.captured(3)), text);
            lines += paise(match.captured(7));
            ++count;
        }
        CHECK_BILL(count == cart.size(), seed, QStringLiteral("every line printed"), text);
        CHECK_BILL(qAbs(lines - (total - discount)) <= (count + 1) / 2 + 1, seed,
                   QStringLiteral("lines against Total - Discount"), text);
    }
}

void TestGeneratedBills::counterAndServerPrintTheSameBill_data()
{
    addGeneratedBillRows(defaultBills);
    // Bills with a line of exactly half a paisa (27.685, 193.205): a server summing in
    // doubles holds 27.684999999999995 and rounds it down.
    for (const quint64 seed : {920007, 920070, 920142})
        QTest::addRow("half a paisa, seed %llu", seed) << seed << 1;
}

void TestGeneratedBills::counterAndServerPrintTheSameBill()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        const RetailBill bill(firstSeed + quint64(n));
        // A server that sums the exact figures and leaves the amount to pay in paise bills
        // the counter's one computation: the receipt reads the same from either.
        const QJsonObject details = bill.server(false, ServerRule::exactSums).details;
        const QString fromCounter = bill.printed(true);
        const QString fromServer = bill.printed(true, details);
        CHECK_BILL(fromCounter == fromServer, bill.seed, QStringLiteral("thermal: ") + fromServer,
                   fromCounter);
        // The A4 slip prints each item's taxable amount, the server's line total less its
        // GST, both exact: it reads the same from either too.
        CHECK_BILL(bill.printed(false) == bill.printed(false, details), bill.seed,
                   QStringLiteral("slip: ") + bill.printed(false, details), bill.printed(false));
    }
}

void TestGeneratedBills::counterAndServerPrintTheSameTaxInvoice_data()
{
    addGeneratedBillRows(defaultBills);
    // Half strips at an odd paisa (1.5 × 972.83 = 1459.245): the unit price the counter
    // sends and the server gives back is a double a hair under the tablet's price.
    for (const quint64 seed : {450007, 450067})
        QTest::addRow("half a paisa, seed %llu", seed) << seed << 1;
}

// The counter's tax invoice and the one printed from the copy of a server that sums
// exact figures and leaves the amount to pay in paise: every line and figure the same.
void TestGeneratedBills::counterAndServerPrintTheSameTaxInvoice()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        const WholesaleBill bill(firstSeed + quint64(n));
        const QJsonObject details = serverInvoice(wholesaleInvoicePayload(bill.counter, 1), bill.medicines,
                                                  true, false, ServerRule::exactSums)
                                        .details;
        SalesPreviewState counter = SalesPreviewState::initial(bill.fields);
        counter.applyCompany(store(), std::nullopt);
        SalesPreviewState saved = counter;
        saved.applyDetails(details, QStringLiteral("distributor"));
        const QString fromServer = printedText(bill.fields, saved);
        CHECK_BILL(printedText(bill.fields, counter) == fromServer, bill.seed,
                   QStringLiteral("tax invoice: ") + fromServer, printedText(bill.fields, counter));
    }
}

void TestGeneratedBills::wholesaleTaxInvoices()
{
    const QRegularExpression totals(
        QStringLiteral("SUB TOTAL %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 BILL DISCOUNT %1 TOTAL DISCOUNT %1 "
                       "CR/DR %1 ROUND OFF %1 G.TOTAL %1")
            .arg(money));
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        const WholesaleBill bill(firstSeed + quint64(n));
        const quint64 seed = bill.seed;
        const WholesaleCounterFields &counter = bill.counter;
        const SalesReceiptPreviewFields &fields = bill.fields;
        const bool interstate = bill.interstate;
        const int lines = int(counter.b2bLines.size());
        for (const auto &line : counter.b2bLines)
            QVERIFY(line->isValid() && line->hasWholeTablets());
        SalesPreviewState state = SalesPreviewState::initial(fields);
        state.applyCompany(store(), std::nullopt);
        const QString text = printedText(fields, state);

        checkClassTable(text, interstate, seed);
        if (QTest::currentTestFailed())
            return;
        const QRegularExpressionMatch figures = totals.match(text);
        CHECK_BILL(figures.hasMatch(), seed, QStringLiteral("the totals"), text);
        const QList<qint64> f = capturedPaise(figures);
        const qint64 subtotal = f[0], gst = f[1], itemDiscount = f[2], billDiscount = f[3], discount = f[4],
                     adjustment = f[5], roundOff = f[6], grand = f[7];
        CHECK_BILL(discount == itemDiscount + billDiscount, seed, QStringLiteral("TOTAL DISCOUNT"), text);
        CHECK_BILL(subtotal - discount + gst + adjustment + roundOff == grand, seed,
                   QStringLiteral("SUB TOTAL - DISCOUNT + GST + CR/DR + ROUND OFF"), text);
        CHECK_BILL(grand == paiseOf(fields.grandTotal), seed, QStringLiteral("the billed grand total"), text);
        const ClassRow total = classRows(text, interstate).last();
        CHECK_BILL(total.cells.at(0) == subtotal && total.cells.at(1) == itemDiscount
                       && total.cells.at(interstate ? 3 : 4) == gst,
                   seed, QStringLiteral("the TOTAL row against the totals"), text);
        CHECK_BILL(spellsGrandTotal(text, grand), seed, QStringLiteral("the words"), text);

        // "HSN Name Mfr Pack Qty Free Exp Batch MRP Rate Disc% Gst% Amount": the strips
        // as billed, amounts that add up to the SUB TOTAL within each line's half paisa.
        const QRegularExpression lineRow(
            QStringLiteral(
                R"(300490 (Item-\d\d) (Maker\d+) 1×\d+ ([\d.]+) ([\d.]+) \d\d/\d\d B\d+ %1 %1 %1 \d+ %1)")
                .arg(money));
        qint64 amounts = 0;
        int count = 0;
        for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
            const B2BLineForm &line = *counter.b2bLines.at(count);
            CHECK_BILL(match.captured(2) == line.medicine->companyName, seed,
                       QStringLiteral("the maker of %1").arg(match.captured(1)), text);
            CHECK_BILL(match.captured(3).toDouble() == line.quantity().toDouble()
                           && match.captured(4).toDouble() == line.freeQty().toDouble(),
                       seed, QStringLiteral("the strips of %1").arg(match.captured(1)), text);
            amounts += paise(match.captured(8));
            ++count;
        }
        CHECK_BILL(count == lines, seed, QStringLiteral("every line printed"), text);
        CHECK_BILL(qAbs(amounts - subtotal) <= (count + 1) / 2, seed,
                   QStringLiteral("lines against SUB TOTAL"), text);
    }
}

void TestGeneratedBills::retailBillsFromTheServer()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        checkRetailBillFromTheServer(RetailBill(firstSeed + quint64(n)));
        if (QTest::currentTestFailed())
            return;
    }
}

// Bills with no discount on any line: a server gives a total discount of 0, and its
// subtotal still prints as given.
void TestGeneratedBills::retailBillsWithoutDiscountFromTheServer()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        checkRetailBillFromTheServer(RetailBill(firstSeed + quint64(n), RetailBill::Discounts::none));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestGeneratedBills::checkRetailBillFromTheServer(const RetailBill &bill)
{
    for (const ServerRule rule : serverRules) {
        const ServerInvoice server = bill.server(bill.toTheRupee, rule);
        const SalesReceiptPreviewFields reprint =
            reprintPreviewFields(41, server.details, QStringLiteral("pharmacy"));
        for (const bool thermal : {true, false}) {
            SalesPreviewState reprinted = SalesPreviewState::initial(reprint);
            reprinted.thermalOverride = thermal;
            const QList<Printed> printed{
                {server.rule + QStringLiteral(", after the save"), bill.printed(thermal, server.details)},
                {server.rule + QStringLiteral(", reprint"), printedText(reprint, reprinted)}};
            for (const Printed &document : printed) {
                if (thermal)
                    checkThermalReceipt(document, server, bill.seed);
                else
                    checkRetailSlip(document, server, bill.seed);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        Printed page = allInvoicesPage(server, QStringLiteral("pharmacy"), localBuyerGst);
        page.road = server.rule + QStringLiteral(", ") + page.road;
        checkTaxInvoice(page, server, false, true, bill.seed);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestGeneratedBills::wholesaleBillsFromTheServer()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    for (int n = 0; n < bills; ++n) {
        const WholesaleBill bill(firstSeed + quint64(n));
        for (const ServerRule rule : serverRules) {
            const ServerInvoice server = bill.server(rule);
            const QString distributor = QStringLiteral("distributor");
            SalesPreviewState saved = SalesPreviewState::initial(bill.fields);
            saved.applyCompany(store(), std::nullopt);
            saved.applyDetails(server.details, distributor);
            const SalesReceiptPreviewFields reprint = reprintPreviewFields(41, server.details, distributor);
            SalesPreviewState reprinted = SalesPreviewState::initial(reprint);
            reprinted.applyCompany(store(), std::nullopt);
            const QList<Printed> printed{
                {server.rule + QStringLiteral(", after the save"), printedText(bill.fields, saved)},
                {server.rule + QStringLiteral(", reprint"), printedText(reprint, reprinted)}};
            for (const Printed &document : printed) {
                checkTaxInvoice(document, server, bill.interstate, false, bill.seed);
                if (QTest::currentTestFailed())
                    return;
            }
            // The buyer's GST number says the other thing: the billed tax type stands.
            Printed page =
                allInvoicesPage(server, distributor, bill.interstate ? localBuyerGst : otherStateBuyerGst);
            page.road = server.rule + QStringLiteral(", ") + page.road;
            checkTaxInvoice(page, server, bill.interstate, true, bill.seed);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestGeneratedBills::fixedBillsPrintTheServersLines_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<bool>("wholesale");
    QTest::addColumn<int>("rule");
    // What a server rounding each figure once bills each line, in paise.
    QTest::addColumn<QList<int>>("taxable");
    QTest::addColumn<QList<int>>("lineTotals");
    for (const ServerRule rule : serverRules) {
        const QByteArray server = ruleName(rule).toUtf8();
        QTest::addRow("10.00 less 7.25 %%, wholesale, %s", server.data())
            << 0 << true << int(rule) << QList<int>{928} << QList<int>{1039};
        QTest::addRow("10.00 less 7.25 %%, retail, %s", server.data())
            << 0 << false << int(rule) << QList<int>{928} << QList<int>{1039};
        QTest::addRow("Zincovit and Dolo, retail, %s", server.data())
            << 1 << false << int(rule) << QList<int>{12429, 3089} << QList<int>{13051, 3459};
    }
}

// Every document printed from a server's copy of a bill prints each line as the server
// gave it, whatever the server's way of rounding, and its lines add up to its totals.
void TestGeneratedBills::fixedBillsPrintTheServersLines()
{
    QFETCH(int, bill);
    QFETCH(bool, wholesale);
    QFETCH(int, rule);
    QFETCH(QList<int>, taxable);
    QFETCH(QList<int>, lineTotals);
    const auto [posted, medicines] = fixedSale(fixedBills.at(bill));
    const ServerInvoice server = serverInvoice(posted, medicines, wholesale, false, ServerRule(rule));
    if (ServerRule(rule) == ServerRule::eachFigureOnce) {
        for (int i = 0; i < taxable.size(); ++i) {
            QCOMPARE(server.lines.at(i).taxable, qint64(taxable.at(i)));
            QCOMPARE(server.lines.at(i).lineTotal, qint64(lineTotals.at(i)));
        }
    }
    const QString businessType = wholesale ? QStringLiteral("distributor") : QStringLiteral("pharmacy");
    const SalesReceiptPreviewFields reprint = reprintPreviewFields(41, server.details, businessType);
    if (wholesale) {
        SalesPreviewState state = SalesPreviewState::initial(reprint);
        state.applyCompany(store(), std::nullopt);
        const Printed invoice{server.rule + QStringLiteral(", reprint"), printedText(reprint, state)};
        checkTaxInvoice(invoice, server, false, false, 0);
        // Totals that are the sums of the items leave the class table nothing to round off.
        if (server.slack == 0 || ServerRule(rule) == ServerRule::eachFigureOnce) {
            for (const ClassRow &row : classRows(invoice.text, false))
                QVERIFY2(row.label != QStringLiteral("ROUND OFF"), qPrintable(invoice.text));
        }
    } else {
        for (const bool thermal : {true, false}) {
            SalesPreviewState state = SalesPreviewState::initial(reprint);
            state.thermalOverride = thermal;
            const Printed document{server.rule + QStringLiteral(", reprint"), printedText(reprint, state)};
            if (thermal)
                checkThermalReceipt(document, server, 0);
            else
                checkRetailSlip(document, server, 0);
        }
    }
    Printed page = allInvoicesPage(server, businessType, localBuyerGst);
    page.road = server.rule + QStringLiteral(", ") + page.road;
    checkTaxInvoice(page, server, false, true, 0);
}

TESSARO_TEST(TestGeneratedBills)
#include "tst_generated_bills.moc"
