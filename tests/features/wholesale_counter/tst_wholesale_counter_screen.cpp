/*
 * Widget tests of the wholesale counter screen that drive a `CounterFixture` with keystrokes and
 * mouse clicks, then read back label texts, accessible names, focus, row counts and the requests
 * the fixture's server recorded. Each test builds its own fixture and reaches a line's cells by
 * zero-based row index and object name through `fixture.cell`. Server answers arrive
 * asynchronously, so tests wait with `waitUntil` or `waitUntilRepliesSettled` before checking what
 * they produced. Two helpers read a suggestion list's rows and find the suggestion popup of a
 * given line by its accessible name.
 */
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "shared/theme/app_theme.h"
#include "shared/widgets/suggestion_popup.h"
#include "support/replies_settled.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "tst_wholesale_counter_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::wholesale;

namespace {

// Returns the item texts in list order. The loop tests `list` before counting, so a null list
// yields an empty list and compares unequal instead of crashing.
QStringList rowsOf(QListWidget *list)
{
    QStringList rows;
    for (int index = 0; list && index < list->count(); ++index)
        rows << list->item(index)->text();
    return rows;
}

SuggestionPopup *productSuggestions(CounterFixture &fixture, int index)
{
    // The lists float over the counter; each belongs to one row's field.
    const QString name = QStringLiteral("Line %1 product suggestions").arg(index + 1);
    for (auto *popup : fixture.counter->findChildren<SuggestionPopup *>()) {
        if (popup->accessibleName() == name)
            return popup;
    }
    return nullptr;
}

} // namespace

// QtTest runs each private slot as a test in declaration order. A slot ending in `_data` supplies
// the rows for the slot of the same name without that suffix.
class TestWholesaleCounterScreen : public QObject
{
    Q_OBJECT

private slots:
    void aNewCounter();
    void everyControlIsNamed();
    void typedFiguresFollowEachKeystroke();
    void productSearchChoosesTheProductAndItsBatch();
    void expiryCellFollowsTheClock_data();
    void expiryCellFollowsTheClock();
    void outOfOrderSearchAnswersShowTheLatestText();
    void blankSearchAsksNothing();
    void overtypingTheProductDropsIt();
    void retypingTheSameLetterTellsNothing();
    void functionKeys();
    void tabInAFilledLastDiscountAddsALine();
    void enterMovesOnAndDeleteKeepsOneLine();
    void fiveLinesFitTheCommonCounterScreen();
};

// A fresh counter has one empty line with qty 1, free 0 and discount 0, zero totals and no focus
// outside the counter. "Items Count: 0 / 1" puts lines with a product over all lines, as the
// second test's "1 / 2" shows.
void TestWholesaleCounterScreen::aNewCounter()
{
    CounterFixture fixture;
    QVERIFY(fixture.counter);
    QCOMPARE(fixture.counter->rowCount(), 1);
    QCOMPARE(fixture.text("b2bItemsCount"), "Items Count: 0 / 1");
    QCOMPARE(fixture.text("b2bSubtotal"), "Subtotal: ₹0.00");
    QCOMPARE(fixture.text("b2bGstTotal"), "Total GST: ₹0.00");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹0.00");
    QCOMPARE(fixture.counter->findChild<QComboBox *>("b2bPaymentMode")->currentText(), "Credit Account");
    QCOMPARE(fixture.counter->findChild<QComboBox *>("b2bGstType")->currentText(),
             "Intrastate (CGST + SGST)");
    // The credit line widget is hidden on a new counter.
    QVERIFY(!fixture.counter->findChild<QWidget *>("b2bCreditLine")->isVisible());
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bQtyField")->text(), "1");
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bFreeField")->text(), "0");
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bDiscountField")->text(), "0");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bGst")->text(), "12%");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bPack")->text(), "10'S");
    QVERIFY(fixture.cell<QLabel>(0, "b2bNoBatch")->isVisible());
    // The counter's keys work at once.
    QVERIFY(fixture.counter->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == fixture.counter);
}

