#include <QList>
#include <QTest>

#include "base/exact_amount.h"
#include "base/exact_sum.h"
#include "base/json_text_writer.h"
#include "base/money_rounding.h"

using namespace tessaro;
using namespace Qt::Literals::StringLiterals;

namespace {

// One line of a bill as the counter holds it: strips and loose tablets of a pack, its
// strip price, discount and GST percents, as typed or read from the server.
struct Line
{
    ExactAmount strips;
    ExactAmount tabs;
    ExactAmount pack;
    ExactAmount stripPrice;
    ExactAmount discountPercent;
    ExactAmount gstPercent;
};

struct DoubleLine
{
    double strips;
    double tabs;
    double pack;
    double stripPrice;
    double discountPercent;
    double gstPercent;
};

QList<Line> bill(int count)
{
    const int packs[] = {10, 15, 6, 30};
    QList<Line> lines;
    for (int i = 1; i <= count; ++i) {
        const QString price =
            QString::number(20 + i % 50) + u'.' + QString::number(i % 100).rightJustified(2, u'0');
        lines.append({i % 3 + 1, i % 4, packs[i % 4], *ExactAmount::fromDecimalText(price.toStdString()),
                      ExactAmount(i % 3 * 5) / 2, i % 2 ? 12 : 5});
    }
    return lines;
}

QList<DoubleLine> doubleBill(const QList<Line> &lines)
{
    QList<DoubleLine> doubles;
    for (const Line &line : lines)
        doubles.append({line.strips.toDouble(), line.tabs.toDouble(), line.pack.toDouble(),
                        line.stripPrice.toDouble(), line.discountPercent.toDouble(),
                        line.gstPercent.toDouble()});
    return doubles;
}

// The counter's figures of each line, worked out as the footer works them out again on
// each keystroke, and the bill's total rounded once.
ExactAmount exactTotal(const QList<Line> &lines)
{
    ExactSum total;
    for (const Line &line : lines) {
        const ExactAmount base = (line.strips * line.pack + line.tabs) * line.stripPrice / line.pack;
        const ExactAmount taxable = base - base * line.discountPercent / 100;
        total += taxable + taxable * line.gstPercent / 100;
    }
    return roundToPaisa(total.value());
}

double doubleTotal(const QList<DoubleLine> &lines)
{
    double total = 0;
    for (const DoubleLine &line : lines) {
        const double base = (line.strips * line.pack + line.tabs) * line.stripPrice / line.pack;
        const double taxable = base - base * line.discountPercent / 100;
        total += taxable + taxable * line.gstPercent / 100;
    }
    return std::round(total * 100) / 100;
}

// The figures of a sale's items as its body writes them.
QByteArray saleItems(const QList<Line> &lines)
{
    JsonTextWriter writer(64 + 128 * lines.size());
    writer.beginArray();
    for (const Line &line : lines) {
        writer.beginObject();
        writer.key("discountPercent"_L1);
        writer.figure(line.discountPercent);
        writer.key("gstPercent"_L1);
        writer.figure(line.gstPercent);
        writer.key("quantity"_L1);
        writer.figure(line.strips * line.pack + line.tabs);
        writer.key("unitPrice"_L1);
        writer.figure(line.stripPrice / line.pack);
        writer.endObject();
    }
    writer.endArray();
    return writer.take();
}

} // namespace

// The money type's own cost, without the counter or the disk around it: a 200-line
// bill's total worked out exactly beside the same in doubles, and the figures of a
// 20-line sale's items written as JSON text. Built on the base layer alone, so a
// before and after of the money type is quick to build; by instruction counts:
//   ./build-bench/bin/bench_exact_money -callgrind
class BenchExactMoney : public QObject
{
    Q_OBJECT

private slots:
    void twoHundredLineTotal();
    void twoHundredLineTotalInDoubles();
    void twentyLineSaleItems();
};

void BenchExactMoney::twoHundredLineTotal()
{
    const QList<Line> lines = bill(200);
    ExactAmount total;
    QBENCHMARK
    {
        total = exactTotal(lines);
    }
    QVERIFY(total > 0);
}

void BenchExactMoney::twoHundredLineTotalInDoubles()
{
    const QList<DoubleLine> lines = doubleBill(bill(200));
    double total = 0;
    QBENCHMARK
    {
        total = doubleTotal(lines);
    }
    QCOMPARE(total, exactTotal(bill(200)).toDouble());
}

void BenchExactMoney::twentyLineSaleItems()
{
    const QList<Line> lines = bill(20);
    QByteArray text;
    QBENCHMARK
    {
        text = saleItems(lines);
    }
    QVERIFY(text.startsWith("[{\"discountPercent\":2.5,\"gstPercent\":12,\"quantity\":31,"));
}

QTEST_GUILESS_MAIN(BenchExactMoney)
#include "bench_exact_money.moc"
