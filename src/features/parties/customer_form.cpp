/*
 * Turns the customer form's texts into field errors and into the JSON body for the server, and
 * fills the form from a stored customer. checkCustomerForm and customerFormBody both branch on
 * isDistributorForm. Only the wholesale form checks the GST number and the two amounts, and sends
 * the shop name, GST, PAN, licence and FSSAI texts. The retail form sends null for those texts,
 * with either default amounts or the edited record's amounts. Both functions read the amounts
 * through the same two readers, so the body carries the values that were checked.
 */
#include "features/parties/customer_form.h"

#include <QRegularExpression>

#include "base/gstin.h"
#include "base/json_text_writer.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"

namespace tessaro {

namespace {

const QString creditLimitLabel = QStringLiteral("Credit limit");
const QString openingBalanceLabel = QStringLiteral("Opening balance");

// Empty text becomes null, but text of blanks only is sent as typed, unlike writeTrimmedOrNull.
void textOrNull(JsonTextWriter &writer, const QString &text)
{
    if (text.isEmpty())
        writer.null();
    else
        writer.value(QStringView(text));
}

// On the retail form these fields are null whatever text they hold.
void distributorText(JsonTextWriter &writer, bool distributor, const QString &text)
{
    if (distributor)
        textOrNull(writer, text);
    else
        writer.null();
}

// A balance may be below 0 (an advance the party holds); a limit may not.
TypedField readCreditLimit(const QString &text)
{
    // Passes no label of its own: the credit limit label goes with any problem the reader reports.
    return readNonNegativeMoney(creditLimitLabel, text);
}

TypedField readOpeningBalance(const QString &text)
{
    return readTypedField(openingBalanceLabel, text, TypedKind::Money);
}

// Blank text is "Required" before any parse problem; otherwise the reader's problem, or none.
std::optional<QString> checkAmount(const TypedField &field, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return field.problem;
}

} // namespace

// Without a record, the defaults stay: a credit limit of 50000.00 and an opening balance of 0.00.
CustomerFormInput CustomerFormInput::from(const std::optional<CustomerModel> &record)
{
    CustomerFormInput input;
    if (!record)
        return input;
    input.name = record->name;
    input.shopName = record->shopName.value_or(QString());
    input.phone = record->phone.value_or(QString());
    input.email = record->email.value_or(QString());
    input.gstNumber = record->gstNumber.value_or(QString());
    input.panNumber = record->panNumber.value_or(QString());
    input.drugLicenseNumber = record->drugLicenseNumber.value_or(QString());
    input.fssaiNumber = record->fssaiNumber.value_or(QString());
    input.address = record->address.value_or(QString());
    // Absent optional texts become empty strings; the amounts become text again so the form can
    // edit them.
    input.creditLimit = amountText(record->creditLimit);
    input.openingBalance = amountText(record->openingBalance);
    return input;
}

void writeTrimmedOrNull(JsonTextWriter &writer, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        writer.null();
    else
        writer.value(QStringView(trimmed));
}

bool isDistributorForm(const QString &customerType)
{
    // An exact, case-sensitive match: "Wholesale" opens the retail form.
    return customerType == QLatin1String("wholesale");
}

std::optional<QString> checkRequired(const QString &text, const QString &message)
{
    if (text.trimmed().isEmpty())
        return message;
    return std::nullopt;
}

std::optional<QString> checkPhone(const QString &text)
{
    // Only the length is checked: empty passes, and 9 or 11 characters fail.
    if (!text.isEmpty() && text.size() != 10)
        return QStringLiteral("Must be 10 digits");
    return std::nullopt;
}

bool isValidEmail(const QString &text)
{
    // The hyphen stands last in each class: "\w-\." would be a range, which PCRE2
    // refuses, and with it every address.
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.\-]+@([\w\-]+\.)+[\w\-]{2,4}$)"));
    return pattern.match(text).hasMatch();
}

std::optional<QString> checkEmail(const QString &text)
{
    if (!text.isEmpty() && !isValidEmail(text))
        return QStringLiteral("Invalid email format");
    return std::nullopt;
}

CustomerFormErrors checkCustomerForm(const CustomerFormInput &input, const QString &customerType)
{
    CustomerFormErrors errors;
    // Uses the default "Required" message.
    errors.name = checkRequired(input.name);
    errors.phone = checkPhone(input.phone);
    errors.email = checkEmail(input.email);
    // Retail forms skip the GST and amount checks, so a bad amount typed there is never reported.
    if (isDistributorForm(customerType)) {
        errors.gstNumber = gstinError(input.gstNumber);
        errors.creditLimit = checkAmount(readCreditLimit(input.creditLimit), input.creditLimit);
        errors.openingBalance = checkAmount(readOpeningBalance(input.openingBalance), input.openingBalance);
    }
    return errors;
}

QByteArray customerFormBody(const CustomerFormInput &input, const QString &customerType,
                            const std::optional<CustomerModel> &editing)
{
    using namespace Qt::Literals::StringLiterals;
    const bool distributor = isDistributorForm(customerType);
    // A retail customer being added keeps these default-constructed amounts.
    ExactAmount creditLimit;
    ExactAmount openingBalance;
    if (distributor) {
        creditLimit = readCreditLimit(input.creditLimit).value;
        openingBalance = readOpeningBalance(input.openingBalance).value;
    } else if (editing) {
        creditLimit = editing->creditLimit;
        openingBalance = editing->openingBalance;
    }
    // The keys in the order a JSON object keeps them, as the server has always had them.
    JsonTextWriter writer;
    writer.beginObject();
    writer.key("address"_L1);
    textOrNull(writer, input.address);
    writer.key("creditLimit"_L1);
    writer.value(creditLimit, 2);
    writer.key("customerType"_L1);
    // The type is written as passed, including any value the form does not know.
    writer.value(QStringView(customerType));
    writer.key("drugLicenseNumber"_L1);
    distributorText(writer, distributor, input.drugLicenseNumber);
    writer.key("email"_L1);
    textOrNull(writer, input.email);
    writer.key("fssaiNumber"_L1);
    distributorText(writer, distributor, input.fssaiNumber);
    writer.key("gstNumber"_L1);
    distributorText(writer, distributor, input.gstNumber);
    writer.key("name"_L1);
    // The name is written untrimmed and never as null.
    writer.value(QStringView(input.name));
    writer.key("openingBalance"_L1);
    writer.value(openingBalance, 2);
    writer.key("panNumber"_L1);
    distributorText(writer, distributor, input.panNumber);
    writer.key("phone"_L1);
    textOrNull(writer, input.phone);
    writer.key("shopName"_L1);
    distributorText(writer, distributor, input.shopName);
    writer.endObject();
    return writer.take();
}

} // namespace tessaro
