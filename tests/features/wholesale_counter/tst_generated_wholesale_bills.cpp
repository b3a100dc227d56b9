// Generated bills through the wholesale counter itself: a buyer chosen, products and
// batches chosen from the server's search, strips (half strips too), free strips, decimal
// line discounts, a bill discount and a CR/DR of either sign typed into the counter, and
// the invoice saved. For every bill the footer's Total Payable, the G.TOTAL of the tax
// invoice printed from the counter's own lines and the total a server books from the
// posted invoice (summing exact figures, rounding once), the amount the notice above the
// counters and the Refused Bills list give the posted invoice, and the invoice reopened
// on the counter and saved again are one figure, and the printed lines name their
// makers. Beside the generated bills: fixed ones whose exact total ends in half a paisa,
// and bills whose bill discount leaves a few paise of their total.
// support/seeded_bills.h says how to run more bills or one failing seed alone.

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

#include "base/rupee_format.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/billing/queued_sale.h"
#include "features/refused_bills/refused_bills_model.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/session/signed_in_session.h"
#include "features/settings/company_profile.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/medicine_replies.h"
#include "features/sales_documents/sales_document_fixtures.h"
#include "support/replies_settled.h"
#include "support/seeded_bills.h"
#include "support/test_registry.h"
#include "tst_wholesale_counter_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::wholesale;

