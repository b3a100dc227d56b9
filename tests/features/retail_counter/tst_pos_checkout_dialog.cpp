/*
 * Drives the point-of-sale checkout dialog through Qt Test, either built directly or opened
 * through the awaited showPosCheckoutDialog, and steers it with synthetic key events, mouse clicks
 * and direct calls to confirmAndClose and cancelAndClose. The payment mode starts as cash and is
 * moved by the digit keys or the segment buttons. Enter or Save accepts, Escape or Cancel rejects,
 * and confirmation() holds a value only after an accept. Auto-repeated keys, second closes and
 * clicks outside the dialog are checked to change nothing. Labels and buttons are found by object
 * name, so those names are part of what is tested.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "features/retail_counter/pos_checkout_dialog.h"
#include "support/exact_figures.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;

// Placed at global scope, since Q_DECLARE_METATYPE must appear outside any namespace; it lets
// Qt::KeyboardModifiers travel inside a QVariant.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Builds a receipt line that carries only a name and a total, converted to an exact amount; every
// other field keeps its default.
PosReceiptLine line(const QString &name, double total)
{
    PosReceiptLine receiptLine;
    receiptLine.name = name;
    receiptLine.lineTotal = ExactAmount::fromNumber(total);
    return receiptLine;
}

// One key press for the data-driven test; the modifiers default to none, so a row can write just
// {Qt::Key_2}.
struct KeyStroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A coroutine of its own, not a capturing lambda: a lambda's captures end with the
// statement that started it, while the coroutine runs on.
QCoro::Task<void> awaitCheckout(QWidget *host, QList<PosReceiptLine> lines,
                                std::optional<std::optional<PosCheckoutConfirm>> *answer)
{
    *answer = co_await showPosCheckoutDialog(host, std::move(lines), ExactAmount::fraction(155, 10), 14,
                                             ExactAmount::fraction(15, 10));
}

} // namespace

// Like every Q_DECLARE_METATYPE it sits at global scope, after the anonymous namespace closes, so
// QTest::addColumn and QFETCH can carry the key list in a QVariant.
Q_DECLARE_METATYPE(QList<KeyStroke>)

class TestPosCheckoutDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsThePayableAndTheLineCount();
    void keysChooseConfirmOrCancel_data();
    void keysChooseConfirmOrCancel();
    void accountNoteFollowsTheChoice();
    void answersOnceForADoubleEnter();
    void keyRepeatsDoNothing();
    void buttonsConfirmAndCancel();
    void awaitingGivesTheConfirmation();
    void aClickOutsideIsIgnored();
    void saveButtonShowsItsAmpersand();

private:
    static void press(QWidget *target, const KeyStroke &stroke, bool repeat = false);
};

// Sends one KeyPress synchronously, with no text and no matching KeyRelease; repeat marks it as an
// auto-repeat, which the dialog is expected to ignore.
void TestPosCheckoutDialog::press(QWidget *target, const KeyStroke &stroke, bool repeat)
{
    QKeyEvent event(QEvent::KeyPress, stroke.key, stroke.modifiers, QString(), repeat);
    QApplication::sendEvent(target, &event);
}

void TestPosCheckoutDialog::showsThePayableAndTheLineCount()
{
    // The arguments are lines, payable, subtotal and tax: the payable label shows 11592/100 =
    // 115.92 with two decimals, and the summary shows subtotal 115 and tax 1242/100 = 12.42 and
    // counts the one receipt line.
    PosCheckoutDialog dialog({line(QStringLiteral("Paracetamol"), 115.92)}, ExactAmount::fraction(11592, 100),
                             115, ExactAmount::fraction(1242, 100));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("checkoutPayable"))->text(),
             QStringLiteral("Payable: INR 115.92"));
    // Receipt lines, not strips or tablets.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("checkoutSummary"))->text(),
             QStringLiteral("Subtotal INR 115.00 · Tax INR 12.42 · 1 item(s)"));
    // Every push button must carry an accessible name; a failure prints the button's object name.
    for (auto *button : dialog.findChildren<QPushButton *>())
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
}

void TestPosCheckoutDialog::keysChooseConfirmOrCancel_data()
{
    // Each row gives the keys pressed in order, whether the dialog ends accepted, and the mode it
    // holds at the end. Digits 1, 2 and 3 pick cash, online and account, and the last digit wins.
    // Other keys change nothing, and Escape rejects while keeping the chosen mode.
    QTest::addColumn<QList<KeyStroke>>("keys");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<PosPaymentMode>("mode");
    // Keypad digits and keypad Enter arrive with KeypadModifier set; the row checks that they act
    // like the main keys.
    const auto keypad = Qt::KeypadModifier;
    QTest::newRow("Enter at once: cash")
        << QList<KeyStroke>{{Qt::Key_Return}} << true << PosPaymentMode::cash;
    QTest::newRow("2 then Enter") << QList<KeyStroke>{{Qt::Key_2}, {Qt::Key_Return}} << true
                                  << PosPaymentMode::online;
    QTest::newRow("keypad 3, keypad Enter")
        << QList<KeyStroke>{{Qt::Key_3, keypad}, {Qt::Key_Enter, keypad}} << true << PosPaymentMode::account;
    QTest::newRow("3 then 1 then Enter")
        << QList<KeyStroke>{{Qt::Key_3}, {Qt::Key_1}, {Qt::Key_Return}} << true << PosPaymentMode::cash;
    QTest::newRow("other keys do nothing")
        << QList<KeyStroke>{{Qt::Key_4}, {Qt::Key_A}, {Qt::Key_Space}, {Qt::Key_Return}} << true
        << PosPaymentMode::cash;
    QTest::newRow("Escape") << QList<KeyStroke>{{Qt::Key_2}, {Qt::Key_Escape}} << false
                            << PosPaymentMode::online;
}

void TestPosCheckoutDialog::keysChooseConfirmOrCancel()
{
    QFETCH(QList<KeyStroke>, keys);
    QFETCH(bool, confirmed);
    QFETCH(PosPaymentMode, mode);
    // One line, payable 10, subtotal 10, tax 0; the figures play no part in key handling.
    PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Polled, because focus reaches the dialog through the event loop after it is exposed.
    QTRY_VERIFY(dialog.hasFocus());
    // Keys go to whichever widget holds focus, falling back to the dialog, so a segment button
    // that takes focus still receives the following keys.
    for (const KeyStroke &stroke : keys)
        press(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, stroke);

    // Every row ends with Enter or Escape, so the dialog must be closed afterwards.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), confirmed ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.confirmation().has_value(), confirmed);
    // Checked on reject too: the Escape row expects online to survive the cancel.
    QCOMPARE(dialog.paymentMode(), mode);
    if (confirmed)
        QCOMPARE(dialog.confirmation()->paymentMode, mode);
}

void TestPosCheckoutDialog::accountNoteFollowsTheChoice()
{
    PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *note = dialog.findChild<QLabel *>(QStringLiteral("checkoutAccountNote"));
    // The note shows only while account is chosen; it is checked after show(), since isVisible()
    // is false for any child of a hidden dialog.
    QVERIFY(!note->isVisible());
    press(&dialog, {Qt::Key_3});
    QVERIFY(note->isVisible());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("paymentSegment_account"))->isChecked());
    press(&dialog, {Qt::Key_1});
    QVERIFY(!note->isVisible());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("paymentSegment_cash"))->isChecked());
}

void TestPosCheckoutDialog::answersOnceForADoubleEnter()
{
    PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Two confirms and then a cancel must emit finished once and keep the first answer, Accepted.
    dialog.confirmAndClose();
    dialog.confirmAndClose();
    dialog.cancelAndClose();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPosCheckoutDialog::keyRepeatsDoNothing()
{
    PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Both presses are flagged as auto-repeats, so neither the mode change nor Enter may act: the
    // dialog stays open on cash.
    press(&dialog, {Qt::Key_2}, true);
    press(&dialog, {Qt::Key_Return}, true);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.paymentMode(), PosPaymentMode::cash);
}

void TestPosCheckoutDialog::buttonsConfirmAndCancel()
{
    {
        PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The online segment clicked before Save must reach the confirmation.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("paymentSegment_online")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("checkoutSave")), Qt::LeftButton);
        QCOMPARE(dialog.confirmation()->paymentMode, PosPaymentMode::online);
    }
    {
        PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("checkoutCancel")), Qt::LeftButton);
        // Cancel leaves confirmation() empty and hides the dialog.
        QVERIFY(!dialog.confirmation());
        QVERIFY(!dialog.isVisible());
    }
}

void TestPosCheckoutDialog::awaitingGivesTheConfirmation()
{
    // The host becomes the dialog's parent, which is how findChild locates the dialog below.
    QWidget host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QList<PosReceiptLine> lines{line(QStringLiteral("A"), 10), line(QStringLiteral("B"), 5.5)};
    // The outer optional stays empty until the coroutine resumes; the inner one is empty when the
    // dialog was cancelled.
    std::optional<std::optional<PosCheckoutConfirm>> answer;
    // Kept in a variable for the whole test: the coroutine suspends at its co_await and writes
    // into answer when the dialog answers.
    QCoro::Task<void> task = awaitCheckout(&host, lines, &answer);
    PosCheckoutDialog *dialog = nullptr;
    // The assignment sits inside the polled condition, so dialog is set once the lookup succeeds.
    QTRY_VERIFY((dialog = host.findChild<PosCheckoutDialog *>()) && dialog->isVisible());
    press(dialog, {Qt::Key_3});
    press(dialog, {Qt::Key_Return});
    // The coroutine resumes through the event loop after the dialog closes, so the answer is
    // polled for.
    QTRY_VERIFY(answer.has_value());
    QVERIFY(answer->has_value());
    const PosCheckoutConfirm &confirm = **answer;
    QCOMPARE(confirm.paymentMode, PosPaymentMode::account);
    // The confirmation hands back exactly what awaitCheckout passed in: both lines, grand total
    // 15.5, subtotal 14 and tax 1.5.
    QCOMPARE(confirm.lines, lines);
    QCOMPARE(confirm.grandTotal, ExactAmount::fraction(155, 10));
    QCOMPARE(confirm.subtotal, ExactAmount(14));
    QCOMPARE(confirm.tax, ExactAmount::fraction(15, 10));
}

void TestPosCheckoutDialog::aClickOutsideIsIgnored()
{
    QWidget host;
    host.resize(900, 700);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    std::optional<std::optional<PosCheckoutConfirm>> answer;
    // Makes the same await as awaitCheckout but with the test's own figures, writing the result
    // into answer.
    const auto ask = [&]() -> QCoro::Task<void> {
        answer = co_await showPosCheckoutDialog(&host, {line(QStringLiteral("A"), 10)}, 10, 10, 0);
    };
    auto task = ask();
    PosCheckoutDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = host.findChild<PosCheckoutDialog *>()) && dialog->isVisible());
    // Clicks near opposite corners of the 900×700 host, outside the dialog, must neither close it
    // nor produce an answer.
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, QPoint(890, 690));
    // Delivers the events the clicks posted before the checks, so a close caused by them would
    // already show.
    tessaro::test::runPostedEvents();
    QVERIFY(dialog->isVisible());
    QVERIFY(!answer.has_value());
    // Escape then ends the dialog as a cancel: answer gets a value, and that value is an empty
    // confirmation.
    press(dialog, {Qt::Key_Escape});
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!answer->has_value());
}

void TestPosCheckoutDialog::saveButtonShowsItsAmpersand()
{
    PosCheckoutDialog dialog({line(QStringLiteral("A"), 10)}, 10, 10, 0);
    auto *save = dialog.findChild<QPushButton *>(QStringLiteral("checkoutSave"));
    // Escaped, so the "&" is drawn rather than taken for a mnemonic.
    QCOMPARE(save->text(), QStringLiteral("Save && print bill"));
    // The accessible name keeps a single ampersand, as the text is meant to be read aloud.
    QCOMPARE(save->accessibleName(), QStringLiteral("Save & print bill"));
}

TESSARO_TEST(TestPosCheckoutDialog)
#include "tst_pos_checkout_dialog.moc"
