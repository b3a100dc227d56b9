/*
 * Checks gstinError, which returns no value for an acceptable GSTIN and otherwise a message, and
 * normalisedGstin. Format problems give messages that begin with "GSTIN ". A well-formed number
 * whose last character disagrees with the rest gives checkMismatch, which does not begin that way,
 * and the typo test relies on that difference. Rows cover the length, the pattern, the state-code
 * range and the check character, then published numbers and every single-character change to them.
 */
#include <QTest>

#include "base/gstin.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Compared whole, not by its start, wherever a check-character refusal is expected.
const QString checkMismatch =
    QStringLiteral("The GSTIN's check character does not match: please check it for a typing error.");

// Numbers of registered businesses, as printed on their invoices.
const QStringList publishedNumbers{
    QStringLiteral("27AAPFU0939F1ZV"), QStringLiteral("27AAACR5055K1Z7"), QStringLiteral("33AAACH7409R1Z8"),
    QStringLiteral("24AAACC1206D1ZM"), QStringLiteral("19AAACI1195H1ZJ"), QStringLiteral("27AABCT3518Q1ZW"),
    QStringLiteral("36AAACM4154G1ZO"),
};

} // namespace

class TestGstin : public QObject
{
    Q_OBJECT

private slots:
    void takesOnlyTheOfficialForm_data();
    void takesOnlyTheOfficialForm();
    void takesPublishedNumbers_data();
    void takesPublishedNumbers();
    void refusesEverySingleCharacterTypo_data();
    void refusesEverySingleCharacterTypo();
    void storesTrimmedCapitals();
};

void TestGstin::takesOnlyTheOfficialForm_data()
{
    QTest::addColumn<QString>("text");
    // The start of the message, empty when the number is taken.
    QTest::addColumn<QString>("error");
    // Empty or blank text gets no error here; only text with content is checked.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks") << "   "
                            << "";
    QTest::newRow("karnataka") << "29ABCDE1234F1ZW"
                               << "";
    QTest::newRow("maharashtra lower case") << " 27aabcu9603r1zn "
                                            << "";
    // State codes 38 and 99 are accepted while 00, 39 and 98 are refused, and the centre's row
    // shows that a letter is allowed in the entity position.
    QTest::newRow("ladakh") << "38ABCDE1234F2ZW"
                            << "";
    QTest::newRow("centre") << "99ABCDE1234FAZG"
                            << "";
    QTest::newRow("too short") << "29ABC"
                               << "GSTIN must be 15 characters";
    QTest::newRow("too long") << "29ABCDE1234F1Z55"
                              << "GSTIN must be 15 characters";
    // Each of these keeps the length at 15, so only the pattern is at fault.
    QTest::newRow("digit for a letter") << "29ABCD11234F1Z5"
                                        << "GSTIN is not in the official format";
    QTest::newRow("no Z") << "29ABCDE1234F1Y5"
                          << "GSTIN is not in the official format";
    QTest::newRow("entity zero") << "29ABCDE1234F0Z5"
                                 << "GSTIN is not in the official format";
    QTest::newRow("letters for the state") << "KAABCDE1234F1Z5"
                                           << "GSTIN is not in the official format";
    QTest::newRow("inner blank") << "29ABCDE 234F1Z5"
                                 << "GSTIN is not in the official format";
    QTest::newRow("state 00") << "00ABCDE1234F1Z5"
                              << "GSTIN starts with an unknown state code";
    QTest::newRow("state 39") << "39ABCDE1234F1Z5"
                              << "GSTIN starts with an unknown state code";
    QTest::newRow("state 98") << "98ABCDE1234F1Z5"
                              << "GSTIN starts with an unknown state code";
    QTest::newRow("wrong check character") << "29ABCDE1234F1Z5" << checkMismatch;
    // Maharashtra's number typed with Karnataka's code: taken, it would bill CGST + SGST
    // where IGST is due.
    QTest::newRow("state code typo") << "29AAPFU0939F1ZV" << checkMismatch;
    QTest::newRow("PAN typo") << "27AAPFU0939E1ZV" << checkMismatch;
    QTest::newRow("swapped digits") << "27AAPFU0993F1ZV" << checkMismatch;
}

void TestGstin::takesOnlyTheOfficialForm()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const std::optional<QString> found = gstinError(text);
    // An expected error is matched by its start only, so the rest of the message may change; when
    // none is expected, any message that does come back is printed on failure.
    if (error.isEmpty()) {
        QVERIFY2(!found, qPrintable(found.value_or(QString())));
    } else {
        QVERIFY(found);
        QVERIFY2(found->startsWith(error), qPrintable(*found));
    }
}

void TestGstin::takesPublishedNumbers_data()
{
    QTest::addColumn<QString>("number");
    for (const QString &number : publishedNumbers)
        QTest::newRow(qPrintable(number)) << number;
}

void TestGstin::takesPublishedNumbers()
{
    QFETCH(QString, number);
    QCOMPARE(gstinError(number), std::nullopt);
    // Lower-case input is accepted as well, in line with the capitalising shown in
    // storesTrimmedCapitals.
    QCOMPARE(gstinError(number.toLower()), std::nullopt);
}

void TestGstin::refusesEverySingleCharacterTypo_data()
{
    // Reuses the published numbers as rows, so each one is changed in turn.
    takesPublishedNumbers_data();
}

// Every number that differs from a valid one in one character and still has the form
// and a known state code is refused for its check character.
void TestGstin::refusesEverySingleCharacterTypo()
{
    QFETCH(QString, number);
    const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int formed = 0;
    // 15 positions times 35 other characters gives 525 typos per number, and every one must be
    // refused.
    for (int position = 0; position < number.size(); ++position) {
        for (const QChar typed : alphabet) {
            if (typed == number.at(position))
                continue;
            QString typo = number;
            typo[position] = typed;
            const std::optional<QString> error = gstinError(typo);
            QVERIFY2(error, qPrintable(typo));
            // Messages starting "GSTIN " are format or state-code refusals; any other must be
            // exactly the check mismatch, and only those are counted.
            if (!error->startsWith(QStringLiteral("GSTIN "))) {
                QCOMPARE(*error, checkMismatch);
                ++formed;
            }
        }
    }
    // The state code, the PAN, the entity number and the check character itself.
    QVERIFY2(formed > 200, qPrintable(QString::number(formed)));
}

void TestGstin::storesTrimmedCapitals()
{
    // Surrounding spaces and the tab are trimmed and letters are upper-cased; an empty string
    // comes back empty.
    QCOMPARE(normalisedGstin(QStringLiteral("  27aabcu9603r1zm\t")), QStringLiteral("27AABCU9603R1ZM"));
    QCOMPARE(normalisedGstin(QString()), QString());
}

TESSARO_TEST(TestGstin)
#include "tst_gstin.moc"