// The first line is filled and a second added with F6, so the walk below meets per-line controls
// from two rows as well as the counter's own.
void TestWholesaleCounterScreen::everyControlIsNamed()
{
    CounterFixture fixture;
    fixture.fillLine(0, "100", "10");
    QTest::keyClick(fixture.counter, Qt::Key_F6);
    QCOMPARE(fixture.counter->rowCount(), 2);
    int checked = 0;
    for (QWidget *control : fixture.counter->findChildren<QWidget *>()) {
        const bool isControl = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
                               || qobject_cast<QComboBox *>(control) || qobject_cast<QListWidget *>(control);
        // Widgets whose parent is a QLineEdit, such as the buttons a line edit holds internally,
        // are not counted or checked.
        if (!isControl || qobject_cast<QLineEdit *>(control->parentWidget()))
            continue;
        ++checked;
        QVERIFY2(!control->objectName().isEmpty(), qPrintable(control->metaObject()->className()));
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    // Sets a floor of 22 controls so the loop cannot pass by finding too few widgets to check.
    QVERIFY(checked >= 2 * 7 + 8);
    QCOMPARE(fixture.cell<QLineEdit>(1, "b2bDiscountField")->accessibleName(), "Line 2 Disc %");
    QCOMPARE(fixture.cell<QComboBox>(0, "b2bBatchChoice")->accessibleName(), "Line 1 Select Batch");
}

void TestWholesaleCounterScreen::typedFiguresFollowEachKeystroke()
{
    CounterFixture fixture;
    // Worked figures for quantity 100, rate 10 and discount 5%: the amount is 100 × 10 = 1000. The
    // subtotal is 1000 less 5% = 950. GST at 5% of 950 is 47.50, so the payable is 950 + 47.50 =
    // 997.50.
    fixture.fillLine(0, "100", "10", "5");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bAmount")->text(), "₹1000.00");
    // GST 5 from the product.
    QCOMPARE(fixture.text("b2bSubtotal"), "Subtotal: ₹950.00");
    QCOMPARE(fixture.text("b2bGstTotal"), "Total GST: ₹47.50");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹997.50");
    QCOMPARE(fixture.text("b2bItemsCount"), "Items Count: 1 / 1");
    // A screen reader hears the figures with their captions.
    for (const char *name : {"b2bSubtotal", "b2bGstTotal", "b2bTotalPayable", "b2bItemsCount"}) {
        auto *figure = fixture.counter->findChild<QLabel *>(name);
        QCOMPARE(figure->accessibleName(), figure->text());
    }
    // So it does a line's figures, each with its line and caption.
    QCOMPARE(fixture.cell<QLabel>(0, "b2bAmount")->accessibleName(), "Line 1 Amount: ₹1000.00");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bGst")->accessibleName(), "Line 1 GST %: 5%");
    for (const char *name : {"b2bExpiry", "b2bPack", "b2bStock"}) {
        auto *figure = fixture.cell<QLabel>(0, name);
        QVERIFY2(!figure->text().isEmpty(), name);
        QVERIFY2(figure->accessibleName().startsWith("Line 1 "), name);
        QVERIFY2(figure->accessibleName().endsWith(": " + figure->text()),
                 qPrintable(figure->accessibleName()));
    }

    // A second line typed without a product shows its amount but is no part of the bill.
    QTest::keyClick(fixture.counter, Qt::Key_F6);
    // The second line keeps its default qty of 1, so a rate of 400 gives an amount of 400. Having
    // no product, it adds nothing to the payable and counts only in the "/ 2".
    QTest::keyClicks(fixture.cell<QLineEdit>(1, "b2bRateField"), "400");
    QCOMPARE(fixture.cell<QLabel>(1, "b2bAmount")->text(), "₹400.00");
    QCOMPARE(fixture.cell<QLabel>(1, "b2bAmount")->accessibleName(), "Line 2 Amount: ₹400.00");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹997.50");
    QCOMPARE(fixture.text("b2bItemsCount"), "Items Count: 1 / 2");

    auto *discount = fixture.counter->findChild<QLineEdit *>("b2bBillDiscountField");
    discount->selectAll();
    // A bill discount of 2000 exceeds the 997.50 bill, so the payable shows a dash and the refusal
    // label gives both sums.
    QTest::keyClicks(discount, "2000");
    // A discount the save refuses shows no total, but why.
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: —");
    QCOMPARE(fixture.text("b2bTotalRefusal"),
             "The bill discount of ₹2000.00 is more than the bill of ₹997.50. Please correct the discount.");
    discount->selectAll();
    // `selectAll` before typing replaces the old value, so the discount goes back to 0. With the
    // discount at 0, an adjustment of −50 brings 997.50 to 947.50.
    QTest::keyClicks(discount, "0");
    auto *adjustment = fixture.counter->findChild<QLineEdit *>("b2bAdjustmentField");
    adjustment->selectAll();
    QTest::keyClicks(adjustment, "-50");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹947.50");
}

void TestWholesaleCounterScreen::productSearchChoosesTheProductAndItsBatch()
{
    CounterFixture fixture;
    QLineEdit *product = fixture.cell<QLineEdit>(0, "b2bProductField");
    product->setFocus();
    QTest::keyClicks(product, "Az");
    SuggestionPopup *popup = productSuggestions(fixture, 0);
    // The popup pointer is taken once, before the reply lands, so the wait checks it for null as
    // well as for visibility.
    QVERIFY(waitUntil([&] { return popup && popup->isVisible(); }));
    // Only rows in stock, as name, batch, expiry and stock.
    QCOMPARE(rowsOf(popup), (QStringList{"Azee 500 (AZ-01 - Exp: 30-06-2030 - Qty: 120)",
                                         "Azee 500 (AZ-03 - Exp: 30-06-2030 - Qty: 40)",
                                         "Azee 500 (OTHER-MAKER - Exp: 30-06-2030 - Qty: 90)"}));
    // Two searches were recorded. The last one carries the whole typed text and a limit of 30.
    const QList<RecordedRequest> searches = fixture.server().requestsTo("GET", api("/medicines"));
    QCOMPARE(searches.size(), 2);
    QCOMPARE(searches.last().queryValue("search"), "Az");
    QCOMPARE(searches.last().queryValue("limit"), "30");

    // The arrow moves the highlight; Enter takes it.
    QTest::keyClick(product, Qt::Key_Down);
    // The earlier searches are cleared so that the first GET after Enter is the batch lookup. That
    // lookup searches by the chosen name with a limit of 20.
    fixture.server().clearRequests();
    QTest::keyClick(product, Qt::Key_Return);
    const B2BLine line = fixture.fields().b2bLines.first();
    // The batch is filled in asynchronously after Enter, so the test waits for it before reading
    // the line.
    QVERIFY(waitUntil([&] { return line->batch.has_value(); }));
    QCOMPARE(product->text(), "Azee 500");
    // Down moved the highlight from the first row to the second, AZ-03. That row is batch 53,
    // which becomes both the chosen medicine row and the current batch.
    QCOMPARE(line->medicine->batchId, 53);
    QCOMPARE(line->pack, "1×15");
    QCOMPARE(line->gstPercent, ExactAmount(5));
    const RecordedRequest batches = fixture.server().requestsTo("GET", api("/medicines")).first();
    QCOMPARE(batches.queryValue("search"), "Azee 500");
    QCOMPARE(batches.queryValue("limit"), "20");
    // The batches of this medicine in stock; the namesake of another maker is not one.
    QCOMPARE(line->batchOptions.size(), 2);
    QCOMPARE(line->batch->batchId, 53);
    auto *batch = fixture.cell<QComboBox>(0, "b2bBatchChoice");
    QVERIFY(batch->isVisible());
    QCOMPARE(batch->count(), 2);
    QCOMPARE(batch->itemText(0), "AZ-01 (Stk: 120)");
    QCOMPARE(batch->currentText(), "AZ-03 (Stk: 40)");
    // No sale price: the MRP is the rate.
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bRateField")->text(), "80.00");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bStock")->text(), "40");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bGst")->text(), "5%");

    // Another batch from the drop-down replaces the batch fields and the rate typed.
    QLineEdit *rate = fixture.cell<QLineEdit>(0, "b2bRateField");
    rate->selectAll();
    QTest::keyClicks(rate, "70");
    // `setCurrentIndex` does not emit `activated`, which Qt sends only for user choices, so the
    // test emits it to act as a pick from the drop-down.
    batch->setCurrentIndex(0);
    emit batch->activated(0);
    // Batch 51 (AZ-01) replaces the rate of 70 typed just before with its own 55.50 and its stock
    // of 120. The line's medicine still points at batch 53, the search row first chosen.
    QCOMPARE(line->batch->batchId, 51);
    QCOMPARE(rate->text(), "55.50");
    QCOMPARE(fixture.cell<QLabel>(0, "b2bStock")->text(), "120");
    QCOMPARE(line->medicine->batchId, 53);
}

