/*
 * Checks JsonTextWriter's bytes against what Qt's QJsonDocument writes in compact form for the
 * same content. Each test drives the writer with begin, key, value and end calls in the order the
 * JSON text needs, then take() hands back the bytes and leaves the writer empty. Whole numbers,
 * escaped text (lone and reversed surrogates included), nesting, raw pre-formed values and exact
 * decimal amounts are covered. The decimals are also read back through Qt as doubles, to show the
 * text is a JSON number that returns the exact quotient.
 */
#include <initializer_list>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/json_text_writer.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// 2^53 is where doubles stop holding every whole number, so the rows at plus and minus this value
// show whole() writes the plain digits there just as Qt does.
constexpr qint64 twoTo53 = qint64(1) << 53;

QString units(std::initializer_list<char16_t> list)
{
    // QChar is one 16-bit unit like char16_t, so the list's units become the string one for one;
    // this is how rows get lone or misordered surrogates, which a string literal cannot hold.
    return QString(reinterpret_cast<const QChar *>(list.begin()), qsizetype(list.size()));
}

QByteArray qtText(const QJsonObject &object)
{
    // Compact form has no spaces or line breaks, so it is the reference text every test compares
    // the writer's bytes with.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray writtenWhole(qint64 number)
{
    // Qt only writes a document whose top is an object or array, so the number is wrapped as
    // {"v":number} on both sides of the comparison.
    JsonTextWriter writer;
    writer.beginObject();
    writer.key(QLatin1StringView("v"));
    writer.whole(number);
    writer.endObject();
    return writer.take();
}

QByteArray writtenText(const QString &text)
{
    JsonTextWriter writer;
    writer.beginObject();
    // The same text goes in as key and as value, so both places where the writer escapes text are
    // checked against Qt in one object.
    writer.key(text);
    writer.value(text);
    writer.endObject();
    return writer.take();
}

// Text of random UTF-16 units, surrogates (paired, lone and reversed) and control
// characters included, so that every branch of the escaping is met.
QString randomText(std::mt19937 &random)
{
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<int> kind(0, 5);
    QString text;
    for (int i = length(random); i > 0; --i) {
        // Kinds 0 to 3 each have a case, while 4 and 5 both fall to default, so a third of the
        // picks may be any unit at all.
        switch (kind(random)) {
        case 0:
            text.append(QChar(char16_t(random() % 0x80)));
            break;
        case 1:
            text.append(QChar(char16_t(0x80 + random() % 0x780)));
            break;
        case 2:
            // Any surrogate from 0xd800 to 0xdfff, added alone, so it may stay unpaired or, beside
            // a neighbour, form a pair or a reversed pair.
            text.append(QChar(char16_t(0xd800 + random() % 0x800)));
            break;
        case 3:
            text.append(QChar(char16_t(0xd800 + random() % 0x400)));
            text.append(QChar(char16_t(0xdc00 + random() % 0x400)));
            break;
        default:
            text.append(QChar(char16_t(random() % 0x10000)));
        }
    }
    return text;
}

} // namespace

class TestJsonTextWriter : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumbersAsQtWritesThem_data();
    void wholeNumbersAsQtWritesThem();
    void textAsQtWritesIt_data();
    void textAsQtWritesIt();
    void generatedTextAsQtWritesIt();
    void nestingAndRawValues();
    void plainWordsAsQtWritesThem();
    void exactFiguresAsPlainDecimals_data();
    void exactFiguresAsPlainDecimals();
    void sentQuotientReadsBackExactly();
};

void TestJsonTextWriter::wholeNumbersAsQtWritesThem_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << qint64(0) << QByteArray("0");
    QTest::newRow("whole") << qint64(42) << QByteArray("42");
    QTest::newRow("negative whole") << qint64(-7) << QByteArray("-7");
    QTest::newRow("2^53") << twoTo53 << QByteArray("9007199254740992");
    QTest::newRow("-2^53") << -twoTo53 << QByteArray("-9007199254740992");
}

