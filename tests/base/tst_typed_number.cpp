/*
 * Checks how text a clerk typed into a field becomes a number. readTypedDecimal and readTypedWhole
 * accept one form only: an optional sign, the digits 0 to 9 and at most one point, with
 * surrounding blanks trimmed; anything else gives an empty optional. typedNumber gives the same
 * decimal, or zero for refused text. readTypedFigure reads the same text exactly, and
 * typedFigureProblem and readTypedField turn a refusal into a message naming the field's label.
 * The tests tie these readers to each other so that a field's check and its value cannot disagree.
 */
#include <cmath>
#include <limits>
#include <optional>

#include <QTest>

#include "base/typed_number.h"
#include "support/test_registry.h"

using namespace tessaro;

// These declarations let the QTest data columns and QFETCH carry the optional and enum types used
// below.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(TypedKind)

class TestTypedNumber : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheClerkTyped_data();
    void readsWhatTheClerkTyped();
    void readsOneFormOfFigure_data();
    void readsOneFormOfFigure();
    void negativeZeroIsZero();
    void wholeValuesBeyondQint64ReadAsItsEnds();
    void readsAFieldOnceForItsCheckAndValue_data();
    void readsAFieldOnceForItsCheckAndValue();
    void namesWhatIsRefused();
};

void TestTypedNumber::readsWhatTheClerkTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("blanks around") << "  2.5 " << 2.5;
    QTest::newRow("negative") << "-3" << -3.0;
    // Empty, unreadable, infinite and exponent forms all give 0.0, so typedNumber alone cannot
    // tell an unreadable field from a zero; the check functions further down do that.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("half typed") << "1." << 1.0;
    QTest::newRow("letters") << "12a" << 0.0;
    QTest::newRow("infinity") << "inf" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("too large") << "1e400" << 0.0;
    QTest::newRow("an exponent") << "1e3" << 0.0;
}

void TestTypedNumber::readsWhatTheClerkTyped()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(typedNumber(text), number);
}

void TestTypedNumber::readsOneFormOfFigure_data()
{
    using Decimal = std::optional<double>;
    using Whole = std::optional<qint64>;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Decimal>("decimal");
    QTest::addColumn<Whole>("whole");
    const Decimal noDecimal;
    const Whole noWhole;
    QTest::newRow("plain") << "15" << Decimal(15) << Whole(15);
    QTest::newRow("zero fraction") << "15.0" << Decimal(15) << Whole(15);
    // A typed figure is plain digits: "1E2" is no hundred a clerk meant.
    QTest::newRow("exponent") << "1.5e1" << noDecimal << noWhole;
    QTest::newRow("capital exponent") << "1E2" << noDecimal << noWhole;
    QTest::newRow("capital exponent with sign") << "150E-1" << noDecimal << noWhole;
    QTest::newRow("plus sign") << "+15" << Decimal(15) << Whole(15);
    QTest::newRow("blanks around") << " 15 " << Decimal(15) << Whole(15);
    QTest::newRow("tab and no-break space around") << "\t15\u00a0" << Decimal(15) << Whole(15);
    QTest::newRow("point last") << "15." << Decimal(15) << Whole(15);
    // .5 reads as a decimal but not as a whole, because its value has a fraction; 15.0 and 15.
    // still count as whole.
    QTest::newRow("point first") << ".5" << Decimal(0.5) << noWhole;
    QTest::newRow("fraction") << "15.5" << Decimal(15.5) << noWhole;
    QTest::newRow("negative") << "-2" << Decimal(-2) << Whole(-2);
    // A comma is refused in any position, whether as a decimal mark or for grouping, so no
    // locale's reading is guessed.
    QTest::newRow("decimal comma") << "15,0" << noDecimal << noWhole;
    QTest::newRow("grouping comma") << "1,500" << noDecimal << noWhole;
    QTest::newRow("Indian grouping") << "1,50,000" << noDecimal << noWhole;
    QTest::newRow("Arabic-Indic digits") << "١٥" << noDecimal << noWhole;
    QTest::newRow("Devanagari digits") << "१५" << noDecimal << noWhole;
    QTest::newRow("full-width digits") << "１５" << noDecimal << noWhole;
    QTest::newRow("hexadecimal") << "0x10" << noDecimal << noWhole;
    QTest::newRow("beyond a double") << "1e309" << noDecimal << noWhole;
    QTest::newRow("NaN") << "NaN" << noDecimal << noWhole;
    QTest::newRow("Infinity") << "Infinity" << noDecimal << noWhole;
    QTest::newRow("blank inside") << "1 5" << noDecimal << noWhole;
    QTest::newRow("two points") << "1.5.0" << noDecimal << noWhole;
    QTest::newRow("point alone") << "." << noDecimal << noWhole;
    QTest::newRow("sign alone") << "-" << noDecimal << noWhole;
    QTest::newRow("two signs") << "+-5" << noDecimal << noWhole;
    QTest::newRow("exponent without digits") << "1e" << noDecimal << noWhole;
    QTest::newRow("exponent without mantissa") << "e5" << noDecimal << noWhole;
    QTest::newRow("rupee sign") << "₹15" << noDecimal << noWhole;
    QTest::newRow("empty") << "" << noDecimal << noWhole;
    QTest::newRow("blanks only") << "   " << noDecimal << noWhole;
    // Exact however long; beyond a double only a whole count can hold it (at its end).
    QTest::newRow("many digits") << QString(400, u'9') << noDecimal
                                 << Whole(std::numeric_limits<qint64>::max());
    // A 1 followed by 80 zeros fits in a double as 1e80 but exceeds qint64, so the whole reading
    // is again the saturated maximum.
    QTest::newRow("long but finite") << QStringLiteral("1") + QString(80, u'0') << Decimal(1e80)
                                     << Whole(std::numeric_limits<qint64>::max());
}

