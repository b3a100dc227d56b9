/*
 * Checks that a question opens with its harmless answer holding the keys. A plain message box goes
 * through openOnSafeAnswer; the pending-booking question goes through askAboutPendingBooking,
 * whose answer is awaited only after the test has found the shown dialog by name and driven it by
 * keys. Its rows vary whether the kept booking was checked, whether other figures are on screen
 * and whether the kept ones could be read. Enter or Escape pressed at once is expected to answer
 * Leave, while Space on Another one answers AnotherOne.
 */
#include <QApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "shared/widgets/pending_booking_prompt.h"
#include "shared/widgets/safe_answer.h"
#include "support/async.h"
#include "support/focus_walk.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The shown dialog named `name`, once it has the keys.
QDialog *shownDialog(const QString &name)
{
    QDialog *found = nullptr;
    // The result of the wait is ignored: when no window matches in time, found stays null and the
    // caller's QVERIFY on it fails.
    std::ignore = waitUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // A visible window is not enough; it must also be the active one, so that key clicks
            // sent to the focus widget reach the dialog.
            if (window->objectName() == name && window->isVisible() && window->isActiveWindow())
                found = qobject_cast<QDialog *>(window);
        }
        return found != nullptr;
    });
    return found;
}

// A payment of `amount` kept unconfirmed, sent a moment ago.
PendingBooking keptPayment(int amount)
{
    PendingBooking pending;
    pending.action = QStringLiteral("customer-payment/11");
    // For an amount of 250 this reads "The payment of ₹250.00".
    pending.description = QStringLiteral("The payment of ₹%1.00").arg(amount);
    pending.sentAt = QDateTime::currentDateTime();
    // The rows set this body beside a typed body with the same amount or with another one.
    pending.body = QJsonObject{{"amount", amount}};
    return pending;
}

} // namespace

// Registers KeptVersusTyped as a metatype so that it can be a QTest data column, as in
// everyAnswerSaysWhatItDoes_data.
Q_DECLARE_METATYPE(tessaro::KeptVersusTyped)

class TestSafeAnswer : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxOpensOnItsSafeAnswer();
    void pendingBookingOpensOnNotNow_data();
    void pendingBookingOpensOnNotNow();
    void sameOrAnotherIsAnsweredByKeys();
    void everyAnswerSaysWhatItDoes_data();
    void everyAnswerSaysWhatItDoes();
};

// A message box picks its default by the platform's order of roles; the safe answer
// holds the keys and the default whatever that order is, and Enter takes it.
void TestSafeAnswer::messageBoxOpensOnItsSafeAnswer()
{
    QMessageBox box;
    box.setText(QStringLiteral("Settle ₹17.15?"));
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton *settle = box.addButton(QStringLiteral("Settle && Clear"), QMessageBox::AcceptRole);
    // Called before show; the checks after show expect Cancel to have both the focus and the
    // default, and Settle neither.
    openOnSafeAnswer(&box, cancel);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QCOMPARE(QApplication::focusWidget(), cancel);
    QVERIFY(cancel->isDefault());
    QVERIFY(!settle->isDefault());
    // Enter goes to whichever widget holds the focus, just as a clerk's Enter would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !box.isVisible(); }));
    // The box was closed by Cancel, not by Settle.
    QCOMPARE(box.clickedButton(), cancel);
}

void TestSafeAnswer::pendingBookingOpensOnNotNow_data()
{
    QTest::addColumn<bool>("checked");
    // Other figures on screen beside the kept ones.
    QTest::addColumn<bool>("typed");
    QTest::newRow("not checked yet") << false << false;
    QTest::newRow("checked") << true << false;
    // Here the screen holds 500 against the kept 250, so the figures differ.
    QTest::newRow("beside other figures") << false << true;
    QTest::newRow("checked, beside other figures") << true << true;
}