// Days to the 30-06-2030 expiry: from 1 June it is 29 days, from 31 May 30 days, and from 1 April
// 90 days; 2 July is past it. Up to 29 days and once expired, the cell shows the error colour and
// ⚠. At 30 days it shows ⚠ in a fixed colour, and at 90 days the muted colour with no mark.
void TestWholesaleCounterScreen::expiryCellFollowsTheClock_data()
{
    // The batch chosen expires on 2030-06-30.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("29 days") << QDate(2030, 6, 1) << "30-06-2030 ⚠" << theme::error;
    QTest::newRow("30 days") << QDate(2030, 5, 31) << "30-06-2030 ⚠" << QColor(0xd9, 0x77, 0x06);
    QTest::newRow("90 days") << QDate(2030, 4, 1) << "30-06-2030" << theme::textMuted;
    QTest::newRow("expired") << QDate(2030, 7, 2) << "30-06-2030 ⚠" << theme::error;
}

void TestWholesaleCounterScreen::expiryCellFollowsTheClock()
{
    QFETCH(QDate, today);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    CounterFixture fixture;
    fixture.fillLine(0, "10", "1");
    // The clock is replaced after the line is filled, so the expiry cell must redraw for the new
    // date rather than keep the one it had.
    fixture.counter->setClock([today] { return today.startOfDay(); });
    auto *expiry = fixture.cell<QLabel>(0, "b2bExpiry");
    QCOMPARE(expiry->text(), text);
    // `QColor::name()` gives the "#rrggbb" form, which is looked for inside the label's style
    // sheet.
    QVERIFY2(expiry->styleSheet().contains(colour.name()), qPrintable(expiry->styleSheet()));
}