void TestTypedNumber::readsOneFormOfFigure()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, decimal);
    QFETCH(std::optional<qint64>, whole);
    QCOMPARE(readTypedDecimal(text), decimal);
    QCOMPARE(readTypedWhole(text), whole);
    // For every row, typedNumber is the decimal reading, with zero where the decimal is refused.
    QCOMPARE(typedNumber(text), decimal.value_or(0.0));
    // The counters' reading and the check never part: the check refuses what does not
    // read, and what reads beyond the figures a clerk types.
    const std::optional<ExactAmount> read = readTypedFigure(text);
    // The limit is 10^15. Worked through: "1e309" does not read, so the check flags it; "   " does
    // not read either, but it trims to empty, so it is not flagged; 400 nines are far past 10^15,
    // so they are flagged.
    const bool tooLarge = read && read->abs() >= ExactAmount::fromDecimalText("1000000000000000").value();
    QCOMPARE(typedFigureProblem(QStringLiteral("Qty"), text).has_value(),
             (!read || tooLarge) && !text.trimmed().isEmpty());
    // Where a decimal reading exists, the exact figure converts to the same double, so both paths
    // give one value.
    if (decimal)
        QCOMPARE(readTypedFigure(text)->toDouble(), *decimal);
}

void TestTypedNumber::negativeZeroIsZero()
{
    const std::optional<double> zero = readTypedDecimal(QStringLiteral("-0"));
    QVERIFY(zero);
    // QCOMPARE treats -0.0 as equal to 0.0, so the sign bit has to be checked directly.
    QVERIFY(!std::signbit(*zero));
    QCOMPARE(readTypedWhole(QStringLiteral("-0.0")), std::optional<qint64>(0));
}

void TestTypedNumber::wholeValuesBeyondQint64ReadAsItsEnds()
{
    QCOMPARE(readTypedWhole(QStringLiteral("99999999999999999999")),
             std::optional<qint64>(std::numeric_limits<qint64>::max()));
    QCOMPARE(readTypedWhole(QStringLiteral("-99999999999999999999")),
             std::optional<qint64>(std::numeric_limits<qint64>::min()));
    // 2^53 is accepted here and read exactly, unlike a server id.
    QCOMPARE(readTypedWhole(QStringLiteral("9007199254740992")), std::optional<qint64>(9007199254740992));
    // The first whole number past qint64, and the last within it, exactly.
    QCOMPARE(readTypedWhole(QStringLiteral("9223372036854775808")),
             std::optional<qint64>(std::numeric_limits<qint64>::max()));
    QCOMPARE(readTypedWhole(QStringLiteral("9223372036854775807")),
             std::optional<qint64>(std::numeric_limits<qint64>::max()));
    // qint64's maximum minus one is not representable as a double. Reading through a double would
    // round it up to 2^63 and saturate to the maximum, so the expected max − 1 rules that path
    // out.
    QCOMPARE(readTypedWhole(QStringLiteral("9223372036854775806")),
             std::optional<qint64>(std::numeric_limits<qint64>::max() - 1));
    QCOMPARE(readTypedWhole(QStringLiteral("-9223372036854775809")),
             std::optional<qint64>(std::numeric_limits<qint64>::min()));
}

