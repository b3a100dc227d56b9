/*
 * Stateless helpers behind the supplier tab and its dialogs: filtering the directory, texts for
 * payments and dues, turning a SupplierModel into form texts and back, checking the form, and
 * building the JSON bodies for saving a supplier and for a settlement. Balances are read as exact
 * rupees and paise through the typed-money readers, for the checks as well as for the bodies, so
 * what passes a check is what gets sent.
 */
#include "features/suppliers/supplier_view.h"

#include <QDateTime>

#include "base/gstin.h"
#include "base/iso_date_time.h"
#include "base/json_text_writer.h"
#include "features/parties/customer_form.h"
#include "features/parties/payment.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"

namespace tessaro {

namespace {

// An absent value never matches; the needle must already be in lower case.
bool containsText(const std::optional<QString> &value, const QString &needle)
{
    return value && value->toLower().contains(needle);
}

// Checking and building both go through this reader, so errors name "Outstanding balance" and the
// value is parsed the same way in both.
TypedField readOutstandingBalance(const QString &text)
{
    return readTypedField(QStringLiteral("Outstanding balance"), text, TypedKind::Money);
}

} // namespace

QList<SupplierModel> filterSuppliers(const QList<SupplierModel> &suppliers, const QString &query)
{
    // An empty query matches every name, because QString::contains("") is true, so a cleared
    // search shows all suppliers.
    const QString needle = query.toLower();
    QList<SupplierModel> shown;
    for (const SupplierModel &supplier : suppliers) {
        if (supplier.name.toLower().contains(needle) || containsText(supplier.contactPerson, needle)
            || containsText(supplier.phone, needle))
            shown.append(supplier);
    }
    return shown;
}

QString paymentTitle(const SupplierPaymentModel &payment)
{
    return payment.notes ? *payment.notes : QStringLiteral("Settlement Payment");
}

QString paymentSubtitle(const SupplierPaymentModel &payment)
{
    // Example: mode "cash" becomes "Mode: CASH · " followed by the local date and time.
    return QStringLiteral("Mode: ") + payment.paymentMode.toUpper() + QStringLiteral(" · ")
           + localDateTimeText(payment.createdAt);
}

QString duesCaption(const ExactAmount &outstandingBalance)
{
    // Zero and negative balances both get the settled caption.
    return outstandingBalance.sign() > 0 ? QStringLiteral("Pending payment settlement is active")
                                  : QStringLiteral("All supplier bills settled nicely");
}

SupplierFormInput SupplierFormInput::from(const std::optional<SupplierModel> &supplier)
{
    SupplierFormInput input;
    // For a new supplier every field stays at its default, with the balance at "0.00".
    if (!supplier)
        return input;
    input.name = supplier->name;
    input.phone = supplier->phone.value_or(QString());
    input.email = supplier->email.value_or(QString());
    input.gstNumber = supplier->gstNumber.value_or(QString());
    input.contactPerson = supplier->contactPerson.value_or(QString());
    input.panNumber = supplier->panNumber.value_or(QString());
    input.drugLicenseNumber = supplier->drugLicenseNumber.value_or(QString());
    input.fssaiNumber = supplier->fssaiNumber.value_or(QString());
    // Formatted with amountText so the dialog can later compare the opened text with what the user
    // leaves.
    input.outstandingBalance = amountText(supplier->outstandingBalance);
    input.address = supplier->address.value_or(QString());
    return input;
}

SupplierFormErrors checkSupplierForm(const SupplierFormInput &input)
{
    SupplierFormErrors errors;
    // Only these five fields are checked; PAN, drug licence, FSSAI, contact person and address are
    // sent as typed.
    errors.name = checkRequired(input.name, QStringLiteral("Enter supplier name"));
    errors.phone = checkPhone(input.phone);
    errors.email = checkEmail(input.email);
    errors.gstNumber = gstinError(input.gstNumber);
    errors.outstandingBalance = readOutstandingBalance(input.outstandingBalance).problem;
    return errors;
}

QByteArray supplierFormBody(const SupplierFormInput &input, const std::optional<QString> &openedBalance)
{
    using namespace Qt::Literals::StringLiterals;
    const ExactAmount balance = readOutstandingBalance(input.outstandingBalance).value;
    // Parsed values are compared, not texts: opening at "100.00" and typing "100" counts as
    // unchanged, so no balance is sent. With no opened balance (a new supplier) the balance is
    // always sent.
    const bool changed = !openedBalance || readOutstandingBalance(*openedBalance).value != balance;
    // The keys in the order a JSON object keeps them, as the server has always had them.
    JsonTextWriter writer;
    writer.beginObject();
    writer.key("address"_L1);
    writeTrimmedOrNull(writer, input.address);
    writer.key("contactPerson"_L1);
    writeTrimmedOrNull(writer, input.contactPerson);
    writer.key("drugLicenseNumber"_L1);
    writeTrimmedOrNull(writer, input.drugLicenseNumber);
    writer.key("email"_L1);
    writeTrimmedOrNull(writer, input.email);
    writer.key("fssaiNumber"_L1);
    writeTrimmedOrNull(writer, input.fssaiNumber);
    writer.key("gstNumber"_L1);
    writeTrimmedOrNull(writer, input.gstNumber);
    writer.key("name"_L1);
    writer.value(QStringView(input.name.trimmed()));
    if (changed) {
        writer.key("outstandingBalance"_L1);
        // Written with two decimals, so the paise are sent exactly.
        writer.value(balance, 2);
    }
    writer.key("panNumber"_L1);
    writeTrimmedOrNull(writer, input.panNumber);
    writer.key("phone"_L1);
    writeTrimmedOrNull(writer, input.phone);
    writer.endObject();
    return writer.take();
}

std::optional<QString> checkSettlementAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Enter amount");
    // Rupees and paise, exactly: nothing is paid below the paisa.
    const TypedField amount = readTypedField(QStringLiteral("Amount"), text, TypedKind::Money);
    if (amount.problem)
        return amount.problem;
    // Zero and negative amounts are refused, so a settlement always reduces the dues.
    if (amount.value <= 0)
        return QStringLiteral("Enter a valid amount");
    return std::nullopt;
}

QByteArray settlementBody(const QString &amountText)
{
    // An unreadable amount falls back to a zero amount; callers run checkSettlementAmount first.
    // The mode is always "cash" and the note is fixed.
    return Payment{readTypedMoney(amountText).value_or(ExactAmount()),
                   std::nullopt,
                   QStringLiteral("cash"),
                   {},
                   QStringLiteral("Manual dues settlement payment")}
        .bodyText();
}

} // namespace tessaro
