/*
 * Builds the payment dialog for one supplier: a line naming the supplier and one amount field
 * prefilled with the outstanding balance. validate asks checkSettlementAmount about the typed
 * text. save turns that text into a body, describes the payment with its formatted amount and the
 * supplier's name, and passes both to recordSupplierPayment, whose result becomes save's own.
 */
#include "features/suppliers/supplier_settlement_dialog.h"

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
#include "core/network/kept_body.h"
#include "features/parties/payment.h"
#include "features/suppliers/suppliers_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

SupplierSettlementDialog::SupplierSettlementDialog(std::shared_ptr<SuppliersState> suppliers,
                                                   SupplierModel supplier, QWidget *parent)
    : SupplierDialogBase(std::move(suppliers), QStringLiteral("Record Payment / Settlement"), LineIcon::Check,
                         QStringLiteral("Record Payment"), 440, parent)
    , _supplier(std::move(supplier))
{
    setObjectName(QStringLiteral("supplierSettlementDialog"));
    auto *form = new QVBoxLayout(formArea());
    form->setContentsMargins(22, 16, 22, 4);
    form->setSpacing(12);
    auto *line =
        plainLabel(QStringLiteral("Record a payment made to \"%1\" to reduce their outstanding pending dues.")
                       .arg(_supplier.name),
                   formArea());
    line->setObjectName(QStringLiteral("settlementExplanation"));
    // Set to plain text so that a supplier name containing markup characters is shown exactly as
    // stored.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    form->addWidget(line);
    PartyFieldOptions options = amountFieldOptions();
    _amount = new PartyFormField(LineIcon::Payments, QStringLiteral("Payment / Amount Settled (₹) *"),
                                 QStringLiteral("settlementAmountInput"), options, formArea());
    // The field starts at the whole outstanding balance, so settling in full takes a single Enter.
    _amount->setText(amountText(_supplier.outstandingBalance));
    form->addWidget(_amount);
    // On the amount, not on Cancel: the clerk types the sum paid and presses Enter.
    finishForm(_amount->editor());
}

bool SupplierSettlementDialog::validate()
{
    const std::optional<QString> error = checkSettlementAmount(_amount->text());
    _amount->showError(error);
    return !error;
}

QCoro::Task<bool> SupplierSettlementDialog::save()
{
    std::shared_ptr<SuppliersState> suppliers = _suppliers;
    const QJsonValue body = keptBody(settlementBody(_amount->text()));
    // The amount in the description is read back from the kept body, so it names the sum actually
    // sent rather than reparsing the field.
    const QString description =
        QStringLiteral("The payment of %1 to %2").arg(formatRupee(Payment::amountOf(body)), _supplier.name);
    // The result passes straight through as save's, so false means the clerk chose not to send the
    // payment now.
    co_return co_await suppliers->recordSupplierPayment(_supplier.id, body, description);
}

} // namespace tessaro