namespace {

// Bills per row of a run that sets no TESSARO_GENERATED_BILLS.
constexpr int defaultBills = 5;
const QList<qint64> packs{1, 6, 10, 15, 30};
const QList<int> gstRates{0, 5, 12, 18, 28};
const QList<QString> typedDiscounts{"1", "2.5", "0.5", "7.25", "12.75", "25", "33.33"};

// One product of the bill as the server's search lists it, and what the clerk types.
struct GeneratedLine
{
    MedicineSearchItem item;
    QString rate;
    QString qty;
    QString free;
    QString discount;
};

QList<GeneratedLine> generatedLines(BillRandom &random)
{
    QList<GeneratedLine> lines;
    const int count = random.between(1, 6);
    for (int i = 0; i < count; ++i) {
        GeneratedLine line;
        MedicineSearchItem &item = line.item;
        item.id = i + 1;
        item.batchId = 100 + i;
        item.medicineName = QStringLiteral("Item-%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        item.companyName = QStringLiteral("Maker%1").arg(i + 1);
        item.batchNumber = QStringLiteral("B%1").arg(i + 1);
        item.expiryDate = QStringLiteral("2028-05-28");
        item.unitsPerPack = random.pick(packs);
        item.packSize = QStringLiteral("1×%1").arg(*item.unitsPerPack);
        item.gstPercent = random.pick(gstRates);
        item.stockQty = 1000000;
        const double rate = random.chance(33) ? random.price(100, 999) : random.price(100, 99999);
        item.salePrice = test::decimalOf(rate);
        // Never far above the MRP, so no line is asked about.
        item.mrp = test::decimalOf(rate + random.price(0, 2000));
        line.rate = amountText(test::decimalOf(rate));
        const bool half = *item.unitsPerPack % 2 == 0 && random.chance(30);
        line.qty = sales_documents::exactQuantityText(ExactAmount(random.between(1, 20))
                                                      + ExactAmount::fraction(half ? 1 : 0, 2));
        line.free = random.chance(30) ? QString::number(random.between(1, 3)) : QStringLiteral("0");
        line.discount = random.chance(50) ? random.pick(typedDiscounts) : QStringLiteral("0");
        lines.append(line);
    }
    return lines;
}

QJsonObject searchRow(const MedicineSearchItem &item)
{
    return QJsonObject{{"id", double(item.id)},
                       {"batchId", double(*item.batchId)},
                       {"medicineName", item.medicineName},
                       {"companyName", *item.companyName},
                       {"stockQty", test::jsonNumberOf(item.stockQty)},
                       {"mrp", test::jsonNumberOf(item.mrp)},
                       {"salePrice", test::jsonNumberOf(*item.salePrice)},
                       {"batchNumber", item.batchNumber},
                       {"expiryDate", *item.expiryDate},
                       {"gstPercent", test::jsonNumberOf(*item.gstPercent)},
                       {"unitsPerPack", double(*item.unitsPerPack)},
                       {"packSize", item.packSize}};
}

// What a server books of a posted invoice: every item's figures exact (its strips times
// the strip rate, the discount percent off, the GST on the rest), summed and rounded
// once to the paisa, halves away from zero; then the bill discount taken off and the
// CR/DR added. Worked in whole numbers: every item is a multiple of 1 / (2 × 10^6)
// paise, as strips come whole or in halves.
qint64 bookedTotalPaise(const QJsonObject &posted, const QHash<qint64, MedicineSearchItem> &catalogue)
{
    constexpr qint64 scale = 2 * 1000000;
    qint64 scaled = 0;
    for (const QJsonValue &value : posted.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        const double units = double(*catalogue.value(item.value("medicineId").toInteger()).unitsPerPack);
        const qint64 halfStrips = std::llround(2 * item.value("quantity").toDouble() / units);
        const qint64 ratePaise = std::llround(item.value("unitPrice").toDouble() * units * 100);
        const qint64 discountHundredths = std::llround(item.value("discountPercent").toDouble() * 100);
        const qint64 gst = std::llround(item.value("gstRate").toDouble());
        scaled += halfStrips * ratePaise * (10000 - discountHundredths) * (100 + gst);
    }
    return (scaled + scale / 2) / scale - std::llround(posted.value("discountAmount").toDouble() * 100)
           + std::llround(posted.value("adjustmentAmount").toDouble() * 100);
}

// The lines' exact total with GST, before the bill's discount and CR/DR, in the same
// whole units as bookedTotalPaise() works in (1 / (2 × 10^6) paise).
constexpr qint64 scaledPerPaisa = 2 * 1000000;

qint64 scaledGoods(const QList<GeneratedLine> &lines)
{
    qint64 scaled = 0;
    for (const GeneratedLine &line : lines) {
        const qint64 halfStrips = std::llround(2 * line.qty.toDouble());
        const qint64 ratePaise = paise(line.rate);
        const qint64 discountHundredths = std::llround(line.discount.toDouble() * 100);
        const qint64 gst = line.item.gstPercent->roundedWhole();
        scaled += halfStrips * ratePaise * (10000 - discountHundredths) * (100 + gst);
    }
    return scaled;
}

// A product of the fixed bills: `pack` tablets a strip at `gst` percent.
GeneratedLine fixedLine(int index, const QString &name, qint64 pack, int gst, const QString &rate,
                        const QString &qty, const QString &discount)
{
    GeneratedLine line;
    MedicineSearchItem &item = line.item;
    item.id = index + 1;
    item.batchId = 100 + index;
    item.medicineName = name;
    item.companyName = QStringLiteral("Maker%1").arg(index + 1);
    item.batchNumber = QStringLiteral("B%1").arg(index + 1);
    item.expiryDate = QStringLiteral("2028-05-28");
    item.unitsPerPack = pack;
    item.packSize = QStringLiteral("1×%1").arg(pack);
    item.gstPercent = gst;
    item.stockQty = 1000000;
    item.salePrice = test::exact(qPrintable(rate));
    item.mrp = test::exact(qPrintable(rate));
    line.rate = rate;
    line.qty = qty;
    line.free = QStringLiteral("0");
    line.discount = discount;
    return line;
}

// A bill as the clerk types it into the counter.
struct TypedBill
{
    QList<GeneratedLine> lines;
    bool interstate = false;
    QString adjustment;
    QString discount;
};

// The bill of `seed`, drawn as the generated bills always were.
TypedBill generatedBill(quint64 seed)
{
    BillRandom random(seed);
    TypedBill bill;
    bill.lines = generatedLines(random);
    bill.interstate = random.chance(50);
    if (random.chance(50))
        bill.adjustment = amountText(test::decimalOf((random.chance(50) ? 1 : -1) * random.price(1, 50000)));
    if (random.chance(50))
        bill.discount = amountText(test::decimalOf(random.price(1, 300000)));
    return bill;
}

QString moneyText(qint64 paise)
{
    return amountText(ExactAmount::fraction(paise, 100));
}

// A distributor's counter whose server lists the products of the bill on hand and books
// every invoice.
struct Counter
{
    CounterFixture fixture;
    QHash<qint64, MedicineSearchItem> catalogue;
    QList<qint64> booked;
    QList<QJsonObject> posted;

    Counter()
    {
        FakeHttpServer &server = fixture.server();
        // Credit enough for any bill: no question before the save.
        server.setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 1e9, 1e9)));
        server.setReply("GET", api("/customers/14/ledger"), dataReply(ledgerReply(0, 1e9, 1e9)));
        server.setHandler("GET", api("/medicines"), [this](const RecordedRequest &request) {
            const QString search = request.queryValue("search");
            if (search.isEmpty())
                return FakeReply::json(200, medicinePageReply({"Azee"}));
            QJsonArray rows;
            for (const MedicineSearchItem &item : std::as_const(catalogue)) {
                if (item.medicineName.contains(search, Qt::CaseInsensitive))
                    rows.append(searchRow(item));
            }
            return dataReply(rows);
        });
        server.setHandler("POST", api("/invoices"), [this](const RecordedRequest &request) {
            posted.append(request.json().toObject());
            booked.append(bookedTotalPaise(posted.last(), catalogue));
            return FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}});
        });
    }

    ~Counter() { waitUntilRepliesSettled(fixture.server(), fixture.container()); }

    // The counter's invoice saved as the clerk saves it, once its preview has opened.
    bool save()
    {
        const qsizetype printedBefore = fixture.previews->opened.size();
        state().submit().run();
        return waitUntil([&] { return fixture.previews->opened.size() > printedBefore; })
               && waitUntil([&] { return !fields().b2bSubmitting; });
    }

    // The batch of each item of `sale` as the medicine cache gives it.
    QList<MedicineItem> medicinesOf(const QueuedSale &sale) const
    {
        QList<MedicineItem> medicines;
        for (const QueuedSaleItem &item : sale.items) {
            const MedicineSearchItem &listed = catalogue.value(item.medicineId);
            MedicineItem medicine;
            medicine.id = listed.id;
            medicine.batchId = listed.batchId;
            medicine.medicineName = listed.medicineName;
            medicine.companyName = listed.companyName;
            medicine.batchNumber = listed.batchNumber;
            medicine.expiryDate = listed.expiryDate;
            medicine.unitsPerPack = listed.unitsPerPack.value_or(1);
            medicine.salePrice = listed.salePrice;
            medicine.mrp = listed.mrp;
            medicine.stockQty = listed.stockQty;
            medicines.append(medicine);
        }
        return medicines;
    }

    WholesaleCounterState &state() { return fixture.state(); }
    const WholesaleCounterFields &fields() { return fixture.fields(); }

    // The buyer chosen and its figures loaded: City Pharma across the border (IGST), Metro
    // in the store's own state.
    bool chooseBuyer(bool interstate)
    {
        const qint64 id = interstate ? 13 : 14;
        state().chooseBuyer(LookupItem{id, interstate ? "City Pharma" : "Metro Drug House", "wholesale"});
        return waitUntil([&] {
            return fields().b2bCustomer && fields().b2bCustomer->id == id
                   && fields().b2bGstType == (interstate ? "inter" : "intra");
        });
    }

    bool fillLine(int index, const GeneratedLine &generated)
    {
        catalogue.insert(generated.item.id, generated.item);
        if (index > 0)
            state().addLine();
        const B2BLine line = fields().b2bLines.at(index);
        state().chooseProduct(line, generated.item);
        if (!waitUntil([&] { return line->batch.has_value(); }))
            return false;
        state().editLineText(line, B2BLineText::Rate, generated.rate);
        state().editLineText(line, B2BLineText::Qty, generated.qty);
        state().editLineText(line, B2BLineText::Free, generated.free);
        state().editLineText(line, B2BLineText::Discount, generated.discount);
        return true;
    }
};

