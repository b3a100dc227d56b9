// Generated bills through every sales document builder: each PDF is built by the
// program's own builders, its text read back, and the printed figures checked against
// each other and against what was billed. support/seeded_bills.h says how to run more
// bills or one failing seed alone.

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include "features/retail_counter/retail_sale.h"
#include "features/sales_documents/combined_invoices.h"
#include "features/sales_documents/receipt_line_mapping.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/settings/company_profile.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "sales_document_fixtures.h"
#include "shared/documents/amount_in_words.h"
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
const QList<qint64> packs{1, 6, 10, 15, 30};

MedicineItem generatedMedicine(BillRandom &random, int index)
{
    MedicineItem item;
    item.id = index + 1;
    item.batchId = 100 + index;
    item.medicineName = QStringLiteral("Item-%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    item.companyName = QStringLiteral("Maker%1").arg(index + 1);
    item.batchNumber = QStringLiteral("B%1").arg(index + 1);
    item.expiryDate = QStringLiteral("2028-0%1-28").arg(random.between(1, 9));
    item.salePrice = random.price(100, 99999);
    item.mrp = *item.salePrice + random.price(0, 2000);
    item.unitsPerPack = random.pick(packs);
    item.gstPercent = random.pick(gstRates);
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
        const qint64 pack = line.medicine.packSize();
        switch (random.between(0, 3)) {
        case 0:
            line.strips = random.between(1, 5);
            break;
        case 1:
            line.tabs = double(random.between(1, int(std::max<qint64>(1, pack - 1))));
            break;
        case 2:
            line.strips = random.between(1, 3);
            line.tabs = double(random.between(0, int(std::max<qint64>(1, pack - 1))));
            break;
        default:
            line.strips = pack % 2 == 0 ? random.between(0, 3) + 0.5 : double(random.between(1, 3));
            break;
        }
        if (random.chance(40))
            line.discountText = QString::number(random.between(1, 30));
        cart.append(line);
    }
    return cart;
}

// What a server that knows nothing of the counter bills from the posted sale: quantity
// times unit price, the discount percent off that, GST on the rest.
QJsonObject retailInvoiceDetails(const QJsonObject &posted, const QList<PosCartLine> &cart)
{
    QJsonArray items;
    double subtotal = 0;
    double tax = 0;
    double total = 0;
    const QJsonArray postedItems = posted.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < postedItems.size(); ++i) {
        const QJsonObject item = postedItems.at(i).toObject();
        const MedicineItem &medicine = cart.at(i).medicine;
        const double amount = item.value("quantity").toDouble() * item.value("unitPrice").toDouble();
        const double discount = amount * item.value("discountPercent").toDouble() / 100;
        const double itemTax = (amount - discount) * item.value("gstRate").toDouble() / 100;
        subtotal += amount;
        tax += itemTax;
        total += amount - discount + itemTax;
        items.append(QJsonObject{{"quantity", item.value("quantity")},
                                 {"unitPrice", item.value("unitPrice")},
                                 {"gstRate", item.value("gstRate")},
                                 {"discountPercent", item.value("discountPercent")},
                                 {"discountAmount", discount},
                                 {"lineTotal", amount - discount + itemTax},
                                 {"medicine", QJsonObject{{"id", double(medicine.id)},
                                                          {"medicineName", medicine.medicineName},
                                                          {"companyName", *medicine.companyName},
                                                          {"unitsPerPack", double(medicine.packSize())}}},
                                 {"batch", QJsonObject{{"batchNumber", *medicine.batchNumber},
                                                       {"expiryDate", *medicine.expiryDate},
                                                       {"mrp", *medicine.mrp}}}});
    }
    return QJsonObject{{"invoiceType", "retail"},
                       {"subtotalAmount", subtotal},
                       {"totalTaxAmount", tax},
                       {"totalAmount", total},
                       {"items", items}};
}

CompanyProfile store()
{
    CompanyProfile profile;
    profile.name = QStringLiteral("Halcyra Pharmacy");
    profile.gstNumber = storeGst;
    return profile;
}

