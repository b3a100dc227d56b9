// Generated bills through the retail counter itself: lines put on the bill and discounts
// typed as the clerk does, the bill sometimes held and recalled, then sold through the
// checkout. For every bill the footer's TOTAL AMOUNT, the checkout's "Payable", the held
// bill's total, the grand total printed from the counter's lines, the total a server
// books from the posted sale (summing exact figures, rounding once), the amount the
// notice above the counters and the Refused Bills list give the posted sale, and the
// bill reopened on the counter are one figure.
// support/seeded_bills.h says how to run more bills or one failing seed alone.

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "base/rupee_format.h"
#include "base/typed_number.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/billing/queued_sale.h"
#include "features/refused_bills/refused_bills_model.h"
#include "features/retail_counter/pos_checkout_dialog.h"
#include "features/retail_counter/reopened_sale.h"
#include "features/retail_counter/retail_counter_fields.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/exact_figures.h"
#include "support/recording_preview_opener.h"
#include "features/sales_documents/sales_document_fixtures.h"
#include "support/seeded_bills.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Bills per row of a run that sets no TESSARO_GENERATED_BILLS.
constexpr int defaultBills = 5;
const QList<qint64> packs{1, 6, 10, 15, 30};
const QList<int> gstRates{0, 5, 12, 18, 28};
// Discounts as a clerk types them, decimals among them; each counts as it is typed.
const QList<QString> typedDiscounts{"1", "2.5", "0.5", "7.25", "12.75", "18", "33.33", "99.99"};

using PreviewRecorder = RecordingSalesPreviewOpener;

// A medicine of the catalogue as the server keeps it: a strip price in whole paise.
struct Catalogued
{
    MedicineItem item;
    qint64 stripPaise = 0;
};

Catalogued generatedMedicine(BillRandom &random, int index)
{
    Catalogued medicine;
    medicine.stripPaise = random.chance(33) ? random.between(100, 999) : random.between(100, 99999);
    MedicineItem &item = medicine.item;
    item.id = index + 1;
    item.batchId = 100 + index;
    item.medicineName = QStringLiteral("Item-%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    item.companyName = QStringLiteral("Maker%1").arg(index + 1);
    item.batchNumber = QStringLiteral("B%1").arg(index + 1);
    item.expiryDate = QStringLiteral("2028-05-28");
    item.salePrice = test::decimalOf(double(medicine.stripPaise) / 100.0);
    item.mrp = *item.salePrice + test::decimalOf(random.price(0, 2000));
    item.unitsPerPack = random.pick(packs);
    item.gstPercent = random.pick(gstRates);
    item.stockQty = 100000;
    item.availableQty = 100000;
    return medicine;
}

// What a server books of a posted sale from its own catalogue: every item's figures
// exact (the quantity times the strip price over the pack, the discount percent off, the
// GST on the rest), summed, and the sum rounded once to the paisa, halves away from
// zero. Worked in whole numbers: every figure is a multiple of 1 / (30 × 10^6) paise.
qint64 bookedTotalPaise(const QJsonObject &posted, const QHash<qint64, Catalogued> &catalogue)
{
    constexpr qint64 packsTogether = 30; // every pack size divides it
    constexpr qint64 scale = packsTogether * 1000000;
    qint64 scaled = 0;
    for (const QJsonValue &value : posted.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        const Catalogued &medicine = catalogue.value(item.value("medicineId").toInteger());
        const qint64 pack = medicine.item.packSize();
        const qint64 tablets = std::llround(item.value("quantity").toDouble());
        const qint64 discountHundredths = std::llround(item.value("discountPercent").toDouble() * 100);
        const qint64 gst = std::llround(item.value("gstRate").toDouble());
        scaled += tablets * medicine.stripPaise * (10000 - discountHundredths) * (100 + gst)
                  * (packsTogether / pack);
    }
    return (scaled + scale / 2) / scale;
}

QString moneyText(qint64 paise)
{
    return amountText(ExactAmount::fraction(paise, 100));
}

// A signed-in pharmacy on its retail counter; the server books each sale and prints on
// save.
struct GeneratedCounterParts : ShellParts
{
    ShellParts &fixture = *this;
    std::shared_ptr<PreviewRecorder> previews = std::make_shared<PreviewRecorder>();
    std::unique_ptr<ShellScreen> shell;
    RetailCounterPage *page = nullptr;
    QHash<qint64, Catalogued> catalogue;
    QList<qint64> booked;
    QList<QJsonObject> posted;

    GeneratedCounterParts()
    {
        fixture.container().overrideValue<SalesReceiptPreviewOpener>(salesReceiptPreviewOpenerProvider,
                                                                     previews);
        fixture.server.setReply("GET", api("/settings/invoice"),
                                dataReply(QJsonObject{{"autoPrintOnSave", true}}));
        fixture.server.setHandler("POST", api("/invoices"), [this](const RecordedRequest &request) {
            posted.append(request.json().toObject());
            booked.append(bookedTotalPaise(posted.last(), catalogue));
            return FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}});
        });
        shell = fixture.openShell();
        QApplication::setActiveWindow(shell.get());
        ShellFixture::lookupsLoaded(*shell);
        shell->state().onNavItemTapped(shellpage::billing);
        page = shell->findChild<RetailCounterPage *>();
        fixture.lookupLoadsDone(2);
    }

    RetailCounterState &state() { return shell->session().retailCounter(); }
    const RetailCounterFields &retail() { return state().fields(); }

    QString label(const QString &name) const
    {
        const auto *shown = shell->findChild<QLabel *>(name);
        return shown ? shown->text() : QStringLiteral("<none>");
    }

    // The bill of `seed` put on the counter as the clerk builds it.
    void putBill(quint64 seed)
    {
        BillRandom random(seed);
        const int lines = random.between(1, 8);
        for (int i = 0; i < lines; ++i) {
            const Catalogued medicine = generatedMedicine(random, i);
            catalogue.insert(medicine.item.id, medicine);
            PosCartLine line(medicine.item);
            const RetailQuantity quantity = retailQuantity(random, medicine.item.packSize());
            line.strips = ExactAmount::fromNumber(quantity.strips);
            line.tabs = ExactAmount::fromNumber(quantity.tabs);
            line.stripsText = sales_documents::exactQuantityText(line.strips);
            line.tabsText = sales_documents::exactQuantityText(line.tabs);
            state().appendLine(line);
            if (random.chance(50))
                state().editCell(line.key, PosCell::Discount, random.pick(typedDiscounts));
        }
    }
};
using GeneratedCounter = Served<GeneratedCounterParts>;

