/*
 * Drives the customer-console dialogs the way a clerk would: it sets text in named child widgets,
 * clicks named buttons, then reads each dialog's own result and the error shown on its form field.
 * Widgets are found by objectName, so renaming one in a dialog breaks these tests. A recorded
 * payment's result carries the request body, which sentMap parses back to JSON, along with a
 * description. The credit-limit dialog's result is the parsed amount, and QDialog's accept or
 * reject must agree with it.
 */
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "features/customer_console/credit_limit_dialog.h"
#include "features/customer_console/invoice_waiting_dialog.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customer_console/record_payment_dialog.h"
#include "features/parties/party_form_field.h"
#include "support/test_registry.h"

using namespace tessaro;

// Registers std::optional<ExactAmount> with Qt's meta-type system so it can be a QTest data column
// and be read with QFETCH.
Q_DECLARE_METATYPE(std::optional<ExactAmount>)

namespace {

// Each pending invoice is dated 09:00 UTC on 5 March, which stays 05-03-2025 in any zone from
// UTC−9 to UTC+14.
LedgerTimelineItem invoice(qint64 id, qint64 amount, std::optional<QString> number = std::nullopt)
{
    LedgerTimelineItem item;
    item.id = id;
    item.type = "invoice";
    item.amount = ExactAmount(amount);
    item.number = number;
    item.date = QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC);
    return item;
}

// Dereferences the dialog's optional result, so call it only after a submit that passed
// validation.
QJsonObject sentMap(const RecordPaymentDialog &dialog)
{
    return QJsonDocument::fromJson(dialog.result()->body).object();
}

// Each input's error text lives on the PartyFormField wrapping it, found by the input's objectName
// plus "Field".
PartyFormField *field(QWidget *dialog, const QString &name)
{
    return dialog->findChild<PartyFormField *>(name + "Field");
}

} // namespace

class TestCustomerPaymentDialogs : public QObject
{
    Q_OBJECT

private slots:
    void creditLimit_data();
    void creditLimit();
    void paymentOpensWithTheFirstInvoice();
    void paymentAmountAgainstTheInvoice_data();
    void paymentAmountAgainstTheInvoice();
    void anotherInvoiceReplacesTheAmount();
    void emptyReferenceIsNullBlanksKept();
    void noPendingInvoicesOnlyClose();
    void receipt_data();
    void receipt();
};

// Rows give the typed text, the amount the dialog should return (empty on rejection) and the error
// shown. The messages match those from checkCreditLimit.
void TestCustomerPaymentDialogs::creditLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<ExactAmount>>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << "0" << std::optional<ExactAmount>(0) << "";
    QTest::newRow("blanks around") << " 7500.5 " << ExactAmount::fromDecimalText("7500.5") << "";
    QTest::newRow("negative") << "-1" << std::optional<ExactAmount>()
                              << R"(Credit limit cannot be negative: "-1" is below 0.)";
    // Nothing below the paisa is sent as the paisa it rounds to.
    QTest::newRow("half a paisa")
        << "0.005" << std::optional<ExactAmount>()
        << R"(Credit limit must be in rupees and paise: "0.005" has more than two decimals.)";
    QTest::newRow("emptied") << "" << std::optional<ExactAmount>() << "Required";
}

void TestCustomerPaymentDialogs::creditLimit()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<ExactAmount>, result);
    QFETCH(QString, message);
    // The dialog opens prefilled with the current limit, 50000, shown with two decimals.
    CreditLimitDialog dialog(50000);
    QCOMPARE(dialog.findChild<QLineEdit *>("creditLimitInput")->text(), "50000.00");
    dialog.findChild<QLineEdit *>("creditLimitInput")->setText(typed);
    dialog.findChild<QPushButton *>("creditLimitUpdate")->click();
    QCOMPARE(dialog.result(), result);
    QCOMPARE(field(&dialog, "creditLimitInput")->errorText().value_or(QString()), message);
    // The optional-returning result() hides QDialog::result, so the accept or reject code is
    // reached by qualifying the call. A valid amount must accept, and any error must leave the
    // dialog rejected.
    QCOMPARE(dialog.QDialog::result(), result ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestCustomerPaymentDialogs::paymentOpensWithTheFirstInvoice()
{
    // Invoice 6 has a number and invoice 7 does not, so the drop-down shows both label forms.
    RecordPaymentDialog dialog({invoice(6, 1250, QStringLiteral("INV-0006")), invoice(7, 600)});
    auto *invoices = dialog.findChild<QComboBox *>("paymentInvoiceInput");
    QCOMPARE(invoices->itemText(0), "INV-0006 (05-03-2025) - Pending: ₹1250.00");
    QCOMPARE(invoices->itemText(1), "INV #7 (05-03-2025) - Pending: ₹600.00");
    // The amount starts at the first invoice's full pending amount, so submitting it unchanged
    // settles that invoice.
    QCOMPARE(dialog.findChild<QLineEdit *>("paymentAmountInput")->text(), "1250.00");
    QStringList modes;
    for (int i = 0; i < dialog.findChild<QComboBox *>("paymentModeInput")->count(); ++i)
        modes << dialog.findChild<QComboBox *>("paymentModeInput")->itemText(i);
    QCOMPARE(modes, (QStringList{"Cash", "Online / UPI", "Card", "Bank Transfer"}));
    // Submitting untouched sends invoice 6, 1250 as a number, cash, and null notes from the empty
    // notes box. The description groups thousands (₹1,250.00), unlike the field labels.
    dialog.findChild<QPushButton *>("paymentSubmit")->click();
    QVERIFY(dialog.result());
    const QJsonObject map = sentMap(dialog);
    QCOMPARE(map.value("invoiceId").toInteger(), 6);
    QCOMPARE(map.value("amount").toDouble(), 1250.0);
    QCOMPARE(map.value("paymentMode").toString(), "cash");
    QVERIFY(map.value("notes").isNull());
    // How the clerk is told of it should its reply be lost.
    QCOMPARE(dialog.result()->description, "The payment of ₹1,250.00");
}

void TestCustomerPaymentDialogs::paymentAmountAgainstTheInvoice_data()
{
    // Rows type into the amount box for a single 1250 invoice; an empty message means the payment
    // goes through.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("one paisa over") << "1250.01"
                                    << "Cannot exceed pending amount (₹1250.00)";
    QTest::newRow("the same amount") << "1250.00"
                                     << "";
    QTest::newRow("zero") << "0"
                          << "Enter a positive amount";
    QTest::newRow("empty") << ""
                           << "Required";
}

void TestCustomerPaymentDialogs::paymentAmountAgainstTheInvoice()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    RecordPaymentDialog dialog({invoice(6, 1250)});
    dialog.findChild<QLineEdit *>("paymentAmountInput")->setText(typed);
    dialog.findChild<QPushButton *>("paymentSubmit")->click();
    QCOMPARE(field(&dialog, "paymentAmountInput")->errorText().value_or(QString()), message);
    // A result exists exactly when no error is shown.
    QCOMPARE(dialog.result().has_value(), message.isEmpty());
}