// The G.TOTAL of the tax invoice printed from the counter's own figures, in paise.
qint64 printedGrandTotal(const SalesReceiptPreviewFields &fields, QString &text)
{
    sales_documents::SalesPreviewState state = sales_documents::SalesPreviewState::initial(fields);
    CompanyProfile store;
    store.name = QStringLiteral("Rao Medicals");
    store.gstNumber = QStringLiteral("27AAACR5055K1Z5");
    state.applyCompany(store, std::nullopt);
    text = printedText(fields, state);
    static const QRegularExpression total(QStringLiteral(R"(G\.TOTAL (-?\d+\.\d\d))"));
    const QRegularExpressionMatch match = total.match(text);
    return match.hasMatch() ? paise(match.captured(1)) : -1;
}

} // namespace

class TestGeneratedWholesaleBills : public QObject
{
    Q_OBJECT

private slots:
    void oneTotalFromFooterToServer_data() { addGeneratedBillRows(defaultBills); }
    void oneTotalFromFooterToServer();
    void fixedBills_data();
    void fixedBills();
    void billDiscountNearTheTotal_data() { addGeneratedBillRows(defaultBills); }
    void billDiscountNearTheTotal();
};

namespace {

// `bill` typed into the counter and saved; every figure it is shown, printed, booked,
// listed and reopened as is the footer's. Gives the footer's Total Payable.
QString checkBill(Counter &counter, quint64 seed, const TypedBill &bill)
{
    const QList<GeneratedLine> &lines = bill.lines;
    [&] {
        QVERIFY(counter.chooseBuyer(bill.interstate));
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY(counter.fillLine(i, lines.at(i)));
    }();
    if (QTest::currentTestFailed())
        return {};
    if (!bill.adjustment.isEmpty())
        counter.state().setAdjustmentText(bill.adjustment);
    if (!bill.discount.isEmpty())
        counter.state().setDiscountText(bill.discount);
    QString footer;
    [&] {
        // What the counter refuses names the figure to correct; corrected, it goes.
        if (const std::optional<QString> refusal = billDiscountAboveBillMessage(counter.fields())) {
            const bool credit = refusal->startsWith(QStringLiteral("The CR/DR Adj"));
            CHECK_BILL(credit || refusal->startsWith(QStringLiteral("The bill discount")), seed,
                       QStringLiteral("the refusal"), *refusal);
            if (credit)
                counter.state().setAdjustmentText(QString());
            if (billDiscountAboveBillMessage(counter.fields()))
                counter.state().setDiscountText(QString());
        }
        footer = counter.fixture.text(QStringLiteral("b2bTotalPayable"));

        QVERIFY(counter.save());

        const QString booked = moneyText(counter.booked.value(counter.booked.size() - 1));
        CHECK_BILL(footer == QStringLiteral("Total Payable: ₹") + booked, seed,
                   QStringLiteral("the footer against the total the server booked"),
                   footer + QStringLiteral(" against ") + booked);
        QString text;
        const qint64 printed = printedGrandTotal(counter.fixture.previews->opened.last(), text);
        CHECK_BILL(moneyText(printed) == booked, seed, QStringLiteral("G.TOTAL against the booked ") + booked,
                   text);
        for (const GeneratedLine &line : lines) {
            CHECK_BILL(text.contains(QLatin1Char(' ') + line.item.medicineName + QLatin1Char(' ')
                                     + *line.item.companyName + QLatin1Char(' ')),
                       seed, QStringLiteral("the maker of ") + line.item.medicineName, text);
        }

        // The posted invoice as a waiting or refused bill keeps it: the notice above the
        // counters, the Refused Bills list, and the invoice reopened on the counter with
        // its makers and saved again.
        const QueuedSale queued = QueuedSale::fromInvoice(counter.posted.last());
        const QString rupees = formatRupee(ExactAmount::fraction(paise(booked), 100));
        const QString notice = counter.fixture.screen->session().billStanding().billText(queued);
        CHECK_BILL(notice.startsWith(rupees + QStringLiteral(" for ")), seed, QStringLiteral("the notice"),
                   notice + QStringLiteral(" against ") + booked);
        const RefusedBillsModel refused(
            {queued}, [](const QueuedSale &) { return QString(); },
            [](const QueuedSale &) { return QString(); });
        const QString listed = refused.index(0, RefusedBillsModel::AmountColumn).data().toString();
        CHECK_BILL(listed == rupees, seed, QStringLiteral("the Refused Bills list"),
                   listed + QStringLiteral(" against ") + booked);
        QVERIFY(await(counter.state().reopenInvoice(queued, counter.medicinesOf(queued))));
        QVERIFY(waitUntil([&] {
            return counter.fields().b2bCustomer && counter.fields().b2bCustomer->id == queued.customerId;
        }));
        CHECK_BILL(counter.fixture.text(QStringLiteral("b2bTotalPayable")) == footer, seed,
                   QStringLiteral("the reopened invoice"),
                   counter.fixture.text(QStringLiteral("b2bTotalPayable")) + QStringLiteral(" against ")
                       + footer);
        for (const B2BLine &line : counter.fields().b2bLines) {
            CHECK_BILL(line->medicine
                           && line->medicine->companyName
                                  == counter.catalogue.value(line->medicine->id).companyName,
                       seed, QStringLiteral("the reopened maker"), line->productText);
        }
        QVERIFY(counter.save());
        CHECK_BILL(moneyText(counter.booked.last()) == booked, seed,
                   QStringLiteral("the reopened invoice booked"), moneyText(counter.booked.last()));
    }();
    return footer;
}

} // namespace

