/*
 * Builds the customer form dialog, fills it from any record being edited, checks it on submit and
 * hands back an encoded body through an awaitable helper. The constructor lays the fields out by
 * customer type: the distributor form shows every field in two sections, while the retail form
 * shows only name, phone, email and address and keeps the rest hidden. submit() reads all fields
 * through input(), puts each check's result next to its field, and only when nothing fails stores
 * the body from customerFormBody() and accepts. showAddCustomerDialog() awaits the outcome and
 * copies the result out only if the dialog still exists and was accepted.
 */
#include "features/customers/add_customer_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/parties/party_form_field.h"
#include "features/parties/party_widgets.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// A bold 13px heading in the primary text colour that opens a group of fields; the bottom padding
// separates it from the first row.
QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; padding: 4px 0 8px 0;")
                             .arg(theme::textPrimary.name()));
    return label;
}

} // namespace

AddCustomerDialog::AddCustomerDialog(QString customerType, std::optional<CustomerModel> initialData,
                                     QWidget *parent)
    : QDialog(parent)
    , _customerType(std::move(customerType))
    , _initialData(std::move(initialData))
{
    // Labels, section layout and minimum sizes all hinge on this one check of the type string,
    // while editing is decided only by whether a record was passed in.
    const bool distributor = isDistributorForm(_customerType);
    const bool editing = _initialData.has_value();
    const QString kind = distributor ? QStringLiteral("distributor") : QStringLiteral("retail");
    const QString title = editing ? QStringLiteral("Edit %1 customer").arg(kind)
                                  : QStringLiteral("Add new %1 customer").arg(kind);
    const QString subtitle = editing ? QStringLiteral("Update customer information")
                                     : QStringLiteral("Register a new %1 account")
                                           .arg(distributor ? QStringLiteral("wholesale business")
                                                            : QStringLiteral("individual buyer"));
    setObjectName(QStringLiteral("addCustomerDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    // Both forms stay at most 580 px wide; the distributor minimum of 560 leaves room for its
    // two-field rows, the retail one only 460.
    setMaximumWidth(580);
    setMinimumWidth(distributor ? 560 : 460);
    // The distributor form is long; it scrolls only where the window is short.
    setMinimumHeight(distributor ? 660 : 0);
    // The object-name selector limits the background rule to this dialog instead of every QDialog
    // under it.
    setStyleSheet(QStringLiteral("QDialog#addCustomerDialog { background: %1; }").arg(theme::surface.name()));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(
        makePartyDialogHeader(editing ? LineIcon::Document : LineIcon::Person, title, subtitle, this));

    // Only the scroll area gets a stretch of 1, so the header and button row keep their height and
    // the form takes the rest.
    const PartyFormBody body = makePartyFormBody(this);
    QWidget *content = body.content;
    QVBoxLayout *form = body.form;
    outer->addWidget(body.scroll, 1);

    // Every field is parented to the scrolled content widget, so it lives and scrolls with the
    // form body.
    const auto make = [this, content](LineIcon icon, const QString &label, const QString &name,
                                      PartyFormField::Options options = {}) {
        return new PartyFormField(icon, label, name, std::move(options), content);
    };
    form->addWidget(sectionTitle(QStringLiteral("General info"), content));
    _name = make(LineIcon::Person,
                 distributor ? QStringLiteral("Customer name *") : QStringLiteral("Full Name *"),
                 QStringLiteral("customerNameInput"));
    _shop = make(LineIcon::Business, QStringLiteral("Shop name"), QStringLiteral("customerShopInput"));
    // The distributor form pairs name and shop on one row; the retail form shows the name alone
    // and hides the shop field below.
    if (distributor)
        addPartyFieldRow(form, {_name, _shop});
    else
        addPartyFieldRow(form, {_name});
    PartyFormField::Options phoneOptions;
    phoneOptions.hints = Qt::ImhDialableCharactersOnly;
    // The pattern accepts an empty field and up to ten digits, so a keystroke that adds a letter
    // or an eleventh digit is refused as typed; maxLength repeats the same cap.
    phoneOptions.validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")));
    phoneOptions.maxLength = 10;
    _phone =
        make(LineIcon::Phone, QStringLiteral("Phone"), QStringLiteral("customerPhoneInput"), phoneOptions);
    PartyFormField::Options mailOptions;
    mailOptions.hints = Qt::ImhEmailCharactersOnly;
    _email = make(LineIcon::Mail, QStringLiteral("Email address"), QStringLiteral("customerEmailInput"),
                  mailOptions);
    addPartyFieldRow(form, {_phone, _email});

    _gst = make(LineIcon::Document, QStringLiteral("GSTIN / GST Number"), QStringLiteral("customerGstInput"));
    _creditLimit = make(LineIcon::Wallet, QStringLiteral("Credit limit (INR) *"),
                        QStringLiteral("customerCreditLimitInput"), amountFieldOptions());
    _openingBalance = make(LineIcon::Payments, QStringLiteral("Opening balance (INR) *"),
                           QStringLiteral("customerOpeningBalanceInput"), amountFieldOptions());
    _pan = make(LineIcon::Shield, QStringLiteral("PAN Number"), QStringLiteral("customerPanInput"));
    _dl = make(LineIcon::Receipt, QStringLiteral("Drug License Number"),
               QStringLiteral("customerDrugLicenseInput"));
    _fssai = make(LineIcon::Document, QStringLiteral("FSSAI Number"), QStringLiteral("customerFssaiInput"));
    if (distributor) {
        form->addWidget(sectionTitle(QStringLiteral("Billing & credit caps"), content));
        // Distributor-only order: GST beside credit limit, opening balance alone, PAN beside drug
        // licence, then FSSAI alone.
        addPartyFieldRow(form, {_gst, _creditLimit});
        addPartyFieldRow(form, {_openingBalance});
        addPartyFieldRow(form, {_pan, _dl});
        addPartyFieldRow(form, {_fssai});
    } else {
        // The retail form keeps these texts (they go out as null) without showing them.
        for (PartyFormField *hidden : {_shop, _gst, _creditLimit, _openingBalance, _pan, _dl, _fssai})
            hidden->hide();
    }
    PartyFormField::Options addressOptions;
    addressOptions.lines = 2;
    _address =
        make(LineIcon::Location, distributor ? QStringLiteral("Billing address") : QStringLiteral("Address"),
             QStringLiteral("customerAddressInput"), addressOptions);
    addPartyFieldRow(form, {_address});

    // The same eleven setText calls serve adding and editing; from() turns the optional record
    // into the form's texts, hidden fields included.
    const CustomerFormInput initial = CustomerFormInput::from(_initialData);
    _name->setText(initial.name);
    _shop->setText(initial.shopName);
    _phone->setText(initial.phone);
    _email->setText(initial.email);
    _gst->setText(initial.gstNumber);
    _pan->setText(initial.panNumber);
    _dl->setText(initial.drugLicenseNumber);
    _fssai->setText(initial.fssaiNumber);
    _address->setText(initial.address);
    _creditLimit->setText(initial.creditLimit);
    _openingBalance->setText(initial.openingBalance);

    outer->addWidget(partyRule(this));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("customerFormCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    // Auto-default is off on both buttons so a focused button does not take Enter; Enter handling
    // is set up once by useFormEnterKeys() below.
    cancel->setAutoDefault(false);
    // Cancel closes with Rejected, which makes showAddCustomerDialog() complete with none.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    const QString submitText = editing ? QStringLiteral("Update Customer") : QStringLiteral("Save Customer");
    auto *submitButton = new QPushButton(submitText, this);
    submitButton->setObjectName(QStringLiteral("customerFormSubmit"));
    submitButton->setAccessibleName(submitText);
    submitButton->setAutoDefault(false);
    submitButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                               " border-radius: 8px; padding: 8px 18px; font-weight: 600; }")
                                    .arg(theme::primary.name()));
    // Submit does not close by itself; submit() decides whether the dialog accepts.
    connect(submitButton, &QPushButton::clicked, this, &AddCustomerDialog::submit);
    outer->addLayout(partyDialogButtonRow({cancel, submitButton}));
    useFormEnterKeys(this, submitButton);
    // The clerk types the name at once.
    _name->editor()->setFocus(Qt::OtherFocusReason);
}

// Reads every field, the hidden retail ones too, so the checks and the body builder see the whole
// form.
CustomerFormInput AddCustomerDialog::input() const
{
    CustomerFormInput input;
    input.name = _name->text();
    input.shopName = _shop->text();
    input.phone = _phone->text();
    input.email = _email->text();
    input.gstNumber = _gst->text();
    input.panNumber = _pan->text();
    input.drugLicenseNumber = _dl->text();
    input.fssaiNumber = _fssai->text();
    input.address = _address->text();
    input.creditLimit = _creditLimit->text();
    input.openingBalance = _openingBalance->text();
    return input;
}

// Only six fields show a check result: name, phone, email, GST, credit limit and opening balance.
// Each gets the new result on every submit, so an earlier try's error is replaced.
void AddCustomerDialog::submit()
{
    const CustomerFormInput current = input();
    const CustomerFormErrors errors = checkCustomerForm(current, _customerType);
    _name->showError(errors.name);
    _phone->showError(errors.phone);
    _email->showError(errors.email);
    _gst->showError(errors.gstNumber);
    _creditLimit->showError(errors.creditLimit);
    _openingBalance->showError(errors.openingBalance);
    // On any error the dialog stays open and _result keeps whatever it held.
    if (!errors.isEmpty())
        return;
    // The body is built from the type and the original record as well as the texts, so an edit is
    // encoded against the record it started from.
    _result = customerFormBody(current, _customerType, _initialData);
    accept();
}

QCoro::Task<std::optional<QByteArray>> showAddCustomerDialog(QWidget *parent, QString customerType,
                                                              std::optional<CustomerModel> initialData)
{
    // A QPointer because the parent can destroy the dialog while the coroutine waits; it is
    // checked before any use after the await.
    QPointer<AddCustomerDialog> dialog = new AddCustomerDialog(customerType, std::move(initialData), parent);
    const int outcome = co_await awaitDialogOutcome(dialog);
    std::optional<QByteArray> result;
    if (dialog) {
        // Only an accepted close copies the body; Cancel or a dismissal leaves the result empty.
        if (outcome == QDialog::Accepted)
            result = dialog->result();
        // Deletion goes through the event loop rather than happening here in the middle of the
        // coroutine.
        dialog->deleteLater();
    }
    co_return result;
}

} // namespace tessaro