void TestCustomerPaymentDialogs::anotherInvoiceReplacesTheAmount()
{
    RecordPaymentDialog dialog({invoice(6, 1250), invoice(7, 600)});
    dialog.findChild<QLineEdit *>("paymentAmountInput")->setText("100");
    // Picking another invoice overwrites the typed 100 with that invoice's full pending amount,
    // 600.00.
    dialog.findChild<QComboBox *>("paymentInvoiceInput")->setCurrentIndex(1);
    QCOMPARE(dialog.findChild<QLineEdit *>("paymentAmountInput")->text(), "600.00");
    QCOMPARE(dialog.selectedInvoice()->id, 7);
    dialog.findChild<QPushButton *>("paymentSubmit")->click();
    QCOMPARE(sentMap(dialog).value("invoiceId").toInteger(), 7);
}

void TestCustomerPaymentDialogs::emptyReferenceIsNullBlanksKept()
{
    RecordPaymentDialog dialog({invoice(6, 1250)});
    dialog.findChild<QLineEdit *>("paymentReferenceInput")->setText("   ");
    dialog.findChild<QPlainTextEdit *>("paymentNotesInput")->setPlainText("");
    dialog.findChild<QPushButton *>("paymentSubmit")->click();
    // A reference of blanks is sent as typed, while empty notes become null.
    QCOMPARE(sentMap(dialog).value("referenceNo").toString(), "   ");
    QVERIFY(sentMap(dialog).value("notes").isNull());
}

void TestCustomerPaymentDialogs::noPendingInvoicesOnlyClose()
{
    RecordPaymentDialog dialog({});
    QCOMPARE(dialog.findChild<QLabel *>("noPendingInvoices")->text(),
             "No pending invoices for this customer.");
    // With no invoices, the dialog holds only a message and a Close button. There is no combo box
    // to pick from, and closing leaves no result.
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), "Close");
    QVERIFY(!dialog.findChild<QComboBox *>());
    buttons.first()->click();
    QVERIFY(!dialog.result());
}

void TestCustomerPaymentDialogs::receipt_data()
{
    // Rows vary the optional shop, phone and notes. The title is the shop name, or the customer's
    // name when the shop is empty.
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty shop name") << ""
                                     << ""
                                     << ""
                                     << "Kiran";
    QTest::newRow("shop, phone and notes") << "Asha Medicals"
                                           << "9845012345"
                                           << "March dues"
                                           << "Asha Medicals";
}

void TestCustomerPaymentDialogs::receipt()
{
    QFETCH(QString, shop);
    QFETCH(QString, phone);
    QFETCH(QString, notes);
    QFETCH(QString, title);
    // The fields in order are payment id 57, amount 1500, date text, mode, an empty reference,
    // notes, customer name, shop and phone.
    PaymentReceiptDialog dialog(
        PaymentReceipt{57, 1500, "05-03-2025 14:07", "bank_transfer", "", notes, "Kiran", shop, phone});
    QCOMPARE(dialog.findChild<QLabel *>("receiptAmount")->text(), "₹1500.00");
    QCOMPARE(dialog.findChild<QLabel *>("receiptNumber")->text(), "REC-#57");
    QCOMPARE(dialog.findChild<QLabel *>("receiptDate")->text(), "05-03-2025 14:07");
    // The mode is shown upper-cased, and the empty reference is shown as Direct Settlement.
    QCOMPARE(dialog.findChild<QLabel *>("receiptMode")->text(), "BANK_TRANSFER");
    QCOMPARE(dialog.findChild<QLabel *>("receiptReference")->text(), "Direct Settlement");
    QCOMPARE(dialog.findChild<QLabel *>("receiptShop")->text(), title);
    QCOMPARE(dialog.findChild<QLabel *>("receiptProprietor")->text(), "Proprietor: Kiran");
    // The notes and phone labels exist only when there is text for them, so their absence is
    // checked by findChild returning null.
    QCOMPARE(dialog.findChild<QLabel *>("receiptNotes") != nullptr, !notes.isEmpty());
    QCOMPARE(dialog.findChild<QLabel *>("receiptPhone") != nullptr, !phone.isEmpty());
}

TESSARO_TEST(TestCustomerPaymentDialogs)
#include "tst_customer_payment_dialogs.moc"