void TestGeneratedWholesaleBills::oneTotalFromFooterToServer()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    Counter counter;
    for (int n = 0; n < bills && !QTest::currentTestFailed(); ++n) {
        const quint64 seed = firstSeed + quint64(n);
        checkBill(counter, seed, generatedBill(seed));
    }
}

void TestGeneratedWholesaleBills::fixedBills_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<QString>("total");
    // Augmentin, 3 strips at 64.25 less 2.5 %, and Allegra, a strip at 180.85, both at
    // 12 % GST, less 371.73: exactly 41.305, booked as 41.31; once shown as 41.30.
    QTest::newRow("a total of exactly 41.305") << quint64(0) << "41.31";
    // Once "Total Payable: ₹515.81 against 515.82".
    QTest::newRow("seed 7777845") << quint64(7777845) << "515.82";
}

void TestGeneratedWholesaleBills::fixedBills()
{
    QFETCH(quint64, seed);
    QFETCH(QString, total);
    TypedBill bill;
    if (seed == 0) {
        bill.lines = {fixedLine(0, QStringLiteral("Augmentin"), 10, 12, "64.25", "3", "2.5"),
                      fixedLine(1, QStringLiteral("Allegra"), 10, 12, "180.85", "1", "0")};
        bill.discount = QStringLiteral("371.73");
    } else {
        bill = generatedBill(seed);
    }
    Counter counter;
    QCOMPARE(checkBill(counter, seed, bill), QStringLiteral("Total Payable: ₹") + total);
}

// A bill discount that leaves 0 to 3 paise of the lines' exact total (the CR/DR left
// out): the half paisa in the total decides what the buyer pays.
void TestGeneratedWholesaleBills::billDiscountNearTheTotal()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    Counter counter;
    for (int n = 0; n < bills && !QTest::currentTestFailed(); ++n) {
        const quint64 seed = firstSeed + quint64(n);
        TypedBill bill = generatedBill(seed);
        BillRandom random(seed ^ 0xd15c);
        bill.adjustment.clear();
        const qint64 goodsPaise = scaledGoods(bill.lines) / scaledPerPaisa;
        bill.discount = moneyText(std::max<qint64>(1, goodsPaise - random.between(0, 3)));
        checkBill(counter, seed, bill);
    }
}

TESSARO_TEST(TestGeneratedWholesaleBills)
#include "tst_generated_wholesale_bills.moc"
