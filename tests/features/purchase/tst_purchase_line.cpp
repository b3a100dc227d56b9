/*
 * Unit tests for PurchaseLine, the editable purchase row: how its text cells are read into exact
 * amounts, which typed numbers are refused and with which message, how the totals follow from the
 * cells, and how editing, filling and clearing treat the import's review state of confidences,
 * warning and match. Rows come from the fixture's line and flagged helpers; the assertions show
 * that a flagged row carries a quantity warning, a quantity confidence of 40 and a match id of 42.
 * Data-driven tests pair a _data method that lists rows with a body that QFETCHes them. The class
 * registers through TESSARO_TEST and includes its moc output.
 */
#include <cmath>

#include <QJsonObject>
#include <QTest>

#include "features/purchase/purchase_line.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test::purchase;
using tessaro::test::exact;

// Registers the field enum with Qt's meta-type system, so QTest::addColumn<PurchaseLineField> and
// QFETCH in editConfirms can carry it as a row value.
Q_DECLARE_METATYPE(tessaro::PurchaseLineField)

class PurchaseLineTest : public QObject
{
    Q_OBJECT

private slots:
    // A default-built row is incomplete. It has zero quantity and total, assumes ten tablets per
    // strip and the OTC schedule, fully trusts its expiry cell and is not yet confirmed.
    void newLine()
    {
        const PurchaseLine fresh;
        QVERIFY(!fresh.isValid());
        QCOMPARE(fresh.qty(), ExactAmount());
        QCOMPARE(fresh.tabsPerStripValue(), qint64(10));
        QCOMPARE(fresh.lineTotal(), ExactAmount());
        QCOMPARE(fresh.drugSchedule, QStringLiteral("OTC"));
        QCOMPARE(fresh.confidences.at(PurchaseLineField::expiryDate), 100.0);
        QVERIFY(!fresh.manuallyConfirmed);
    }