void TestWholesaleCounterScreen::outOfOrderSearchAnswersShowTheLatestText()
{
    CounterFixture fixture;
    // The answer for the first text comes last: once the second text's is shown.
    const auto firstText = std::make_shared<FakeReplyGate>();
    // The reply for "D" is held behind a gate while "Do" (any other search) answers at once. The
    // stale answer can then only arrive after the fresh one.
    fixture.server().setHandler("GET", api("/medicines"), [firstText](const RecordedRequest &request) {
        const QString search = request.queryValue("search");
        if (search == "D")
            return dataReply(QJsonArray{batchRow(8, 81, "Dextro", 10, "DX-1")}).heldBy(firstText);
        return dataReply(QJsonArray{batchRow(9, 91, "Dolo 650", 10, "DL-1")});
    });
    QLineEdit *product = fixture.cell<QLineEdit>(0, "b2bProductField");
    product->setFocus();
    QTest::keyClicks(product, "D");
    QTest::keyClicks(product, "o");
    SuggestionPopup *popup = productSuggestions(fixture, 0);
    // The popup already shows the single "Dolo 650" row before the held reply is released.
    QVERIFY(waitUntil([&] { return popup->count() == 1; }));
    QCOMPARE(rowsOf(popup), QStringList{"Dolo 650 (DL-1 - Exp: 30-06-2030 - Qty: 10)"});
    QVERIFY(fixture.server().waitForRequests(2));
    // Opening the gate lets the answer for "D" arrive last. Neither the popup rows nor the line's
    // stored suggestions may take it.
    firstText->open();
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    QCOMPARE(rowsOf(popup), QStringList{"Dolo 650 (DL-1 - Exp: 30-06-2030 - Qty: 10)"});
    QCOMPARE(fixture.fields().b2bLines.first()->suggestions.first().medicineName, "Dolo 650");
}

void TestWholesaleCounterScreen::blankSearchAsksNothing()
{
    CounterFixture fixture;
    QLineEdit *product = fixture.cell<QLineEdit>(0, "b2bProductField");
    product->setFocus();
    // Text of only spaces counts as blank: no search request goes out and the popup stays hidden.
    QTest::keyClicks(product, "  ");
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    QCOMPARE(fixture.server().requestsTo("GET", api("/medicines")).size(), 0);
    QVERIFY(!productSuggestions(fixture, 0)->isVisible());
}