QString printedText(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state)
{
    const QDateTime moment(QDate(2026, 12, 14), QTime(18, 5));
    return flatText(PdfReader(salesDocumentPdf(fields, state, moment)));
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
    explicit RetailBill(quint64 seed)
        : seed(seed)
    {
        BillRandom random(seed);
        cart = generatedCart(random);
        fields = retailFields(cart);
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

    quint64 seed;
    QList<PosCartLine> cart;
    SalesReceiptPreviewFields fields;
};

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

// Failures say which bill: the seed rebuilds it alone.
#define CHECK_BILL(condition, seed, what, text)                                                              \
    QVERIFY2(condition, qPrintable(QStringLiteral("seed %1: %2\n%3").arg(QString::number(seed), what, text)))

struct ClassRow
{
    QString label;
    QList<qint64> cells;
};

// The class table of a tax invoice: each class row and the TOTAL row, every amount in paise.
QList<ClassRow> classRows(const QString &text, bool interstate)
{
    const int amounts = interstate ? 5 : 6;
    QString cells;
    for (int i = 0; i < amounts; ++i)
        cells += QLatin1Char(' ') + money;
    const QRegularExpression row(QStringLiteral(R"(((?:I?GST \d+\.\d\d%)|TOTAL))") + cells);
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
// alone across a border) and class rows that add up to the TOTAL row.
void checkClassTable(const QString &text, bool interstate, quint64 seed)
{
    const QList<ClassRow> rows = classRows(text, interstate);
    CHECK_BILL(rows.size() == gstRates.size() + 1 && rows.last().label == QStringLiteral("TOTAL"), seed,
               QStringLiteral("the class table"), text);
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

} // namespace

class TestGeneratedBills : public QObject
{
    Q_OBJECT

private slots:
    void thermalReceipts();
    void retailSlips();
    void counterAndServerPrintTheSameBill();
    void wholesaleTaxInvoices();
    void combinedInvoices();
};

void TestGeneratedBills::thermalReceipts()
{
    const QRegularExpression totals(
        QStringLiteral("TOTAL: Rs %1 DISCOUNT: Rs %1 GST: Rs %1 GRAND TOTAL: Rs %1").arg(money));
    for (int n = 0; n < generatedBillCount(); ++n) {
        const RetailBill bill(firstGeneratedSeed() + quint64(n));
        const quint64 seed = bill.seed;
        const QList<PosCartLine> &cart = bill.cart;
        const QString text = bill.printed(true);

        const QRegularExpressionMatch figures = totals.match(text);
        CHECK_BILL(figures.hasMatch(), seed, QStringLiteral("the totals"), text);
        const QList<qint64> f = capturedPaise(figures);
        const qint64 total = f[0], discount = f[1], gst = f[2], grand = f[3];
        CHECK_BILL(total - discount + gst == grand, seed, QStringLiteral("TOTAL - DISCOUNT + GST"), text);
        CHECK_BILL(grand == paiseOf(bill.fields.grandTotal), seed, QStringLiteral("the billed grand total"),
                   text);

        // Each line: its quantity as billed, and amounts that add up to the grand total
        // within the half paisa each line's own rounding may leave.
        const QRegularExpression lineRow(
            QStringLiteral(R"((Item-\d\d) ([\d. StrTab+]+?) x Rs %1 Rs %1)").arg(money));
        qint64 lines = 0;
        int count = 0;
        for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
            const PosCartLine &line = cart.at(count);
            CHECK_BILL(match.captured(1) == line.medicine.medicineName, seed, QStringLiteral("line order"),
                       text);
            CHECK_BILL(qAbs(labelTablets(match.captured(2), line.medicine.packSize()) - line.stockQuantity())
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
    for (int n = 0; n < generatedBillCount(); ++n) {
        const RetailBill bill(firstGeneratedSeed() + quint64(n));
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

void TestGeneratedBills::counterAndServerPrintTheSameBill()
{
    for (int n = 0; n < generatedBillCount(); ++n) {
        const RetailBill bill(firstGeneratedSeed() + quint64(n));
        const QJsonObject details = retailInvoiceDetails(
            retailSalePayload(RetailSaleParties{}, PosPaymentMode::cash, bill.cart), bill.cart);
        for (const bool thermal : {true, false}) {
            const QString fromCounter = bill.printed(thermal);
            const QString fromServer = bill.printed(thermal, details);
            CHECK_BILL(fromCounter == fromServer, bill.seed,
                       (thermal ? QStringLiteral("thermal: ") : QStringLiteral("slip: ")) + fromServer,
                       fromCounter);
        }
    }
}

void TestGeneratedBills::wholesaleTaxInvoices()
{
    const QRegularExpression totals(
        QStringLiteral("SUB TOTAL %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 BILL DISCOUNT %1 TOTAL DISCOUNT %1 "
                       "CR/DR %1 ROUND OFF %1 G.TOTAL %1")
            .arg(money));
    const QRegularExpression words(QStringLiteral(R"(Amount in Words: [A-Za-z ]+ Only)"));
    for (int n = 0; n < generatedBillCount(); ++n) {
        const quint64 seed = firstGeneratedSeed() + quint64(n);
        BillRandom random(seed);
        WholesaleCounterFields counter;
        counter.b2bLines.clear();
        const int lines = random.between(1, 8);
        for (int i = 0; i < lines; ++i) {
            const MedicineItem medicine = generatedMedicine(random, i);
            auto line = std::make_shared<B2BLineForm>();
            MedicineSearchItem chosen;
            chosen.id = medicine.id;
            chosen.medicineName = medicine.medicineName;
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
            line->qtyText = sales_documents::exactQuantityText(random.between(1, 20) + (half ? 0.5 : 0.0));
            if (random.chance(30))
                line->freeText = QString::number(random.between(1, 3));
            if (random.chance(40))
                line->discountText = QString::number(random.between(1, 25));
            QVERIFY(line->isValid() && line->hasWholeTablets());
            counter.b2bLines.append(line);
        }
        if (random.chance(40))
            counter.b2bDiscountText = amountText(random.price(1, 5000));
        const bool interstate = random.chance(50);
        counter.b2bGstType = random.pick(interstate ? QList<QString>{"inter", " INTER ", "Inter"}
                                                    : QList<QString>{"intra", "Intra", " intra"});
        SalesReceiptPreviewFields fields = wholesalePreviewFields(counter);
        fields.invoiceNumber = QStringLiteral("INV-1");
        fields.customerName = QStringLiteral("Buyer");
        fields.customerGst = interstate ? localBuyerGst : otherStateBuyerGst; // the billed type stands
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
        const QRegularExpressionMatch spelt = words.match(text);
        CHECK_BILL(spelt.hasMatch() && spelt.captured(0) == documents::convertNumberToWords(grand / 100.0),
                   seed, QStringLiteral("the words"), text);

        // "HSN Name Mfr Pack Qty Free Exp Batch MRP Rate Disc% Gst% Amount": the strips
        // as billed, amounts that add up to the SUB TOTAL within each line's half paisa.
        const QRegularExpression lineRow(
            QStringLiteral(R"(300490 (Item-\d\d) - 1×\d+ ([\d.]+) ([\d.]+) \d\d/\d\d B\d+ %1 %1 %1 \d+ %1)")
                .arg(money));
        qint64 amounts = 0;
        int count = 0;
        for (const QRegularExpressionMatch &match : lineRow.globalMatch(text)) {
            const B2BLineForm &line = *counter.b2bLines.at(count);
            CHECK_BILL(match.captured(2).toDouble() == line.quantity()
                           && match.captured(3).toDouble() == line.freeQty(),
                       seed, QStringLiteral("the strips of %1").arg(match.captured(1)), text);
            amounts += paise(match.captured(7));
            ++count;
        }
        CHECK_BILL(count == lines, seed, QStringLiteral("every line printed"), text);
        CHECK_BILL(qAbs(amounts - subtotal) <= (count + 1) / 2, seed,
                   QStringLiteral("lines against SUB TOTAL"), text);
    }
}

void TestGeneratedBills::combinedInvoices()
{
    const QRegularExpression totals(
        QStringLiteral(
            "SUB TOTAL %1 DISCOUNT %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 CR/DR %1 ROUND OFF %1 G.TOTAL %1")
            .arg(money));
    const QRegularExpression words(QStringLiteral(R"(Amount in Words: [A-Za-z ]+ Only)"));
    for (int n = 0; n < generatedBillCount(); ++n) {
        const quint64 seed = firstGeneratedSeed() + quint64(n);
        BillRandom random(seed);
        CombinedInvoicesParties parties;
        parties.companyName = QStringLiteral("Halcyra Distributors");
        parties.companyGst = storeGst;
        parties.customerName = QStringLiteral("Buyer");
        parties.customerGst = random.chance(50) ? localBuyerGst : otherStateBuyerGst;
        // Invoices read back from the server as the buyer's page prints them.
        CombinedInvoice invoice;
        invoice.invoiceNo = QStringLiteral("INV-%1").arg(n);
        const int lines = random.between(1, 8);
        for (int i = 0; i < lines; ++i) {
            const MedicineItem medicine = generatedMedicine(random, i);
            const double units = double(medicine.unitsPerPack);
            const double strips = random.between(1, 20);
            const double unitPrice = *medicine.salePrice / units;
            const double discountPercent = random.chance(40) ? random.between(1, 25) : 0;
            const double amount = strips * units * unitPrice;
            const double discountAmount = amount * discountPercent / 100;
            const double itemTax = (amount - discountAmount) * *medicine.gstPercent / 100;
            const QJsonObject item{{"quantity", strips * units},
                                   {"unitPrice", unitPrice},
                                   {"gstRate", *medicine.gstPercent},
                                   {"discountPercent", discountPercent},
                                   {"discountAmount", discountAmount},
                                   {"lineTotal", amount - discountAmount + itemTax},
                                   {"medicine", QJsonObject{{"id", double(medicine.id)},
                                                            {"medicineName", medicine.medicineName},
                                                            {"unitsPerPack", units}}},
                                   {"batch", QJsonObject{{"batchNumber", *medicine.batchNumber},
                                                         {"expiryDate", *medicine.expiryDate}}}};
            invoice.lines.append(receiptLineFromInvoiceItem(item, true));
            invoice.subtotal += amount;
            invoice.tax += itemTax;
            invoice.grandTotal += amount - discountAmount + itemTax;
        }
        if (random.chance(40)) {
            invoice.billDiscount = random.price(1, 5000) / 10;
            invoice.grandTotal -= invoice.billDiscount;
        }
        invoice.gstType = random.pick(QList<QString>{QString(), "inter", " INTER ", "Intra", "intra "});
        const bool interstate = isInterstate(parties, invoice);
        const QString text = flatText(PdfReader(buildCombinedWholesaleInvoicesPdf(parties, {invoice})));

        checkClassTable(text, interstate, seed);
        if (QTest::currentTestFailed())
            return;
        const QRegularExpressionMatch figures = totals.match(text);
        CHECK_BILL(figures.hasMatch(), seed, QStringLiteral("the totals"), text);
        const QList<qint64> f = capturedPaise(figures);
        const qint64 subtotal = f[0], billDiscount = f[1], gst = f[2], itemDiscount = f[3], adjustment = f[4],
                     roundOff = f[5], grand = f[6];
        CHECK_BILL(subtotal - billDiscount - itemDiscount + gst + adjustment + roundOff == grand, seed,
                   QStringLiteral("SUB TOTAL - DISCOUNTS + GST + CR/DR + ROUND OFF"), text);
        CHECK_BILL(grand == paiseOf(invoice.grandTotal), seed, QStringLiteral("the billed grand total"),
                   text);
        const ClassRow total = classRows(text, interstate).last();
        CHECK_BILL(total.cells.at(1) == itemDiscount && total.cells.at(interstate ? 3 : 4) == gst, seed,
                   QStringLiteral("the TOTAL row against the totals"), text);
        const QRegularExpressionMatch spelt = words.match(text);
        CHECK_BILL(spelt.hasMatch() && spelt.captured(0) == documents::convertNumberToWords(grand / 100.0),
                   seed, QStringLiteral("the words"), text);
    }
}

TESSARO_TEST(TestGeneratedBills)
#include "tst_generated_bills.moc"