    // Quantity text is read as an exact decimal after its blanks are trimmed. A trailing word, an
    // exponent, nan, inf or a grouping comma reads as zero and leaves the row invalid. A negative
    // number still reads as -1 but makes the row invalid, so reading a number and checking its
    // range are separate steps.
    void readsQuantity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ExactAmount>("qty");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blanks around") << " 12 " << ExactAmount(12) << true;
        // 0.1 must equal the exact fraction 1/10, which a binary double cannot hold, so this row
        // fails if reading rounds through a double.
        QTest::newRow("a tenth, exactly") << "0.1" << ExactAmount::fraction(1, 10) << true;
        QTest::newRow("followed by a word") << "4 strips" << ExactAmount() << false;
        QTest::newRow("negative") << "-1" << ExactAmount(-1) << false;
        QTest::newRow("exponent refused") << "1e3" << ExactAmount() << false;
        QTest::newRow("nan") << "nan" << ExactAmount() << false;
        QTest::newRow("inf") << "inf" << ExactAmount() << false;
        QTest::newRow("group separator") << "1,000" << ExactAmount() << false;
        // A number past a double's range is refused by the exponent rule, so it reads as zero,
        // never as infinity.
        QTest::newRow("out of range") << "1e400" << ExactAmount() << false;
    }

    // The row's parsed quantity must match the standalone readPurchaseNumber on the same text, so
    // both reading paths agree, and validity must follow the row's range rules.
    void readsQuantity()
    {
        QFETCH(QString, text);
        QFETCH(ExactAmount, qty);
        QFETCH(bool, valid);
        const PurchaseLine typed = line(QStringLiteral("Azee 500"), text, QStringLiteral("10"));
        QCOMPARE(typed.qty(), qty);
        QCOMPARE(readPurchaseNumber(text), qty);
        QCOMPARE(typed.isValid(), valid);
    }

    // Each row types a quantity, a rate and a GST text and gives the exact message cellProblem
    // must return. A value out of range is quoted as a number; text that is not a number is quoted
    // in double quotes.
    void refusesNumbersALineCannotHold_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("gst");
        QTest::addColumn<QString>("problem");
        // Ten million strips is the upper bound, so one more is refused;
        // takesTheNumbersALineCanHold accepts the bound itself.
        QTest::newRow("quantity beyond any purchase")
            << "10000001"
            << "10"
            << "12"
            << "Strips must be from 0 to 10000000: 10000001 is outside.";
        QTest::newRow("negative GST") << "3"
                                      << "10"
                                      << "-50"
                                      << "GST % must be from 0 to 100: -50 is outside.";
        QTest::newRow("GST above 100") << "3"
                                       << "10"
                                       << "250"
                                       << "GST % must be from 0 to 100: 250 is outside.";
        QTest::newRow("rate that is not finite") << "3"
                                                 << "inf"
                                                 << "12"
                                                 << "Rate must be a number: \"inf\" is not one.";
        // 1e400 overflows a double, so the rate is reported as not a number rather than as out of
        // range.
        QTest::newRow("rate beyond a double") << "3"
                                              << "1e400"
                                              << "12"
                                              << "Rate must be a number: \"1e400\" is not one.";
        // Plain digits, but more than a double holds: still outside the range.
        const QString digits(400, QLatin1Char('3'));
        // The digit-count check has its own message and fires once more than 15 digits come before
        // the decimal point.
        QTest::newRow("quantity of four hundred digits")
            << digits << "10"
            << "12"
            << QStringLiteral("Strips is too large: \"") + digits
                   + QStringLiteral("\" has more than 15 digits before the decimal point.");
        // A trailing percent sign makes the GST text unreadable; it is not stripped.
        QTest::newRow("GST with a sign after it") << "3"
                                                  << "10"
                                                  << "12%"
                                                  << "GST % must be a number: \"12%\" is not one.";
    }

    // A refused cell keeps every amount finite, makes its line incomplete and says why.
    void refusesNumbersALineCannotHold()
    {
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, gst);
        QFETCH(QString, problem);
        const PurchaseLine typed = line(QStringLiteral("Azee 500"), qty, rate, gst);
        QCOMPARE(typed.cellProblem(), std::optional<QString>(problem));
        QVERIFY(!typed.isValid());
        QVERIFY(!typed.figures().valid);
        // A refused cell counts as 0, never as the huge figure typed: the amounts stay
        // within what the ranges allow.
        const ExactAmount most = ExactAmount(10'000'000) * ExactAmount(10'000'000);
        // figures() must report the same taxable and GST amounts as the single accessors, so
        // callers that read either one see the same numbers.
        QVERIFY(typed.taxableTotal() <= most && typed.figures().taxable == typed.taxableTotal());
        QVERIFY(typed.lineTotal() <= most * ExactAmount(2));
        QCOMPARE(typed.figures().gst, typed.gstAmount());
        QVERIFY(typed.gstAmount() >= 0);
    }

    // At the quantity bound with a fractional rate, each allowed GST text (empty, 0, 28 and the
    // bound 100) leaves the row with no cell problem. Any message is printed if the check fails.
    void takesTheNumbersALineCanHold()
    {
        for (const QString &gst :
             {QString(), QStringLiteral("0"), QStringLiteral("28"), QStringLiteral("100")}) {
            const PurchaseLine typed = line(QStringLiteral("Azee 500"), "10000000", "0.5", gst);
            QVERIFY2(!typed.cellProblem(), qPrintable(typed.cellProblem().value_or(QString())));
            QVERIFY(typed.isValid());
        }
    }

    // Tablets per strip must be a whole number from 1 to 10000. Empty text is accepted and stands
    // for the default strip of ten.
    void boundsTabletsPerStrip_data()
    {
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("problem");
        // The largest qint64 has 19 digits, so the digit-count message comes before any range
        // test.
        QTest::newRow("the largest whole number") << "9223372036854775807"
                                                  << "Tabs/Strip is too large: \"9223372036854775807\" has "
                                                     "more than 15 digits before the decimal point.";
        QTest::newRow("one above the bound")
            << "10001"
            << "Tabs/Strip must be a whole number from 1 to 10000: 10001 is not.";
        QTest::newRow("zero") << "0"
                              << "Tabs/Strip must be a whole number from 1 to 10000: 0 is not.";
        // 7.5 is a number but not a whole one, so it gets the range message, not the not-a-number
        // one.
        QTest::newRow("a fraction") << "7.5"
                                    << "Tabs/Strip must be a whole number from 1 to 10000: 7.5 is not.";
        QTest::newRow("not a number") << "ten"
                                      << "Tabs/Strip must be a number: \"ten\" is not one.";
        const QString digits(400, QLatin1Char('3'));
        QTest::newRow("four hundred digits")
            << digits
            << QStringLiteral("Tabs/Strip is too large: \"") + digits
                   + QStringLiteral("\" has more than 15 digits before the decimal point.");
        QTest::newRow("the bound") << "10000" << QString();
        QTest::newRow("empty: a strip of ten") << "" << QString();
    }

    // Tablets booked are strips times tablets per strip: a cell beyond any pack makes the
    // line incomplete instead of sending a quantity the screen never showed.
    void boundsTabletsPerStrip()
    {
        QFETCH(QString, tabs);
        QFETCH(QString, problem);
        const PurchaseLine typed = line(QStringLiteral("Azee 500"), "2", "71.4", "0", tabs);
        // The free function purchaseCellProblem must give the same verdict as the row's own
        // cellProblem. An empty expected problem means no problem.
        QCOMPARE(purchaseCellProblem(PurchaseLineField::tabsPerStrip, tabs),
                 problem.isEmpty() ? std::nullopt : std::optional<QString>(problem));
        QCOMPARE(typed.cellProblem(), problem.isEmpty() ? std::nullopt : std::optional<QString>(problem));
        QCOMPARE(typed.isValid(), problem.isEmpty());
        QCOMPARE(typed.figures().valid, problem.isEmpty());
    }

    // tabsPerStripValue falls back to ten for any text the check refuses, and takes the typed
    // value only when it is a whole number in range.
    void tabsPerStrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("twelve") << "12" << qint64(12);
        QTest::newRow("empty") << "" << qint64(10);
        QTest::newRow("zero") << "0" << qint64(10);
        QTest::newRow("negative") << "-4" << qint64(10);
        QTest::newRow("fraction") << "7.5" << qint64(10);
        QTest::newRow("letters") << "ten" << qint64(10);
        // What the check takes as fifteen is fifteen, not the default.
        QTest::newRow("zero fraction") << "15.0" << qint64(15);
        // 1.5e1 is fifteen in exponent form, but exponents are refused, so the default of ten
        // applies.
        QTest::newRow("exponent refused") << "1.5e1" << qint64(10);
        QTest::newRow("sign and blanks") << " +15 " << qint64(15);
        QTest::newRow("grouping comma") << "1,500" << qint64(10);
    }

    void tabsPerStrip()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        PurchaseLine typed;
        // fill sets the cell without the review effects of edit, so only the reading of the text
        // is tested.
        typed.fill(PurchaseLineField::tabsPerStrip, text);
        QCOMPARE(typed.tabsPerStripValue(), value);
    }

    // Worked: 2 strips × 45.50 = 91 taxable, 12% of 91 = 10.92 GST, and 91 + 10.92 = 101.92 line
    // total, all compared as exact figures.
    void amounts()
    {
        const PurchaseLine typed = line(QStringLiteral("Azee 500"), "2", "45.50", "12");
        QCOMPARE(typed.taxableTotal(), exact("91"));
        QCOMPARE(typed.gstAmount(), exact("10.92"));
        QCOMPARE(typed.lineTotal(), exact("101.92"));
    }

    // An empty rate is not a cell problem: the row stays valid and its taxable amount is zero.
    void noRateIsValid()
    {
        const PurchaseLine typed = line(QStringLiteral("Dolo 650"), "3", QString());
        QVERIFY(typed.isValid());
        QCOMPARE(typed.taxableTotal(), ExactAmount());
    }

    // Covers seven of the row's cells; genericName and tabsPerStrip are left out here and checked
    // in editOtherCellsConfirmsNothing.
    void editConfirms_data()
    {
        QTest::addColumn<PurchaseLineField>("field");
        QTest::newRow("name") << PurchaseLineField::medicineName;
        QTest::newRow("quantity") << PurchaseLineField::quantity;
        QTest::newRow("rate") << PurchaseLineField::purchasePrice;
        QTest::newRow("mrp") << PurchaseLineField::mrp;
        QTest::newRow("gst") << PurchaseLineField::gstPercent;
        QTest::newRow("batch") << PurchaseLineField::batchNumber;
        QTest::newRow("expiry") << PurchaseLineField::expiryDate;
    }

    // A cell an import may have read wrong counts as checked once the user was in it,
    // also when only the cursor moved there and the text stayed.
    void editConfirms()
    {
        QFETCH(PurchaseLineField, field);
        PurchaseLine imported = line("Azee", "5", "10");
        // Setting every confidence to 30 makes the one cell raised to 100 stand out from the rest.
        imported.confidences.setAll(30);
        // Edits with the cell's current text, so confirmation must come from the edit alone, not
        // from a change of text.
        imported.edit(field, imported.text(field));
        QVERIFY(imported.manuallyConfirmed);
        for (const PurchaseConfidences::Column &column : PurchaseConfidences::columns())
            QCOMPARE(imported.confidences.at(column.field), column.field == field ? 100.0 : 30.0);
    }

    // Editing cells outside that set changes their text but leaves manuallyConfirmed false and
    // keeps the quantity warning that flagged set.
    void editOtherCellsConfirmsNothing()
    {
        PurchaseLine imported = flagged(line("Azee", "5", "10"));
        imported.edit(PurchaseLineField::genericName, QStringLiteral("Azithromycin"));
        imported.edit(PurchaseLineField::tabsPerStrip, QStringLiteral("6"));
        QVERIFY(!imported.manuallyConfirmed);
        QVERIFY(imported.suspiciousQty);
        QCOMPARE(imported.genericName, QStringLiteral("Azithromycin"));
    }

    // A new quantity clears the suspicious flag and the warning and fully trusts the quantity,
    // while the match id 42 from flagged is kept.
    void editQuantityDropsTheWarning()
    {
        PurchaseLine imported = flagged(line("Azee", "500", "10"));
        imported.edit(PurchaseLineField::quantity, QStringLiteral("50"));
        QVERIFY(!imported.suspiciousQty);
        QCOMPARE(imported.warningMessage, std::nullopt);
        QCOMPARE(imported.confidences.at(PurchaseLineField::quantity), 100.0);
        // The match is the import's and stays until the user confirms the line.
        QCOMPARE(imported.matchedMedicineId, std::optional<qint64>(42));
    }

    // fill writes text but keeps what flagged set: the quantity confidence of 40, the suspicious
    // flag and the unconfirmed state.
    void fillKeepsTheReview()
    {
        PurchaseLine imported = flagged(PurchaseLine());
        imported.fill(PurchaseLineField::quantity, QStringLiteral("500"));
        imported.fill(PurchaseLineField::medicineName, QStringLiteral("Azee"));
        QCOMPARE(imported.confidences.at(PurchaseLineField::quantity), 40.0);
        QVERIFY(imported.suspiciousQty);
        QVERIFY(!imported.manuallyConfirmed);
    }

    // clear returns review state, match and every text to a fresh row's values, including the
    // ten-tablet strip and the OTC schedule, and drops the hand-set schedule and HSN code.
    void clearFlaggedLine()
    {
        PurchaseLine imported = flagged(line("Azee", "500", "10", "12", "15"));
        imported.drugSchedule = QStringLiteral("H1");
        imported.hsnCode = QStringLiteral("300490");
        imported.clear();
        QVERIFY(!imported.suspiciousQty);
        QCOMPARE(imported.warningMessage, std::nullopt);
        QCOMPARE(imported.matchedMedicineId, std::nullopt);
        QCOMPARE(imported.matchedMedicineName, std::nullopt);
        QCOMPARE(imported.matchConfidence, 0.0);
        QCOMPARE(imported.confidences.at(PurchaseLineField::quantity), 100.0);
        QVERIFY(!imported.manuallyConfirmed);
        QCOMPARE(imported.tabsPerStrip, QStringLiteral("10"));
        QCOMPARE(imported.drugSchedule, QStringLiteral("OTC"));
        QVERIFY(imported.medicineName.isEmpty());
        QVERIFY(imported.hsnCode.isEmpty());
    }

    // toJson writes the cell texts untrimmed, exactly as typed, together with confidences and the
    // warning: 25 keys in all, without the matched medicine id.
    void toJsonCarriesTextsAsTyped()
    {
        PurchaseLine typed = flagged(line(" Azee ", " 5 ", "10"));
        const QJsonObject json = typed.toJson();
        QCOMPARE(json.size(), 25);
        QCOMPARE(json.value("medicineName").toString(), QStringLiteral(" Azee "));
        QCOMPARE(json.value("quantity").toString(), QStringLiteral(" 5 "));
        QCOMPARE(json.value("quantityConfidence").toDouble(), 40.0);
        QCOMPARE(json.value("warningMessage").toString(), QStringLiteral("Quantity looks high"));
        QVERIFY(!json.contains("matchedMedicineId"));
        typed.clear();
        // After clear the warning key is still written, holding JSON null. A missing key would
        // give undefined, which isNull rejects.
        QVERIFY(typed.toJson().value("warningMessage").isNull());
    }
};

TESSARO_TEST(PurchaseLineTest)
#include "tst_purchase_line.moc"