void TestJsonTextWriter::wholeNumbersAsQtWritesThem()
{
    QFETCH(qint64, number);
    QFETCH(QByteArray, text);
    const QByteArray written = writtenWhole(number);
    // The number is checked against Qt's output and against the literal digits, so the test fixes
    // both agreement with Qt and the exact text.
    QCOMPARE(written, qtText(QJsonObject{{"v", number}}));
    QCOMPARE(written, "{\"v\":" + text + "}");
}

void TestJsonTextWriter::textAsQtWritesIt_data()
{
    QTest::addColumn<QString>("text");
    QString controls;
    // Units 0 to 0x1f must be escaped in JSON while 0x7f need not be; the row checks that the
    // writer picks the same form as Qt for each one.
    for (char16_t unit = 0; unit < 0x20; ++unit)
        controls.append(QChar(unit));
    controls.append(QChar(0x7f));
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("Paracetamol 500");
    QTest::newRow("quote, backslash, slash") << QStringLiteral("a \"b\" \\c/ d");
    QTest::newRow("every control character and DEL") << controls;
    QTest::newRow("rupee and dash") << QStringLiteral("Dolo 650 — ₹ 30.50");
    // Units at the edges where UTF-8 goes from one to two and from two to three bytes, plus 0xfffe
    // and 0xffff at the top of the range.
    QTest::newRow("two and three byte edges") << units({0x80, 0x7ff, 0x800, 0xfffe, 0xffff});
    QTest::newRow("line separator") << units({0x2028});
    QTest::newRow("pair beyond the BMP") << QStringLiteral("pill 💊 ok");
    // Each way a surrogate can be left unpaired; whatever Qt writes for these, the writer must
    // write the same bytes.
    QTest::newRow("lone high surrogate at the end") << units({u'a', 0xd83d});
    QTest::newRow("lone high surrogate before a letter") << units({0xd83d, u'a'});
    QTest::newRow("two high surrogates then a low") << units({0xd83d, 0xd83d, 0xdc8a});
    QTest::newRow("lone low surrogate") << units({u'a', 0xdc8a, u'b'});
    QTest::newRow("low before high") << units({0xdc8a, 0xd83d});
}

void TestJsonTextWriter::textAsQtWritesIt()
{
    QFETCH(QString, text);
    QCOMPARE(writtenText(text), qtText(QJsonObject{{text, text}}));
}

void TestJsonTextWriter::generatedTextAsQtWritesIt()
{
    // A fixed seed makes the 20000 texts the same on every run, so a failure can be repeated.
    std::mt19937 texts(46);
    for (int i = 0; i < 20000; ++i) {
        const QString text = randomText(texts);
        const QByteArray written = writtenText(text);
        const QByteArray expected = qtText(QJsonObject{{text, text}});
        // The message gives the text's UTF-8 and both outputs as hex bytes, since the text may
        // hold controls or lone surrogates that would not print.
        if (written != expected)
            QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                 .arg(QString::fromLatin1(text.toUtf8().toHex(' ')),
                                      QString::fromLatin1(written.toHex(' ')),
                                      QString::fromLatin1(expected.toHex(' ')))));
    }
}

