/*
 * Checks the helpers behind the supplier return dialog, the return note and the return list with
 * fixed inputs and no server. They cover the quantity a user types, the stock read from a batch,
 * whole-number text, the JSON body sent for a return, and whether a reply books the return. Other
 * tests cover the text of amounts, date ranges, status chips, note badges, expiry dates and the
 * top supplier card. Most are data-driven: a _data function lists its rows, and the matching test
 * fetches the columns and compares one helper's output.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "features/purchase_returns/return_labels.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "base/typed_number.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestPurchaseReturnRules : public QObject
{
    Q_OBJECT

private slots:
    void quantityCheck_data();
    void quantityCheck();
    void availableStockIsRoundedAndMissingIsZero();
    void wholeQuantityKeepsSignAndSize_data();
    void wholeQuantityKeepsSignAndSize();
    void bodyKeepsKeyOrderNullSupplierAndTrimmedReason();
    void quantityIsWrittenAsGiven_data();
    void quantityIsWrittenAsGiven();
    void replyDecidesTheNotice_data();
    void replyDecidesTheNotice();
    void amountsAndDates();
    void dateRangeLabel_data();
    void dateRangeLabel();
    void statusChips_data();
    void statusChips();
    void noteBadgeShowsTheRealStatus_data();
    void noteBadgeShowsTheRealStatus();
    void expiryTexts_data();
    void expiryTexts();
    void topSupplierCard_data();
    void topSupplierCard();
};

// Each row pairs a typed quantity with the stock it is checked against, and gives the expected
// problem text; an empty text means the quantity is accepted.
void TestPurchaseReturnRules::quantityCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ExactAmount>("available");
    QTest::addColumn<QString>("error");
    const QString notPositive = QStringLiteral("Quantity must be greater than zero");
    QTest::newRow("text") << "abc" << exact("12") << R"(Quantity must be a number: "abc" is not one.)";
    // "1E2" is rejected as not a number, even though a floating-point parser would read it as 100.
    QTest::newRow("an exponent") << "1E2" << exact("12") << R"(Quantity must be a number: "1E2" is not one.)";
    QTest::newRow("zero") << "0" << exact("12") << notPositive;
    // A negative value has its own message, unlike zero.
    QTest::newRow("negative") << "-1" << exact("12") << R"(Quantity cannot be negative: "-1" is below 0.)";
    QTest::newRow("nan") << "nan" << exact("12") << R"(Quantity must be a number: "nan" is not one.)";
    // An empty field gives the same message as zero, not the one for text that is not a number.
    QTest::newRow("empty") << "" << exact("12") << notPositive;
    QTest::newRow("above") << "13" << exact("12") << "Cannot return more than available (12)";
    // The stock is shown in its exact form, 2.5 or 0.3, not rounded to whole tablets.
    QTest::newRow("above a fraction") << "3" << exact("2.5") << "Cannot return more than available (2.5)";
    // Any whole tablet is more than a stock below one.
    QTest::newRow("above a stock of a tenth")
        << "1" << exact("0.3") << "Cannot return more than available (0.3)";
    QTest::newRow("all of it") << "12" << exact("12") << QString();
    // Stock goes back in whole tablets.
    QTest::newRow("half a tablet") << "2.5" << exact("12")
                                   << R"(Quantity must come to whole tablets: "2.5" leaves part of one.)";
    // A tiny fraction is reported as part of a tablet, rather than rounded down to zero.
    QTest::newRow("a fraction of a paisa's worth")
        << "0.005" << exact("12") << R"(Quantity must come to whole tablets: "0.005" leaves part of one.)";
}

void TestPurchaseReturnRules::quantityCheck()
{
    QFETCH(QString, typed);
    QFETCH(ExactAmount, available);
    QFETCH(QString, error);
    const TypedField result = supplierReturnQuantity(typed, available);
    // An accepted quantity has no problem, and value_or then gives a null QString, which compares
    // equal to the empty expected text.
    QCOMPARE(result.problem.value_or(QString()), error);
    if (!result.problem)
        QCOMPARE(result.value, ExactAmount(typed.toInt()));
}

void TestPurchaseReturnRules::availableStockIsRoundedAndMissingIsZero()
{
    // A numeric 12.6 is kept, and wholeQuantityText rounds it to 13.
    QCOMPARE(wholeQuantityText(batchAvailableQuantity(QJsonObject{{"availableQty", 12.6}})),
             QStringLiteral("13"));
    // A stock given as text is accepted and read exactly.
    QCOMPARE(batchAvailableQuantity(QJsonObject{{"availableQty", "7.5"}}), exact("7.5"));
    // An absent key and a JSON null both give the default ExactAmount.
    QCOMPARE(batchAvailableQuantity(QJsonObject{}), ExactAmount());
    QCOMPARE(batchAvailableQuantity(QJsonObject{{"availableQty", QJsonValue()}}), ExactAmount());
    // The stock a return is checked against is the figure the server gave, not its
    // nearest double: 0.1 + 0.2 tablets left allow a return of 0.3 (a double says
    // 0.30000000000000004 and would let a typed 0.30000000000000001 through).
    QCOMPARE(batchAvailableQuantity(QJsonObject{{"availableQty", "0.3"}}), exact("0.3"));
}

void TestPurchaseReturnRules::wholeQuantityKeepsSignAndSize_data()
{
    QTest::addColumn<ExactAmount>("quantity");
    QTest::addColumn<QString>("text");
    // A half rounds away from zero, so 2.5 gives 3.
    QTest::newRow("half rounds away from zero") << exact("2.5") << "3";
    QTest::newRow("negative") << exact("-12.6") << "-13";
    // A value that rounds to zero prints "0", never "-0".
    QTest::newRow("a small negative is no minus zero") << exact("-0.4") << "0";
    // Values past the 64-bit integer range still print every digit.
    QTest::newRow("beyond a 64-bit count") << exact("1e19") << "10000000000000000000";
    QTest::newRow("far beyond, negative") << exact("-2e19") << "-20000000000000000000";
}

void TestPurchaseReturnRules::wholeQuantityKeepsSignAndSize()
{
    QFETCH(ExactAmount, quantity);
    QTEST(wholeQuantityText(quantity), "text");
}

void TestPurchaseReturnRules::bodyKeepsKeyOrderNullSupplierAndTrimmedReason()
{
    // The batch's "id" becomes "batchId", and a batch without a supplier gives "supplierId":null.
    // The reason is trimmed and written as both returnReason and remarks, and the batch's
    // availableQty is not sent. The keys always come in the order shown.
    QCOMPARE(supplierReturnBody(QJsonObject{{"id", 41}, {"availableQty", 12}}, ExactAmount(5),
                                "  Expired stock \n"),
             QByteArray(R"({"batchId":41,"supplierId":null,"quantity":5,"returnReason":"Expired stock",)"
                        R"("remarks":"Expired stock"})"));
    // A supplier id is passed on as it is, here as text, and an empty reason is written as "" in
    // both fields.
    QCOMPARE(supplierReturnBody(QJsonObject{{"id", 2}, {"supplierId", "S-9"}}, ExactAmount(12), QString()),
             QByteArray(R"({"batchId":2,"supplierId":"S-9","quantity":12,"returnReason":"","remarks":""})"));
}

void TestPurchaseReturnRules::quantityIsWrittenAsGiven_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::newRow("a strip") << "10";
    // Both large rows are above 2^53, so a double could not hold them exactly; 9999999999999999
    // would become 10000000000000000.
    QTest::newRow("sixteen digits") << "9999999999999999";
    QTest::newRow("seventeen digits") << "12345678901234567";
}

// Whatever a double would make of it, the quantity goes digit for digit.
void TestPurchaseReturnRules::quantityIsWrittenAsGiven()
{
    QFETCH(QString, quantity);
    const QByteArray body =
        supplierReturnBody(QJsonObject{{"id", 41}, {"supplierId", 3}},
                           *ExactAmount::fromDecimalText(quantity.toStdString()), QString());
    // The quantity must be followed by a comma, which shows it is written whole as a bare JSON
    // number rather than quoted.
    QVERIFY2(body.contains(R"("quantity":)" + quantity.toLatin1() + ","), body.constData());
}

void TestPurchaseReturnRules::replyDecidesTheNotice_data()
{
    QTest::addColumn<QJsonValue>("reply");
    // Whether it is the server's answer to the return, which books it.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("success");
    QTest::newRow("true without data")
        << QJsonValue(QJsonObject{{"success", true}}) << true << "Return processed successfully";
    // A returnNumber given as text is named in the success notice.
    QTest::newRow("with a number") << QJsonValue(
        QJsonObject{{"success", true}, {"data", QJsonObject{{"returnNumber", "PR-0007"}}}})
                                   << true << "Return PR-0007 recorded. Stock adjusted.";
    // A null "data" counts the same as no "data" at all.
    QTest::newRow("data null") << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonValue::Null}})
                               << true << "Return processed successfully";
    // None of these says the goods went back: the return stays unknown, kept.
    QTest::newRow("text true") << QJsonValue(QJsonObject{{"success", "true"}, {"message", "Batch locked"}})
                               << false << QString();
    QTest::newRow("false with the server's words") << QJsonValue(
        QJsonObject{{"success", false}, {"message", "Service temporarily unavailable, try again"}})
                                                   << false << QString();
    QTest::newRow("no body") << QJsonValue(QJsonValue::Null) << false << QString();
    QTest::newRow("{}") << QJsonValue(QJsonObject{}) << false << QString();
    QTest::newRow("no success") << QJsonValue(QJsonObject{{"data", "done"}}) << false << QString();
    // A "data" array, like the batch list, is not an answer even with success true.
    QTest::newRow("the batch list") << QJsonValue(
        QJsonObject{{"success", true}, {"data", QJsonArray{QJsonObject{{"id", 41}}}}})
                                    << false << QString();
    // A returnNumber that is not text makes the whole reply not an answer, instead of falling back
    // to the generic notice.
    QTest::newRow("a number that is no text")
        << QJsonValue(QJsonObject{{"success", true}, {"data", QJsonObject{{"returnNumber", 7}}}}) << false
        << QString();
}

void TestPurchaseReturnRules::replyDecidesTheNotice()
{
    QFETCH(QJsonValue, reply);
    QFETCH(bool, answer);
    QFETCH(QString, success);
    QCOMPARE(isSupplierReturnAnswer(reply), answer);
    if (answer)
        QCOMPARE(supplierReturnSuccessText(reply), success);
}

void TestPurchaseReturnRules::amountsAndDates()
{
    // A plain int is accepted. The minus sign goes before the rupee sign, and two decimals are
    // always shown.
    QCOMPARE(returnAmountText(-1234), QStringLiteral("-₹1,234.00"));
    // Digits are grouped the Indian way: the last three together, then pairs, giving 1,23,456.50.
    QCOMPARE(returnAmountText(exact("123456.5")), QStringLiteral("₹1,23,456.50"));
}

void TestPurchaseReturnRules::dateRangeLabel_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << QDate() << QDate() << "All Dates";
    // Both dates are written dd-MM-yyyy and joined by an en dash.
    QTest::newRow("march") << QDate(2025, 3, 3) << QDate(2025, 3, 17) << "03-03-2025 – 17-03-2025";
    QTest::newRow("over a year") << QDate(2024, 12, 30) << QDate(2025, 1, 2) << "30-12-2024 – 02-01-2025";
}

void TestPurchaseReturnRules::dateRangeLabel()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, label);
    // A range is built only when the start is valid, so the "none" row passes nullopt.
    const std::optional<DateRange> range =
        start.isValid() ? std::optional<DateRange>(DateRange{start, end}) : std::nullopt;
    // Qualified, because the test method has the same name as the helper.
    QCOMPARE(tessaro::dateRangeLabel(range), label);
}

void TestPurchaseReturnRules::statusChips_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("completed") << "COMPLETED"
                               << "Completed";
    QTest::newRow("cancelled") << "CANCELLED"
                               << "Cancelled";
    QTest::newRow("pending") << "PENDING"
                             << "Pending";
    QTest::newRow("approved") << "APPROVED"
                              << "Approved";
    // A status without its own chip is shown as it came.
    QTest::newRow("other") << "ON_HOLD"
                           << "ON_HOLD";
}

void TestPurchaseReturnRules::statusChips()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QCOMPARE(statusChipLook(status).text, text);
}

void TestPurchaseReturnRules::noteBadgeShowsTheRealStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background");
    // The badge shows the status in capitals. Only COMPLETED and CANCELLED get a colour; the other
    // statuses shown here get white.
    QTest::newRow("completed") << "COMPLETED"
                               << "COMPLETED" << QColor(0xA5, 0xD6, 0xA7);
    QTest::newRow("cancelled") << "CANCELLED"
                               << "CANCELLED" << QColor(0xEF, 0x9A, 0x9A);
    QTest::newRow("pending") << "PENDING"
                             << "PENDING" << QColor(Qt::white);
    QTest::newRow("approved") << "APPROVED"
                              << "APPROVED" << QColor(Qt::white);
    // Lower-case input is matched as well, and shown in capitals.
    QTest::newRow("lower case") << "cancelled"
                                << "CANCELLED" << QColor(0xEF, 0x9A, 0x9A);
}

void TestPurchaseReturnRules::noteBadgeShowsTheRealStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QFETCH(QColor, background);
    const NoteBadgeLook look = noteBadgeLook(status);
    QCOMPARE(look.text, text);
    QCOMPARE(look.background, background);
}

void TestPurchaseReturnRules::expiryTexts_data()
{
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("note");
    // A full date is cut to year and month. The dialog puts it after the batch, separated by " |
    // ".
    QTest::newRow("full date") << "2026-03-31"
                               << "B1 | 2026-03"
                               << "2026-03";
    // A string that is already short is kept as it is, without padding the month.
    QTest::newRow("short") << "2026-3"
                           << "B1 | 2026-3"
                           << "2026-3";
    QTest::newRow("seven") << "2026-03"
                           << "B1 | 2026-03"
                           << "2026-03";
    // With no expiry, the dialog shows the batch alone and the note shows "-".
    QTest::newRow("none") << QString() << "B1"
                          << "-";
}

void TestPurchaseReturnRules::expiryTexts()
{
    QFETCH(QString, expiry);
    QFETCH(QString, dialog);
    QFETCH(QString, note);
    // A null QString becomes nullopt, to stand for no expiry.
    const std::optional<QString> value = expiry.isNull() ? std::nullopt : std::optional<QString>(expiry);
    QCOMPARE(detailBatchText("B1", value), dialog);
    QCOMPARE(noteExpiryText(value), note);
}

void TestPurchaseReturnRules::topSupplierCard_data()
{
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subLine");
    QTest::newRow("numbers") << QJsonObject{{"supplierName", "Sunrise"},
                                            {"returnCount", 4},
                                            {"totalValue", 1500}}
                             << "Sunrise"
                             << "4 returns · ₹1,500.00";
    // The count may come as a number or as text.
    QTest::newRow("count as text") << QJsonObject{{"supplierName", "Sunrise"},
                                                  {"returnCount", "4"},
                                                  {"totalValue", 99.5}}
                                   << "Sunrise"
                                   << "4 returns · ₹99.50";
    // The value has to be a number; text gives "-".
    QTest::newRow("value not a number")
        << QJsonObject{{"supplierName", "Sunrise"}, {"returnCount", 2}, {"totalValue", "1500"}} << "Sunrise"
        << "2 returns · -";
    // With nothing given, the name becomes "-" and the count becomes empty, which leaves the line
    // starting with " returns".
    QTest::newRow("nothing") << QJsonObject{} << "-"
                             << " returns · -";
}

void TestPurchaseReturnRules::topSupplierCard()
{
    QFETCH(QJsonObject, entry);
    QFETCH(QString, name);
    QFETCH(QString, subLine);
    // Qualified, because the test method has the same name as the helper.
    const TopSupplierCard card = tessaro::topSupplierCard(entry);
    QCOMPARE(card.name, name);
    QCOMPARE(card.subLine, subLine);
}

TESSARO_TEST(TestPurchaseReturnRules)

#include "tst_purchase_return_rules.moc"