void TestWholesaleCounterScreen::overtypingTheProductDropsIt()
{
    CounterFixture fixture;
    fixture.fillLine(0, "100", "10");
    const B2BLine line = fixture.fields().b2bLines.first();
    QVERIFY(line->isValid());
    QCOMPARE(fixture.text("b2bItemsCount"), "Items Count: 1 / 1");

    QLineEdit *product = fixture.cell<QLineEdit>(0, "b2bProductField");
    // Left for the other cells, the chosen name shows from its start, whole in its tooltip.
    fixture.cell<QLineEdit>(0, "b2bQtyField")->setFocus();
    QVERIFY(!product->hasFocus());
    QCOMPARE(product->cursorPosition(), 0);
    QCOMPARE(product->toolTip(), product->text());
    // Back in it by the keys, typing goes on at its end.
    product->setFocus();
    // Backspace deletes one character of the chosen name. That alone drops the medicine, the batch
    // and its options, makes the line invalid, and returns the count and payable to zero.
    QTest::keyClick(product, Qt::Key_Backspace);
    QVERIFY(!line->medicine);
    QVERIFY(!line->batch);
    QVERIFY(line->batchOptions.isEmpty());
    QVERIFY(!line->isValid());
    QCOMPARE(fixture.text("b2bItemsCount"), "Items Count: 0 / 1");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹0.00");
    QVERIFY(fixture.cell<QLabel>(0, "b2bNoBatch")->isVisible());
}

// A letter typed over itself in the product cell leaves the cell as it was: the counter
// is not drawn again for it, nor is the product searched again.
void TestWholesaleCounterScreen::retypingTheSameLetterTellsNothing()
{
    CounterFixture fixture;
    QLineEdit *product = fixture.cell<QLineEdit>(0, "b2bProductField");
    product->setFocus();
    QTest::keyClicks(product, "Dolo");
    QCOMPARE(fixture.fields().b2bLines.first()->productText, "Dolo");
    // Selects the last "o" of "Dolo" (start 3, length 1), so typing 'o' replaces it with the same
    // letter.
    product->setSelection(3, 1);
    QSignalSpy edited(product, &QLineEdit::textEdited);
    QSignalSpy told(&fixture.state(), &WholesaleCounterState::changed);
    QTest::keyClick(product, 'o');
    // The cell took the keystroke: it told its edit.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.first().first().toString(), "Dolo");
    // The line edit still reports the edit, but the state sees the same text and emits no
    // `changed`.
    QCOMPARE(told.count(), 0);
}

void TestWholesaleCounterScreen::functionKeys()
{
    CounterFixture fixture;
    // F6 adds a line and puts the focus in its product cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    QCOMPARE(fixture.counter->rowCount(), 3);
    QCOMPARE(QApplication::focusWidget(), fixture.row(2)->productField());
    // F2 the buyer, from anywhere in the counter.
    QTest::keyClick(fixture.row(2)->productField(), Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), fixture.counter->buyerField());
    // F3 the last line's product, not the current line's.
    fixture.cell<QLineEdit>(0, "b2bQtyField")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), fixture.row(2)->productField());
    // The add-line strip does what F6 does.
    QTest::mouseClick(fixture.counter->findChild<QPushButton *>("b2bAddLineButton"), Qt::LeftButton);
    QCOMPARE(fixture.counter->rowCount(), 4);
    QCOMPARE(QApplication::focusWidget(), fixture.row(3)->productField());
}

