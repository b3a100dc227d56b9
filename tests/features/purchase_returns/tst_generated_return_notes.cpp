// Generated purchase returns through the return note: the PDF is built by the program's
// own builder, its text read back, and the printed figures checked against each other and
// against the return. support/seeded_bills.h says how to run more returns or one failing
// seed alone.

#include <QRegularExpression>
#include <QTest>

#include "base/money_rounding.h"
#include "features/purchase_returns/return_note.h"
#include "support/pdf_reader.h"
#include "support/seeded_bills.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString rupees = QStringLiteral(R"((-?₹[\d,]+\.\d\d))");

// Whole units returned at prices of whole paise; the return's value is what its lines
// come to, as the server totals it.
PurchaseReturn generatedReturn(quint64 seed)
{
    BillRandom random(seed);
    PurchaseReturn record;
    record.id = qint64(seed);
    record.returnNumber = QStringLiteral("PR-%1").arg(seed);
    record.supplierName = QStringLiteral("Apex Distributors");
    record.returnDate = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
    const int lines = random.between(1, 12);
    for (int i = 0; i < lines; ++i) {
        PurchaseReturnItem item;
        item.id = i + 1;
        item.medicineName = QStringLiteral("ITEM %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        item.batchNumber = QStringLiteral("B%1").arg(i + 1);
        item.quantity = random.between(1, 500);
        const int pricePaise = random.between(1, 250000);
        item.purchasePrice = ExactAmount::fraction(pricePaise, 100 * random.pick(QList<int>{1, 10, 15}));
        item.returnValue = item.quantity * item.purchasePrice;
        record.totalAmount += item.returnValue;
        record.items.append(item);
    }
    return record;
}

} // namespace

class TestGeneratedReturnNotes : public QObject
{
    Q_OBJECT

private slots:
    void printedFiguresAddUp();
};

void TestGeneratedReturnNotes::printedFiguresAddUp()
{
    const QRegularExpression totals(
        QStringLiteral(R"(Total Items: (\d+) Total Qty: (\d+) (?:Round Off: %1 )?TOTAL RETURN VALUE: %1)")
            .arg(rupees));
    // "S.N Medicine Batch Expiry Qty Price Value" of each line.
    const QRegularExpression lineRow(QStringLiteral(R"((ITEM \d\d) B\d+ - (\d+) %1 %1)").arg(rupees));
    const ReturnNoteStore store{"Morvane Pharmacy", "4 Market Road, Pune", "020 4000 1000", "27ABCDE1234F1Z5",
                                "MH-PZ-1234"};
    for (int n = 0; n < generatedBillCount(); ++n) {
        const quint64 seed = firstGeneratedSeed() + quint64(n);
        const PurchaseReturn record = generatedReturn(seed);
        const QString text = PdfReader(buildPurchaseReturnNotePdf(store, record)).allText().simplified();

        const QRegularExpressionMatch figures = totals.match(text);
        CHECK_BILL(figures.hasMatch(), seed, QStringLiteral("the totals"), text);
        const qint64 value = paise(figures.captured(4));
        CHECK_BILL(value == paiseOf(record.totalAmount), seed, QStringLiteral("the return's value"), text);
        CHECK_BILL(figures.captured(1).toInt() == record.items.size(), seed, QStringLiteral("Total Items"),
                   text);

        // Each line: the units as returned, a value of its quantity times its price, and
        // values that add up, with the printed round-off, to the total.
        qint64 values = 0;
        ExactAmount quantity;
        int count = 0;
        for (const QRegularExpressionMatch &row : lineRow.globalMatch(text)) {
            CHECK_BILL(count < record.items.size(), seed, QStringLiteral("more lines than returned"), text);
            const PurchaseReturnItem &item = record.items.at(count);
            CHECK_BILL(row.captured(1) == item.medicineName && ExactAmount(row.captured(2).toLongLong()) == item.quantity,
                       seed, QStringLiteral("the quantity of ") + item.medicineName, text);
            CHECK_BILL(paise(row.captured(3)) == paiseOf(item.purchasePrice)
                           && paise(row.captured(4)) == paiseOf(item.returnValue),
                       seed, QStringLiteral("the figures of ") + item.medicineName, text);
            values += paise(row.captured(4));
            quantity += item.quantity;
            ++count;
        }
        CHECK_BILL(count == record.items.size(), seed, QStringLiteral("every line printed"), text);
        CHECK_BILL(ExactAmount(figures.captured(2).toLongLong()) == quantity, seed, QStringLiteral("Total Qty"), text);
        // The round-off the note prints is what the printed lines miss the total by.
        CHECK_BILL(values + paise(figures.captured(3)) == value, seed, QStringLiteral("lines against the total"),
                   text);
    }
}

TESSARO_TEST(TestGeneratedReturnNotes)
#include "tst_generated_return_notes.moc"