// Whether the booking was checked or not, Enter at once leaves it as it is.
void TestSafeAnswer::pendingBookingOpensOnNotNow()
{
    QFETCH(bool, checked);
    QFETCH(bool, typed);
    QWidget front;
    front.show();
    QVERIFY(QTest::qWaitForWindowActive(&front));
    PendingBooking pending = keptPayment(250);
    pending.checked = checked;
    // The call returns before it is answered, leaving the answer to be awaited once the dialog has
    // been driven by keys.
    auto answer = askAboutPendingBooking(
        KeptVersusTyped::of(pending, QStringLiteral("The payment of ₹500.00"),
                            typed ? QJsonObject{{"amount", 500}} : QJsonObject{{"amount", 250}}));
    // A QPointer reads null if the dialog is deleted, so the checks below never use a dangling
    // pointer.
    QPointer<QDialog> prompt = shownDialog(QStringLiteral("pendingBookingPrompt"));
    QVERIFY(prompt);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("notNowButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // In all four rows Not now holds the keys, and Enter on it answers Leave.
    QVERIFY(await(std::move(answer)) == PendingChoice::Leave);
}

// The same figures kept and on screen: the question offers "The same one" and "Another
// one" beside "Not now", each a named stop of the keys, and a button taken with Space
// answers it.
void TestSafeAnswer::sameOrAnotherIsAnsweredByKeys()
{
    QWidget front;
    front.show();
    QVERIFY(QTest::qWaitForWindowActive(&front));
    auto answer = askAboutPendingBooking(
        KeptVersusTyped::of(keptPayment(300), QStringLiteral("The payment of ₹300.00"), QJsonObject{{"amount", 300}}));
    QPointer<QDialog> prompt = shownDialog(QStringLiteral("pendingBookingPrompt"));
    QVERIFY(prompt);
    // The Tab walk must show no faults; on failure the message gives both the faults and the stops
    // walked.
    const FocusWalk walk = walkFocus(prompt, Qt::Key_Tab);
    QVERIFY2(focusWalkFaults(prompt, walk).isEmpty(),
             qPrintable(focusWalkFaults(prompt, walk).join('\n') + '\n' + describeWalk(walk)));
    QStringList labels;
    // Only push buttons among the stops are gathered, so a label counts only if Tab reaches its
    // button.
    for (const QPointer<QWidget> &stop : walk.stops) {
        if (auto *button = qobject_cast<QPushButton *>(stop.data()))
            labels << button->text();
    }
    // Check first is expected among the stops too, beside the three answers.
    for (const QString &label : {QStringLiteral("The same one"), QStringLiteral("Another one"),
                                 QStringLiteral("Not now"), QStringLiteral("Check first")})
        QVERIFY2(labels.contains(label), qPrintable(labels.join(", ")));
    // After the whole walk the keys are expected back on Not now.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("notNowButton"));
    auto *another = prompt->findChild<QPushButton *>(QStringLiteral("anotherOneButton"));
    // Space presses only the focused button, so Another one is given the focus first.
    another->setFocus();
    QTest::keyClick(another, Qt::Key_Space);
    QVERIFY(await(std::move(answer)) == PendingChoice::AnotherOne);
}

void TestSafeAnswer::everyAnswerSaysWhatItDoes_data()
{
    QTest::addColumn<KeptVersusTyped>("question");
    PendingBooking checked = keptPayment(250);
    checked.checked = true;
    // An undefined QJsonValue gives the rows with no figures of their own.
    const QJsonValue noFigures(QJsonValue::Undefined);
    const QJsonObject other{{"amount", 500}};
    const QString typed = QStringLiteral("The payment of ₹500.00");
    QTest::newRow("beside other figures") << KeptVersusTyped::of(keptPayment(250), typed, other);
    // The fourth argument true marks the rows named checkable.
    QTest::newRow("beside other figures, checkable")
        << KeptVersusTyped::of(keptPayment(250), typed, other, true);
    QTest::newRow("checked, beside other figures") << KeptVersusTyped::of(checked, typed, other, true);
    QTest::newRow("no figures of its own") << KeptVersusTyped::of(keptPayment(250), typed, noFigures);
    QTest::newRow("no figures of its own, checked") << KeptVersusTyped::of(checked, typed, noFigures);
    // Takes an error text in place of a kept booking, for a question asked when the kept ones
    // could not be read.
    QTest::newRow("kept ones not read")
        << KeptVersusTyped::unreadable(QStringLiteral("disk I/O error"), typed);
}

// Each button of the question is told in its words, by its label, with what it does;
// no answer is a guess.
void TestSafeAnswer::everyAnswerSaysWhatItDoes()
{
    QFETCH(KeptVersusTyped, question);
    QWidget front;
    front.show();
    QVERIFY(QTest::qWaitForWindowActive(&front));
    auto answer = askAboutPendingBooking(question);
    QPointer<QDialog> prompt = shownDialog(QStringLiteral("pendingBookingPrompt"));
    QVERIFY(prompt);
    // The dialog's accessible name holds the words of the whole question, each button told on a
    // line of its own.
    const QString words = prompt->accessibleName();
    const QList<QPushButton *> buttons = prompt->findChildren<QPushButton *>();
    QVERIFY(buttons.size() >= 2);
    for (const QPushButton *button : buttons) {
        // For the button "Not now" the words must hold "\nNot now: ".
        const QString told = QLatin1Char('\n') + button->text() + QStringLiteral(": ");
        const qsizetype at = words.indexOf(told);
        QVERIFY2(at >= 0, qPrintable(button->text() + QStringLiteral(" untold in:\n") + words));
        // Something is said after the label.
        QVERIFY2(words.size() > at + told.size() + 10, qPrintable(words));
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("notNowButton"));
    // Escape from Not now also answers Leave.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(await(std::move(answer)) == PendingChoice::Leave);
}

TESSARO_TEST(TestSafeAnswer)
#include "tst_safe_answer.moc"
