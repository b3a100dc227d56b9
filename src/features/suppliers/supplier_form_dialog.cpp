/*
 * Builds the supplier register and edit form and turns its text into a request. The constructor
 * lays out ten fields, fills them from SupplierFormInput::from of the optional supplier, and keeps
 * the balance shown at opening. validate marks field errors from checkSupplierForm. save sends
 * payload, built from input, as an update when a supplier was given and as a create otherwise. The
 * base class calls validate and then save on each submit.
 */
#include "features/suppliers/supplier_form_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "base/rupee_format.h"
#include "features/parties/dialog_save.h"
#include "features/parties/party_form_field.h"
#include "features/parties/party_widgets.h"
#include "features/suppliers/suppliers_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

// The title, the icon and the primary button's text all follow from whether a supplier is given:
// present means editing and absent means registering.
SupplierFormDialog::SupplierFormDialog(std::shared_ptr<SuppliersState> suppliers,
                                       std::optional<SupplierModel> supplier, QWidget *parent)
    : SupplierDialogBase(std::move(suppliers),
                         supplier ? QStringLiteral("Edit Supplier Details")
                                  : QStringLiteral("Register Supplier / Distributor"),
                         supplier ? LineIcon::Document : LineIcon::Business,
                         supplier ? QStringLiteral("Update Details") : QStringLiteral("Save Supplier"), 520,
                         parent)
    , _supplier(std::move(supplier))
{
    setObjectName(QStringLiteral("supplierFormDialog"));
    auto *form = new QVBoxLayout(formArea());
    form->setContentsMargins(22, 16, 22, 4);
    form->setSpacing(0);
    QWidget *area = formArea();
    _name = new PartyFormField(LineIcon::Business, QStringLiteral("Supplier / Company Name *"),
                               QStringLiteral("supplierNameInput"), {}, area);
    PartyFieldOptions phoneOptions;
    phoneOptions.hints = Qt::ImhDialableCharactersOnly;
    // The pattern allows zero to ten digits, so each partial number is accepted while typing, but
    // a non-digit or an eleventh digit never goes in.
    phoneOptions.validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")));
    phoneOptions.maxLength = 10;
    _phone = new PartyFormField(LineIcon::Phone, QStringLiteral("Phone Number"),
                                QStringLiteral("supplierPhoneInput"), phoneOptions, area);
    PartyFieldOptions mailOptions;
    mailOptions.hints = Qt::ImhEmailCharactersOnly;
    _email = new PartyFormField(LineIcon::Mail, QStringLiteral("Email Address"),
                                QStringLiteral("supplierEmailInput"), mailOptions, area);
    _gst = new PartyFormField(LineIcon::Document, QStringLiteral("GSTIN (GST Number)"),
                              QStringLiteral("supplierGstInput"), {}, area);
    _contact = new PartyFormField(LineIcon::Person, QStringLiteral("Contact Person Name"),
                                  QStringLiteral("supplierContactInput"), {}, area);
    _pan = new PartyFormField(LineIcon::Shield, QStringLiteral("PAN Number"),
                              QStringLiteral("supplierPanInput"), {}, area);
    _dl = new PartyFormField(LineIcon::Receipt, QStringLiteral("Drug License Number"),
                             QStringLiteral("supplierDrugLicenseInput"), {}, area);
    _fssai = new PartyFormField(LineIcon::Document, QStringLiteral("FSSAI Number"),
                                QStringLiteral("supplierFssaiInput"), {}, area);
    _balance = new PartyFormField(LineIcon::Payments, QStringLiteral("Outstanding Balance (₹)"),
                                  QStringLiteral("supplierBalanceInput"), amountFieldOptions(), area);
    PartyFieldOptions addressOptions;
    addressOptions.lines = 2;
    _address = new PartyFormField(LineIcon::Location, QStringLiteral("Office / Warehouse Address"),
                                  QStringLiteral("supplierAddressInput"), addressOptions, area);
    // Each call adds one row: the name and the address stand alone, and the other eight fields go
    // in pairs.
    addPartyFieldRow(form, {_name});
    addPartyFieldRow(form, {_phone, _email});
    addPartyFieldRow(form, {_gst, _contact});
    addPartyFieldRow(form, {_pan, _dl});
    addPartyFieldRow(form, {_fssai, _balance});
    addPartyFieldRow(form, {_address});

    // The fields are filled from the same input type that input() builds, so a field left
    // untouched goes back in the payload unchanged.
    const SupplierFormInput initial = SupplierFormInput::from(_supplier);
    _name->setText(initial.name);
    _phone->setText(initial.phone);
    _email->setText(initial.email);
    _gst->setText(initial.gstNumber);
    _contact->setText(initial.contactPerson);
    _pan->setText(initial.panNumber);
    _dl->setText(initial.drugLicenseNumber);
    _fssai->setText(initial.fssaiNumber);
    _balance->setText(initial.outstandingBalance);
    _address->setText(initial.address);
    // Kept so that an edit's body is built against the balance as first shown; a registration
    // passes no opened balance to supplierFormBody.
    _openedBalance = initial.outstandingBalance;
    // The dialog opens with the focus in the name field and its text selected, so typing replaces
    // it.
    finishForm(_name->editor());
}

SupplierFormInput SupplierFormDialog::input() const
{
    SupplierFormInput input;
    input.name = _name->text();
    input.phone = _phone->text();
    input.email = _email->text();
    input.gstNumber = _gst->text();
    input.contactPerson = _contact->text();
    input.panNumber = _pan->text();
    input.drugLicenseNumber = _dl->text();
    input.fssaiNumber = _fssai->text();
    input.outstandingBalance = _balance->text();
    input.address = _address->text();
    return input;
}

QByteArray SupplierFormDialog::payload() const
{
    return supplierFormBody(input(), _supplier ? std::optional(_openedBalance) : std::nullopt);
}

bool SupplierFormDialog::validate()
{
    // Only five of the ten fields show errors here; the other five are passed on as typed.
    const SupplierFormErrors errors = checkSupplierForm(input());
    _name->showError(errors.name);
    _phone->showError(errors.phone);
    _email->showError(errors.email);
    _gst->showError(errors.gstNumber);
    _balance->showError(errors.outstandingBalance);
    return errors.isEmpty();
}

QCoro::Task<bool> SupplierFormDialog::save()
{
    // The shared pointer is copied into the coroutine so that the state outlives the awaits even
    // if the dialog is destroyed meanwhile.
    std::shared_ptr<SuppliersState> suppliers = _suppliers;
    if (_supplier)
        co_await suppliers->updateSupplier(_supplier->id, payload());
    else
        co_await suppliers->createSupplier(payload());
    // This form never returns false, which the base reads as the clerk choosing not to send.
    co_return true;
}

} // namespace tessaro
