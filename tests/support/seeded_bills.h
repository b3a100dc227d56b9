#pragma once

#include <algorithm>
#include <cmath>
#include <random>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>
#include <QtGlobal>

#include "base/money_rounding.h"

// What the generated-bill tests share: how many bills a run makes and from which seed,
// a random source per bill, and printed amounts read as whole paise.
//
// A run makes 60 bills per builder unless told otherwise (the README's "Generated
// bills" gives the command of a large run):
//   TESSARO_GENERATED_BILLS=1000 TESSARO_GENERATED_SEED=7 build-tests/bin/<test> -class <TestClass>
// A failure names the seed of its bill, which TESSARO_GENERATED_SEED with
// TESSARO_GENERATED_BILLS=1 then rebuilds alone.
namespace tessaro::test {

inline int generatedBillCount(int unlessTold = 60)
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("TESSARO_GENERATED_BILLS", &ok);
    return ok && count > 0 ? count : unlessTold;
}

inline quint64 firstGeneratedSeed()
{
    bool ok = false;
    const int seed = qEnvironmentVariableIntValue("TESSARO_GENERATED_SEED", &ok);
    return ok && seed > 0 ? quint64(seed) : 1;
}

// The bills of a run (`unlessTold` when TESSARO_GENERATED_BILLS does not say) as the
// rows of a test's data table, `perRow` bills a row (columns "firstSeed" and "bills"). Qt Test's watchdog
// times each row on its own, so a run of any length never stops at its limit (300 s) as one function of
// thousands of bills did.
inline void addGeneratedBillRows(int unlessTold, int perRow = 50)
{
    QTest::addColumn<quint64>("firstSeed");
    QTest::addColumn<int>("bills");
    const int count = generatedBillCount(unlessTold);
    const quint64 first = firstGeneratedSeed();
    for (int done = 0; done < count; done += perRow) {
        const int bills = std::min(perRow, count - done);
        const quint64 from = first + quint64(done);
        QTest::addRow("seeds %llu-%llu", from, from + quint64(bills) - 1) << from << bills;
    }
}

// A printed amount ("-12.34") in whole paise: the figures are added as a reader adds them.
inline qint64 paise(QString printed)
{
    printed.remove(QLatin1Char(','));
    printed.remove(QStringLiteral("₹"));
    printed.remove(QLatin1Char('.'));
    return printed.toLongLong();
}

// A double the test worked out, in paise: read as the decimal it stands for to fifteen
// significant digits (a sum's binary noise dropped), rounded once.
inline qint64 paiseOf(double amount)
{
    return paiseOf(ExactAmount::fromDecimalText(QByteArray::number(amount, 'g', 15).toStdString())
                       .value_or(ExactAmount()));
}

class BillRandom
{
public:
    explicit BillRandom(quint64 seed)
        : _engine(seed)
    {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_engine); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T> T pick(const QList<T> &from) { return from.at(between(0, int(from.size()) - 1)); }
    // An amount in rupees of whole paise, as prices are typed.
    double price(int lowPaise, int highPaise) { return between(lowPaise, highPaise) / 100.0; }

private:
    std::mt19937_64 _engine;
};

// What one generated retail line sells of a pack of `pack` tablets: whole strips, loose
// tablets, both, or a fraction of a strip typed in the strips cell (half a strip of an
// even pack), whole tablets always.
struct RetailQuantity
{
    double strips = 0;
    double tabs = 0;
};

inline RetailQuantity retailQuantity(BillRandom &random, qint64 pack)
{
    RetailQuantity quantity;
    const int mostLoose = int(std::max<qint64>(1, pack - 1));
    switch (random.between(0, 3)) {
    case 0:
        quantity.strips = random.between(1, 5);
        break;
    case 1:
        quantity.tabs = double(random.between(1, mostLoose));
        break;
    case 2:
        quantity.strips = random.between(1, 3);
        quantity.tabs = double(random.between(0, mostLoose));
        break;
    default:
        quantity.strips = pack % 2 == 0 ? random.between(0, 3) + 0.5 : double(random.between(1, 3));
        break;
    }
    return quantity;
}

} // namespace tessaro::test

// Fails the test with the bill's seed, what disagreed and the document's text.
#define CHECK_BILL(condition, seed, what, text)                                                              \
    QVERIFY2(condition, qPrintable(QStringLiteral("seed %1: %2\n%3").arg(QString::number(seed), what, text)))
