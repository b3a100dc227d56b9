#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "base/typed_number.h"
#include "features/parties/customer_model.h"

namespace tessaro {

class JsonTextWriter;

// The texts of the customer form, one per field, as typed.
struct CustomerFormInput
{
    QString name;
    QString shopName;
    QString phone;
    QString email;
    QString gstNumber;
    QString panNumber;
    QString drugLicenseNumber;
    QString fssaiNumber;
    QString address;
    QString creditLimit = QStringLiteral("50000.00");
    QString openingBalance = QStringLiteral("0.00");

    // The texts the form opens with: a new customer's defaults, or the record's values.
    static CustomerFormInput from(const std::optional<CustomerModel> &record);
};

// The messages under the fields; none where the input is fine.
struct CustomerFormErrors
{
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> gstNumber;
    std::optional<QString> creditLimit;
    std::optional<QString> openingBalance;

    bool isEmpty() const
    {
        return !name && !phone && !email && !gstNumber && !creditLimit && !openingBalance;
    }
};

// A form's text as a body's value: trimmed, null when nothing is left.
void writeTrimmedOrNull(JsonTextWriter &writer, const QString &text);

// "wholesale" is the distributor form; anything else the retail form.
bool isDistributorForm(const QString &customerType);

// The shared field checks of the customer, supplier and payment forms.
std::optional<QString> checkRequired(const QString &text,
                                     const QString &message = QStringLiteral("Required"));
std::optional<QString> checkPhone(const QString &text);
// An address whose domain has a dot and ends in two to four word characters or hyphens,
// matched on the text as typed (blanks fail).
bool isValidEmail(const QString &text);
std::optional<QString> checkEmail(const QString &text);

CustomerFormErrors checkCustomerForm(const CustomerFormInput &input, const QString &customerType);

// The body the form hands back, as JSON text: the keys in the order a JSON object keeps
// them; texts untouched, an empty one null; the amounts the exact rupees and paise typed.
// A retail customer that is added has no credit terms; one that is edited keeps the
// terms set through "Update Credit Limit", which this form does not show.
QByteArray customerFormBody(const CustomerFormInput &input, const QString &customerType,
                            const std::optional<CustomerModel> &editing);

} // namespace tessaro
