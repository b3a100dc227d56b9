#pragma once

#include <optional>

#include <QDialog>
#include <QByteArray>

#include <qcoro/qcorotask.h>

#include "features/parties/customer_form.h"
#include "features/parties/party_widgets.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

class PartyFormField;

// The form that registers or edits a customer: the short retail form, or the
// distributor form with the shop, the tax and licence numbers and the credit terms. It
// only collects and checks; its map goes back to the page, which saves it.
class AddCustomerDialog : public QDialog
{
    Q_OBJECT

public:
    AddCustomerDialog(QString customerType, std::optional<CustomerModel> initialData,
                      QWidget *parent = nullptr);

    CustomerFormInput input() const;
    // The body of the last valid submit (customerFormBody()).
    const std::optional<QByteArray> &result() const { return _result; }
    // Checks every field; when all pass, keeps the map and closes accepted.
    void submit();

private:
    QString _customerType;
    std::optional<CustomerModel> _initialData;
    std::optional<QByteArray> _result;
    PartyFormField *_name = nullptr;
    PartyFormField *_shop = nullptr;
    PartyFormField *_phone = nullptr;
    PartyFormField *_email = nullptr;
    PartyFormField *_gst = nullptr;
    PartyFormField *_pan = nullptr;
    PartyFormField *_dl = nullptr;
    PartyFormField *_fssai = nullptr;
    PartyFormField *_address = nullptr;
    PartyFormField *_creditLimit = nullptr;
    PartyFormField *_openingBalance = nullptr;
};

// Opens the form over `parent` and completes with its body once it closes; none when it
// was cancelled or dismissed.
QCoro::Task<std::optional<QByteArray>>
showAddCustomerDialog(QWidget *parent, QString customerType,
                      std::optional<CustomerModel> initialData = std::nullopt);

} // namespace tessaro
