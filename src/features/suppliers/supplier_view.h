#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "features/parties/supplier_model.h"
#include "features/parties/supplier_payment_model.h"

namespace tessaro {

// The suppliers whose name, contact person or phone contains the query, compared in
// lower case and untrimmed, in stored order.
QList<SupplierModel> filterSuppliers(const QList<SupplierModel> &suppliers, const QString &query);

// A payment's title: its notes, "Settlement Payment" when it has none.
QString paymentTitle(const SupplierPaymentModel &payment);
// "Mode: CASH · 2024-03-05 19:37", the time in local time.
QString paymentSubtitle(const SupplierPaymentModel &payment);
// The dues card's caption.
QString duesCaption(const ExactAmount &outstandingBalance);

// The supplier form's texts as typed.
struct SupplierFormInput
{
    QString name;
    QString phone;
    QString email;
    QString gstNumber;
    QString contactPerson;
    QString panNumber;
    QString drugLicenseNumber;
    QString fssaiNumber;
    QString outstandingBalance = QStringLiteral("0.00");
    QString address;

    static SupplierFormInput from(const std::optional<SupplierModel> &supplier);
};

struct SupplierFormErrors
{
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> gstNumber;
    std::optional<QString> outstandingBalance;

    bool isEmpty() const { return !name && !phone && !email && !gstNumber && !outstandingBalance; }
};

SupplierFormErrors checkSupplierForm(const SupplierFormInput &input);

// The supplier's body as JSON text: trimmed texts, null for empty ones, the balance the
// exact rupees and paise typed (it may be below 0: an advance paid). An edit
// (`openedBalance` given: the balance text the dialog opened with) sends the balance
// only when it was changed, so correcting a phone number does not write the dues of the
// moment the dialog opened over purchases booked since.
QByteArray supplierFormBody(const SupplierFormInput &input, const std::optional<QString> &openedBalance = {});

// The settlement amount's check: "Enter amount" when empty; a text that is no amount in
// rupees and paise refused in the words of every typed amount (naming "Amount"); "Enter
// a valid amount" unless above 0.
std::optional<QString> checkSettlementAmount(const QString &text);
// The settlement's JSON text: "amount" (the exact rupees and paise typed), "notes",
// "paymentMode" in this order.
QByteArray settlementBody(const QString &amountText);

} // namespace tessaro