void TestJsonTextWriter::nestingAndRawValues()
{
    const QJsonObject inner{{"a", 1}, {"b", QJsonArray{}}, {"c", QJsonObject{}}};
    // QJsonObject keeps its keys sorted, so the writer below is given them in that order, with é
    // last after the ASCII keys.
    const QJsonObject expected{
        {"empty", QJsonObject{}},
        {"inner", inner},
        {"list", QJsonArray{1, "two", QJsonValue::Null, inner, QJsonArray{QJsonArray{}, 3.5}}},
        {"nothing", QJsonValue::Null},
        {"é", QStringLiteral("latin")},
    };
    JsonTextWriter writer(16);
    writer.beginObject();
    writer.key(QLatin1StringView("empty"));
    writer.beginObject();
    writer.endObject();
    writer.key(QLatin1StringView("inner"));
    // rawValue() puts already-formed JSON text in as a value; the result matches only if Qt's own
    // text of inner goes in untouched, with the comma before it.
    writer.rawValue(qtText(inner));
    writer.key(QLatin1StringView("list"));
    writer.beginArray();
    writer.whole(1);
    writer.value(QLatin1StringView("two"));
    writer.null();
    writer.rawValue(qtText(inner));
    writer.beginArray();
    writer.beginArray();
    writer.endArray();
    // 3.5 is exact both as a decimal and as a double, so figure() and Qt's double must give the
    // same digits.
    writer.figure(*ExactAmount::fromDecimalText("3.5"));
    writer.endArray();
    writer.endArray();
    writer.key(QLatin1StringView("nothing"));
    writer.null();
    // A Latin-1 key with a byte above 0x7f, which must come out as the UTF-8 of é to match Qt.
    writer.key(QLatin1StringView("\xe9"));
    writer.value(QStringView(u"latin"));
    writer.endObject();
    QCOMPARE(writer.take(), qtText(expected));
    // Taking the text leaves an empty writer.
    writer.beginArray();
    writer.endArray();
    QCOMPARE(writer.take(), "[]");
}

// Keys and fixed words checked as the program is built go in as they are, with the
// commas and quotes around them that Qt writes, among every other kind of member.
void TestJsonTextWriter::plainWordsAsQtWritesThem()
{
    const QJsonObject expected{
        {"a", "PERCENT"},
        {"b", QJsonArray{"intra", QJsonObject{{"c", 1}, {"d", "x y"}}, "~"}},
        {"e", QJsonObject{}},
        {"f g", QJsonValue::Null},
    };
    // Grown from no room at all: each word makes the room it needs.
    JsonTextWriter writer;
    writer.beginObject();
    // Keys go in the order Qt sorts them (a, b, e, f g), and plain string literals are passed
    // throughout.
    writer.key("a");
    writer.value("PERCENT");
    writer.key("b");
    writer.beginArray();
    writer.value("intra");
    writer.beginObject();
    writer.key("c");
    writer.whole(1);
    writer.key("d");
    // Words with a space or a tilde need no escaping, so here the writer's unescaped path must
    // agree with Qt's.
    writer.value("x y");
    writer.endObject();
    writer.value("~");
    writer.endArray();
    writer.key("e");
    writer.beginObject();
    writer.endObject();
    writer.key("f g");
    writer.null();
    writer.endObject();
    QCOMPARE(writer.take(), qtText(expected));
}

void TestJsonTextWriter::exactFiguresAsPlainDecimals_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<int>("places");
    QTest::addColumn<QByteArray>("text");
    // The result of fromDecimalText is dereferenced, so every text given here must parse.
    const auto exact = [](const char *text) { return *ExactAmount::fromDecimalText(text); };
    // places -1: written as an unrounded figure (JsonTextWriter::figure()).
    QTest::newRow("half a paisa up") << exact("41.305") << 2 << QByteArray("41.31");
    QTest::newRow("half a paisa down") << exact("-2.675") << 2 << QByteArray("-2.68");
    QTest::newRow("typed paise") << exact("1234.05") << 2 << QByteArray("1234.05");
    // Trailing zeros are dropped after rounding, so 0.30 is written 0.3, and a lakh has no point
    // at all.
    QTest::newRow("trailing zero") << exact("0.30") << 2 << QByteArray("0.3");
    QTest::newRow("a sum of tenths") << exact("0.1") + exact("0.2") << 2 << QByteArray("0.3");
    QTest::newRow("a crore less a paisa") << exact("99999999.99") << 2 << QByteArray("99999999.99");
    QTest::newRow("a lakh") << ExactAmount(100000) << 2 << QByteArray("100000");
    // More significant digits than a double holds, still written in full, so this text cannot have
    // passed through a double.
    QTest::newRow("past a double's digits")
        << exact("12345678901234567.89") << 2 << QByteArray("12345678901234567.89");
    QTest::newRow("sixteen digits") << exact("99999999999999.99") << 2 << QByteArray("99999999999999.99");
    QTest::newRow("figure: seventeen whole digits")
        << exact("12345678901234567") << -1 << QByteArray("12345678901234567");
    // -0.004 rounds to zero, and the text is 0 with no minus sign.
    QTest::newRow("no minus before nothing") << exact("-0.004") << 2 << QByteArray("0");
    QTest::newRow("figure: a decimal as it is") << exact("62.64375") << -1 << QByteArray("62.64375");
    QTest::newRow("figure: a strip over 15")
        << exact("180.85") / 15 << -1 << QByteArray("12.056666666666667");
    QTest::newRow("figure: a third of 50") << ExactAmount(50) / 3 << -1 << QByteArray("16.666666666666667");
    // The zeros after the point are not counted: 0.000666… still keeps seventeen significant
    // digits.
    QTest::newRow("figure: a paisa over 15")
        << exact("0.01") / 15 << -1 << QByteArray("0.00066666666666666667");
    QTest::newRow("figure: a lakh over 7")
        << ExactAmount(100000) / 7 << -1 << QByteArray("14285.714285714286");
    QTest::newRow("figure: zero") << ExactAmount() << -1 << QByteArray("0");
}