void TestWholesaleCounterScreen::tabInAFilledLastDiscountAddsALine()
{
    CounterFixture fixture;
    QTest::keyClick(fixture.counter, Qt::Key_F6);
    QCOMPARE(fixture.counter->rowCount(), 2);
    // Not the last line: Tab goes on to the delete button.
    QLineEdit *first = fixture.cell<QLineEdit>(0, "b2bDiscountField");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(fixture.counter->rowCount(), 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), "b2bDeleteButton");
    // The last line, still empty: Tab goes on to the buttons under the lines, so that it
    // always leaves them.
    QLineEdit *last = fixture.cell<QLineEdit>(1, "b2bDiscountField");
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Tab);
    QCOMPARE(fixture.counter->rowCount(), 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), "b2bAddLineButton");
    // The last line naming a product: a new line, and the focus in its product cell.
    fixture.state().editProductText(fixture.row(1)->line(), QStringLiteral("Dolo 650"));
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Tab);
    QCOMPARE(fixture.counter->rowCount(), 3);
    QCOMPARE(QApplication::focusWidget(), fixture.row(2)->productField());
    // Shift+Tab adds nothing.
    fixture.cell<QLineEdit>(2, "b2bDiscountField")->setFocus();
    // Shift+Tab from the discount cell of the last line moves focus backwards and leaves the row
    // count at 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(fixture.counter->rowCount(), 3);
    // Enter in the last discount cell adds one too.
    fixture.cell<QLineEdit>(2, "b2bDiscountField")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fixture.counter->rowCount(), 4);
}

void TestWholesaleCounterScreen::enterMovesOnAndDeleteKeepsOneLine()
{
    CounterFixture fixture;
    QLineEdit *qty = fixture.cell<QLineEdit>(0, "b2bQtyField");
    qty->setFocus();
    // Enter moves focus from qty to free, then from free to rate.
    QTest::keyClick(qty, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), fixture.cell<QLineEdit>(0, "b2bFreeField"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), fixture.cell<QLineEdit>(0, "b2bRateField"));

    // Types into the qty cell even though focus is elsewhere, so the only line is no longer at its
    // defaults before it is deleted.
    QTest::keyClicks(qty, "5");
    QTest::mouseClick(fixture.cell<QAbstractButton>(0, "b2bDeleteButton"), Qt::LeftButton);
    // Posted events are run so the deletion takes effect before the rows are counted.
    runPostedEvents();
    QCOMPARE(fixture.counter->rowCount(), 1);
    // Deleting the only line leaves one line, and it shows the default qty, free and discount
    // again.
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bQtyField")->text(), "1");
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bFreeField")->text(), "0");
    QCOMPARE(fixture.cell<QLineEdit>(0, "b2bDiscountField")->text(), "0");
}

// 1366 pixels wide, less the sidebar: every column and each line's delete button on
// show without a sideways scroll.
void TestWholesaleCounterScreen::fiveLinesFitTheCommonCounterScreen()
{
    CounterFixture fixture;
    fixture.screen->resize(1366, 700);
    // Four lines are added to the one a new counter has. `QTRY_COMPARE` retries until the fifth
    // row appears.
    for (int line = 1; line < 5; ++line)
        fixture.state().addLine();
    QTRY_COMPARE(fixture.counter->rowCount(), 5);
    runPostedEvents(); // the layout settles on posted requests
    // The screen's minimum width hint must fit within 1366 pixels, or the resize could not hold
    // that width.
    QVERIFY2(fixture.screen->minimumSizeHint().width() <= 1366,
             qPrintable(QString::number(fixture.screen->minimumSizeHint().width())));
    QCOMPARE(fixture.screen->width(), 1366);
    auto *sideways = fixture.counter->findChild<QAbstractScrollArea *>("b2bGridScroll");
    QVERIFY(sideways);
    // A horizontal scroll bar maximum of 0 means there is nothing to scroll sideways.
    QCOMPARE(sideways->horizontalScrollBar()->maximum(), 0);
    for (int line = 0; line < 5; ++line) {
        for (const char *name : {"b2bAmount", "b2bDeleteButton"}) {
            auto *cell = fixture.cell<QWidget>(line, name);
            // Maps the top-right corner of each line's amount cell and delete button into viewport
            // coordinates. Each must lie within the viewport's width.
            const QPoint right = cell->mapTo(sideways->viewport(), QPoint(cell->width(), 0));
            QVERIFY2(right.x() <= sideways->viewport()->width(), name);
        }
    }
}

// Registers the test class with the project's runner. The `.moc` include is needed because a
// `Q_OBJECT` class is declared in this `.cpp` file.
TESSARO_TEST(TestWholesaleCounterScreen)
#include "tst_wholesale_counter_screen.moc"