// The grand total a document printed from the counter's own figures shows, in paise.
qint64 printedGrandTotal(const SalesReceiptPreviewFields &fields, bool thermal, QString &text)
{
    sales_documents::SalesPreviewState state = sales_documents::SalesPreviewState::initial(fields);
    state.thermalOverride = thermal;
    text = printedText(fields, state);
    static const QRegularExpression thermalTotal(QStringLiteral(R"(GRAND TOTAL: Rs (-?\d+\.\d\d))"));
    static const QRegularExpression slipTotal(QStringLiteral(R"(PLEASE PAY : INR (-?\d+\.\d\d))"));
    const QRegularExpressionMatch match = (thermal ? thermalTotal : slipTotal).match(text);
    return match.hasMatch() ? paise(match.captured(1)) : -1;
}

} // namespace

class TestGeneratedCounterBills : public QObject
{
    Q_OBJECT

private slots:
    void oneTotalFromFooterToServer_data() { addGeneratedBillRows(defaultBills); }
    void oneTotalFromFooterToServer();
};

void TestGeneratedCounterBills::oneTotalFromFooterToServer()
{
    QFETCH(quint64, firstSeed);
    QFETCH(int, bills);
    GeneratedCounter counter;
    QVERIFY(counter.page);
    for (int n = 0; n < bills; ++n) {
        const quint64 seed = firstSeed + quint64(n);
        BillRandom random(seed ^ 0x5eed);
        counter.putBill(seed);
        const QString footer = counter.label(QStringLiteral("posTotal"));
        const QString bill = QStringLiteral("footer %1").arg(footer);

        // Parked and brought back: the held bill's total is the footer's.
        if (random.chance(25)) {
            QVERIFY(counter.state().holdBill());
            const HeldBill &held = counter.retail().heldBills.last();
            CHECK_BILL(amountText(held.total()) == footer, seed, QStringLiteral("the held bill's total"),
                       amountText(held.total()) + QStringLiteral(" against ") + bill);
            counter.state().recallHeldBill(held.key);
            QVERIFY(counter.retail().heldBills.isEmpty());
            CHECK_BILL(counter.label(QStringLiteral("posTotal")) == footer, seed,
                       QStringLiteral("the recalled bill"), bill);
        }

        QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
        QPointer<PosCheckoutDialog> dialog;
        QVERIFY(waitUntil([&] {
            dialog = counter.page->findChild<PosCheckoutDialog *>();
            return dialog && dialog->isVisible();
        }));
        const auto *payable = dialog->findChild<QLabel *>(QStringLiteral("checkoutPayable"));
        QVERIFY(payable);
        CHECK_BILL(payable->text() == QStringLiteral("Payable: INR ") + footer, seed,
                   QStringLiteral("the checkout's payable"),
                   payable->text() + QStringLiteral(" against ") + bill);
        const qsizetype printedBefore = counter.previews->opened.size();
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return counter.previews->opened.size() > printedBefore; }));
        QVERIFY(waitUntil([&] { return !counter.retail().posSubmitting && !dialog; }));

        CHECK_BILL(!counter.booked.isEmpty() && moneyText(counter.booked.last()) == footer, seed,
                   QStringLiteral("the total the server booked"),
                   moneyText(counter.booked.value(counter.booked.size() - 1)) + QStringLiteral(" against ")
                       + bill);
        const SalesReceiptPreviewFields &fields = counter.previews->opened.last();
        for (const bool thermal : {true, false}) {
            QString text;
            const qint64 printed = printedGrandTotal(fields, thermal, text);
            CHECK_BILL(moneyText(printed) == footer, seed,
                       (thermal ? QStringLiteral("the receipt's GRAND TOTAL against ")
                                : QStringLiteral("the slip's PLEASE PAY against "))
                           + bill,
                       text);
        }
        QVERIFY(counter.retail().cartLines.isEmpty());

        // The posted sale as a waiting or refused bill keeps it: the notice above the
        // counters, the Refused Bills list and the bill reopened on the counter.
        const QueuedSale queued = QueuedSale::fromInvoice(counter.posted.last());
        const QString rupees = formatRupee(ExactAmount::fraction(paise(footer), 100));
        const QString notice = counter.shell->session().billStanding().billText(queued);
        CHECK_BILL(notice.startsWith(rupees + QStringLiteral(" for ")), seed, QStringLiteral("the notice"),
                   notice + QStringLiteral(" against ") + bill);
        const RefusedBillsModel refused(
            {queued}, [](const QueuedSale &) { return QString(); },
            [](const QueuedSale &) { return QString(); });
        const QString listed = refused.index(0, RefusedBillsModel::AmountColumn).data().toString();
        CHECK_BILL(listed == rupees, seed, QStringLiteral("the Refused Bills list"),
                   listed + QStringLiteral(" against ") + bill);
        QList<MedicineItem> medicines;
        for (const QueuedSaleItem &item : queued.items)
            medicines.append(counter.catalogue.value(item.medicineId).item);
        QVERIFY(
            counter.state().reopenBill(reopenedSaleLines(queued, medicines), std::nullopt, queued.reference));
        CHECK_BILL(counter.label(QStringLiteral("posTotal")) == footer, seed,
                   QStringLiteral("the reopened bill"),
                   counter.label(QStringLiteral("posTotal")) + QStringLiteral(" against ") + bill);
        for (qsizetype i = 0; i < queued.items.size(); ++i) {
            const QString typed = counter.retail().cartLines.at(i).discountText;
            CHECK_BILL(readTypedFigure(typed) == queued.items.at(i).discountPercent, seed,
                       QStringLiteral("the reopened discount"),
                       typed + QStringLiteral(" against ")
                           + queued.items.at(i).discountPercent.decimalText());
        }
        QVERIFY(counter.state().newBill());
    }
}

TESSARO_TEST(TestGeneratedCounterBills)
#include "tst_generated_counter_bills.moc"