void TestTypedNumber::readsAFieldOnceForItsCheckAndValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TypedKind>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<std::optional<QString>>("problem");
    const std::optional<QString> none;
    // notOne builds the message readTypedField gives for text that is not a number under the label
    // Discount, quoting the text as typed.
    const auto notOne = [](const char *text) {
        return std::optional<QString>(
            QStringLiteral("Discount must be a number: \"%1\" is not one.").arg(QString::fromUtf8(text)));
    };
    QTest::newRow("rupees and paise") << "41.31" << TypedKind::Money << "41.31" << none;
    QTest::newRow("a tenth, exactly") << "0.1" << TypedKind::Money << "0.1" << none;
    // Empty text is not a problem, and its value is 0.
    QTest::newRow("empty is nothing") << "" << TypedKind::Money << "0" << none;
    // decimalText drops trailing zeros, so -12.50 comes back as -12.5.
    QTest::newRow("negative") << "-12.50" << TypedKind::Money << "-12.5" << none;
    // Money allows at most two decimals. 0.005 is refused and its value falls back to 0, while the
    // Figure row below keeps three decimals.
    QTest::newRow("half a paisa")
        << "0.005" << TypedKind::Money << "0"
        << std::optional<QString>(
               "Discount must be in rupees and paise: \"0.005\" has more than two decimals.");
    QTest::newRow("a percent may have more decimals") << "33.333" << TypedKind::Figure << "33.333" << none;
    // Each text here is also its row's name. Each is refused as not a number, with value 0.
    for (const char *text : {"1E2", "1e3", "0x10", "12,5", "१०", "1 0", "Infinity"})
        QTest::newRow(text) << QString::fromUtf8(text) << TypedKind::Money << "0" << notOne(text);
}

void TestTypedNumber::readsAFieldOnceForItsCheckAndValue()
{
    QFETCH(QString, text);
    QFETCH(TypedKind, kind);
    QFETCH(QString, value);
    const TypedField field = readTypedField(QStringLiteral("Discount"), text, kind);
    QCOMPARE(field.value.decimalText(), value);
    // QTEST compares against the problem column directly, which is why that column is not fetched.
    QTEST(field.problem, "problem");
    // readTypedMoney reads exactly what a Money field accepts, with empty text counted as read.
    // For 33.333 as a Figure there is no problem, but readTypedMoney refuses it and the kind is
    // not Money, so both sides are false.
    QCOMPARE(readTypedMoney(text).has_value() || text.isEmpty(),
             kind == TypedKind::Money && !field.problem.has_value());
}

void TestTypedNumber::namesWhatIsRefused()
{
    // The message quotes the text with its surrounding blanks trimmed.
    QCOMPARE(typedFigureProblem(QStringLiteral("Rate"), QStringLiteral(" 1,500 ")),
             std::optional<QString>(QStringLiteral("Rate must be a number: \"1,500\" is not one.")));
    // The typed text is no place for the label's arguments.
    QCOMPARE(typedFigureProblem(QStringLiteral("Rate"), QStringLiteral("%1x")),
             std::optional<QString>(QStringLiteral("Rate must be a number: \"%1x\" is not one.")));
    // Blank text passes the check, as an empty field does.
    QCOMPARE(typedFigureProblem(QStringLiteral("Rate"), QStringLiteral("  ")), std::nullopt);
    QCOMPARE(typedFigureProblem(QStringLiteral("Rate"), QStringLiteral("12.5")), std::nullopt);
}

TESSARO_TEST(TestTypedNumber)
#include "tst_typed_number.moc"
