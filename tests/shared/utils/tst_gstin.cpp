/*
 * Checks gstinError and normalisedGstin against the fifteen-character GSTIN form. A data table
 * pairs each typed text with the start of the error it must give, or an empty string when the text
 * must be taken. The test compares only that start, so the wording after it can change without
 * breaking a row. normalisedGstin is checked on its own for trimming and capitals.
 */
#include <QTest>

#include "shared/utils/gstin.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestGstin : public QObject
{
    Q_OBJECT

private slots:
    void takesOnlyTheOfficialForm_data();
    void takesOnlyTheOfficialForm();
    void storesTrimmedCapitals();
};

void TestGstin::takesOnlyTheOfficialForm_data()
{
    QTest::addColumn<QString>("text");
    // The start of the message, empty when the number is taken.
    QTest::addColumn<QString>("error");
    // Empty and all-blank text give no error, so a field left blank is not flagged by this check.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks") << "   "
                            << "";
    QTest::newRow("karnataka") << "29ABCDE1234F1Z5"
                               << "";
    // Lower case letters and blanks around the number are still accepted.
    QTest::newRow("maharashtra lower case") << " 27aabcu9603r1zm "
                                            << "";
    QTest::newRow("ladakh") << "38ABCDE1234F2ZK"
                            << "";
    // The thirteenth character may be a letter as well as a digit, and state code 99 is taken.
    QTest::newRow("centre") << "99ABCDE1234FAZ9"
                            << "";
    // Any length but 15 gets its own message, apart from the format one.
    QTest::newRow("too short") << "29ABC"
                               << "GSTIN must be 15 characters";
    QTest::newRow("too long") << "29ABCDE1234F1Z55"
                              << "GSTIN must be 15 characters";
    QTest::newRow("digit for a letter") << "29ABCD11234F1Z5"
                                        << "GSTIN is not in the official format";
    QTest::newRow("no Z") << "29ABCDE1234F1Y5"
                          << "GSTIN is not in the official format";
    // An entity character of 0 is refused, while 1, 2 and A in the rows above pass.
    QTest::newRow("entity zero") << "29ABCDE1234F0Z5"
                                 << "GSTIN is not in the official format";
    QTest::newRow("letters for the state") << "KAABCDE1234F1Z5"
                                           << "GSTIN is not in the official format";
    QTest::newRow("inner blank") << "29ABCDE 234F1Z5"
                                 << "GSTIN is not in the official format";
    // These numbers are well formed and fail on their state alone: 00, 39 and 98 are refused,
    // while 29, 27, 38 and 99 pass.
    QTest::newRow("state 00") << "00ABCDE1234F1Z5"
                              << "GSTIN starts with an unknown state code";
    QTest::newRow("state 39") << "39ABCDE1234F1Z5"
                              << "GSTIN starts with an unknown state code";
    QTest::newRow("state 98") << "98ABCDE1234F1Z5"
                              << "GSTIN starts with an unknown state code";
}

void TestGstin::takesOnlyTheOfficialForm()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    // No value means the text is taken; otherwise the message is matched only by its start.
    const std::optional<QString> found = gstinError(text);
    if (error.isEmpty()) {
        // On failure the unexpected message is printed.
        QVERIFY2(!found, qPrintable(found.value_or(QString())));
    } else {
        QVERIFY(found);
        QVERIFY2(found->startsWith(error), qPrintable(*found));
    }
}

void TestGstin::storesTrimmedCapitals()
{
    // Blanks, a tab included, are trimmed and letters capitalised; an empty input gives an empty
    // result.
    QCOMPARE(normalisedGstin(QStringLiteral("  27aabcu9603r1zm\t")), QStringLiteral("27AABCU9603R1ZM"));
    QCOMPARE(normalisedGstin(QString()), QString());
}

TESSARO_TEST(TestGstin)
#include "tst_gstin.moc"
