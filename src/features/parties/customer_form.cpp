#include "features/parties/customer_form.h"

#include <QJsonValue>
#include <QRegularExpression>

#include "base/gstin.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"

namespace tessaro {

namespace {

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonValue distributorText(bool distributor, const QString &text)
{
    return distributor ? textOrNull(text) : QJsonValue(QJsonValue::Null);
}

std::optional<QString> checkAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    if (!readTypedDecimal(text))
        return QStringLiteral("Invalid number");
    return std::nullopt;
}

} // namespace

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
    input.creditLimit = amountText(record->creditLimit);
    input.openingBalance = amountText(record->openingBalance);
    return input;
}

bool isDistributorForm(const QString &customerType)
{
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
    errors.name = checkRequired(input.name);
    errors.phone = checkPhone(input.phone);
    errors.email = checkEmail(input.email);
    if (isDistributorForm(customerType)) {
        errors.gstNumber = gstinError(input.gstNumber);
        errors.creditLimit = checkAmount(input.creditLimit);
        errors.openingBalance = checkAmount(input.openingBalance);
    }
    return errors;
}

QJsonObject customerFormMap(const CustomerFormInput &input, const QString &customerType,
                            const std::optional<CustomerModel> &editing)
{
    const bool distributor = isDistributorForm(customerType);
    double creditLimit = 0;
    double openingBalance = 0;
    if (distributor) {
        creditLimit = readTypedDecimal(input.creditLimit).value_or(0);
        openingBalance = readTypedDecimal(input.openingBalance).value_or(0);
    } else if (editing) {
        creditLimit = editing->creditLimit;
        openingBalance = editing->openingBalance;
    }
    QJsonObject map;
    if (editing)
        map.insert(QStringLiteral("__id"), editing->id);
    map.insert(QStringLiteral("name"), input.name);
    map.insert(QStringLiteral("shopName"), distributorText(distributor, input.shopName));
    map.insert(QStringLiteral("phone"), textOrNull(input.phone));
    map.insert(QStringLiteral("email"), textOrNull(input.email));
    map.insert(QStringLiteral("gstNumber"), distributorText(distributor, input.gstNumber));
    map.insert(QStringLiteral("panNumber"), distributorText(distributor, input.panNumber));
    map.insert(QStringLiteral("drugLicenseNumber"), distributorText(distributor, input.drugLicenseNumber));
    map.insert(QStringLiteral("fssaiNumber"), distributorText(distributor, input.fssaiNumber));
    map.insert(QStringLiteral("address"), textOrNull(input.address));
    map.insert(QStringLiteral("customerType"), customerType);
    map.insert(QStringLiteral("creditLimit"), creditLimit);
    map.insert(QStringLiteral("openingBalance"), openingBalance);
    return map;
}

} // namespace tessaro
