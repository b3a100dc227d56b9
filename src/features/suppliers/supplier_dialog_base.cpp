/*
 * Lays out the frame shared by the supplier dialogs and drives their save. The primary button
 * calls submit, which runs the subclass's validate and then hands save to saveFromDialog along
 * with setSaving to toggle around it. While _saving is set, Cancel is disabled, reject is refused
 * and another submit returns at once. Subclasses fill formArea and call finishForm once their
 * fields exist.
 */
#include "features/suppliers/supplier_dialog_base.h"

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

SupplierDialogBase::SupplierDialogBase(std::shared_ptr<SuppliersState> suppliers, const QString &title,
                                       LineIcon icon, const QString &primaryText, int width, QWidget *parent)
    : QDialog(parent)
    , _suppliers(std::move(suppliers))
{
    setWindowTitle(title);
    setAccessibleName(title);
    setFixedWidth(width);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makePartyDialogHeader(icon, title, QString(), this));
    _form = new QWidget(this);
    outer->addWidget(_form, 1);
    outer->addWidget(partyRule(this));
    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _cancel->setObjectName(QStringLiteral("supplierDialogCancel"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    // With auto-default off, Cancel never becomes the dialog's default button when it takes focus,
    // which leaves Enter to useFormEnterKeys.
    _cancel->setAutoDefault(false);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _primary = new PrimaryButton(primaryText, this);
    _primary->setObjectName(QStringLiteral("supplierDialogPrimary"));
    _primary->setAccessibleName(primaryText);
    _primary->setOnPressed([this] { submit(); });
    outer->addLayout(partyDialogButtonRow({_cancel, _primary}));
}

void SupplierDialogBase::finishForm(QWidget *first)
{
    QWidget *previous = nullptr;
    // Tab follows the order in which findChildren returns the form's widgets. Widgets that take no
    // Tab focus, or that hand focus to a proxy, are left out of the chain.
    for (QWidget *field : _form->findChildren<QWidget *>()) {
        if (!(field->focusPolicy() & Qt::TabFocus) || field->focusProxy())
            continue;
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    // With no focusable field in the form, the chain starts at Cancel.
    if (previous)
        setTabOrder(previous, _cancel);
    setTabOrder(_cancel, _primary);
    useFormEnterKeys(this, _primary);
    first->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(first))
        line->selectAll();
}

void SupplierDialogBase::setSaving(bool saving)
{
    _saving = saving;
    markDialogWorkUnderWay(this, saving);
    _cancel->setEnabled(!saving);
    _primary->setLoading(saving);
}

void SupplierDialogBase::reject()
{
    if (!_saving)
        QDialog::reject();
}

QCoro::Task<void> SupplierDialogBase::submit()
{
    // The saving check stops a second press, from the button or from Enter, from sending the form
    // again while the first save is pending.
    if (_saving || !validate())
        co_return;
    co_await saveFromDialog(
        this, [this](bool saving) { setSaving(saving); }, [this] { return save(); },
        QStringLiteral("Failed"));
}

} // namespace tessaro