void TestJsonTextWriter::exactFiguresAsPlainDecimals()
{
    QFETCH(ExactAmount, amount);
    QFETCH(int, places);
    QFETCH(QByteArray, text);
    JsonTextWriter writer;
    writer.beginArray();
    // places -1 picks figure(); any other value picks value() rounded to that many places.
    if (places < 0)
        writer.figure(amount);
    else
        writer.value(amount, places);
    writer.endArray();
    const QByteArray written = writer.take();
    QCOMPARE(written, "[" + text + "]");
    // A JSON number, read by Qt as one.
    QVERIFY(QJsonDocument::fromJson(written).array().first().isDouble());
}

void TestJsonTextWriter::sentQuotientReadsBackExactly()
{
    // The text sent, read as the server and the queue read it (a double), is the exact
    // quotient: for strip prices from a rupee to a thousand over packs of 2 to 30, and
    // for prices of a paisa to a crore over every pack up to 400.
    int checked = 0;
    // Returns an empty string when the read-back matches and the written text otherwise, so a
    // QCOMPARE against an empty string prints the failing text.
    const auto check = [&checked](qint64 paise, qint64 pack) {
        // paise over 100 gives the price in rupees, which is then divided by the pack size.
        const ExactAmount quotient = ExactAmount::fraction(paise, 100) / ExactAmount(pack);
        JsonTextWriter writer;
        writer.beginArray();
        writer.figure(quotient);
        writer.endArray();
        const QByteArray text = writer.take();
        // Read as Qt reads any JSON number, into a double.
        const double read = QJsonDocument::fromJson(text).array().first().toDouble();
        // fromSentQuotient must recover, from that double, the exact quotient that was written.
        if (ExactAmount::fromSentQuotient(read) != quotient)
            return QString::fromLatin1(text);
        ++checked;
        return QString();
    };
    // Steps of 331 paise from ₹1 to just under ₹1000 give 302 prices: 100, 431, and so on up to
    // 99731.
    for (qint64 paise = 100; paise < 100000; paise += 331) {
        for (qint64 pack = 2; pack <= 30; ++pack)
            QCOMPARE(check(paise, pack), QString());
    }
    for (const qint64 paise : {qint64(1), qint64(7), qint64(99), qint64(1005), qint64(6425), qint64(18085),
                               qint64(99999), qint64(12345678), qint64(9999999999)}) {
        for (qint64 pack = 1; pack <= 400; ++pack)
            QCOMPARE(check(paise, pack), QString());
    }
    // 302 prices times the 29 packs from 2 to 30, plus 9 prices times 400 packs, so every check
    // was counted.
    QCOMPARE(checked, 302 * 29 + 9 * 400);
}

TESSARO_TEST(TestJsonTextWriter)
#include "tst_json_text_writer.moc"
