/*
 * Lays out the frame shared by the user dialogs and runs their submit requests. A subclass calls
 * the constructor, adds its fields to form(), then calls finishForm once. Each request then goes
 * through runSubmit, which disables and relabels the submit button until the request ends. On
 * success it accepts the dialog and posts a notice on the host widget; on failure it restores the
 * button.
 */
#include "features/settings/user_form_dialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/app_error.h"
#include "features/settings/settings_form_parts.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

UserFormDialog::UserFormDialog(LineIcon icon, const QString &title, const QString &submitLabel,
                               const QString &prefix, QWidget *noticeHost, QWidget *parent)
    : QDialog(parent)
    , _submitLabel(submitLabel)
    , _noticeHost(noticeHost)
{
    // The prefix names every part for lookup: with prefix "addUser" the dialog is "addUserDialog"
    // and its buttons "addUserCancelButton" and "addUserSubmitButton".
    setObjectName(prefix + QStringLiteral("Dialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(10);
    auto *titleLine = new QHBoxLayout;
    auto *iconLabel = plainLabel(this);
    iconLabel->setPixmap(lineIconPixmap(icon, 24, theme::primary, devicePixelRatioF()));
    iconLabel->setAccessibleName(title);
    titleLine->addWidget(iconLabel);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
    titleLine->addWidget(titleLabel, 1);
    column->addLayout(titleLine);
    _form = new QVBoxLayout;
    _form->setSpacing(10);
    column->addLayout(_form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = settingsform::outlinedButton(QStringLiteral("Cancel"), LineIcon::Delete,
                                                prefix + QStringLiteral("CancelButton"));
    // The helper's icon is dropped so Cancel shows its text alone, while the submit button keeps
    // the dialog's icon.
    cancel->setIcon(QIcon());
    cancel->setParent(this);
    _cancel = cancel;
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    _submit = settingsform::filledButton(submitLabel, icon, prefix + QStringLiteral("SubmitButton"));
    _submit->setParent(this);
    _submit->setDefault(true);
    buttons->addWidget(_submit);
    column->addSpacing(6);
    column->addLayout(buttons);
}

void UserFormDialog::finishForm(const QList<QWidget *> &fields)
{
    // Chains the Tab order pairwise: fields [name, email] give name, email, Cancel, submit. With
    // no fields only Cancel to submit is set and nothing gets focus.
    QWidget *previous = nullptr;
    for (QWidget *field : fields) {
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    if (previous)
        setTabOrder(previous, _cancel);
    setTabOrder(_cancel, _submit);
    useFormEnterKeys(this, _submit);
    if (!fields.isEmpty())
        fields.first()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> UserFormDialog::runSubmit(QCoro::Task<void> request, QString busyLabel,
                                            QString successNotice)
{
    // The parameters live by value in the coroutine frame, and both widgets are watched through
    // QPointer, because the dialog or the host may be deleted while the request is awaited.
    QPointer<UserFormDialog> self(this);
    QPointer<QWidget> host = _noticeHost;
    _saving = true;
    markDialogWorkUnderWay(this, true);
    _submit->setEnabled(false);
    _submit->setText(busyLabel);
    try {
        co_await std::move(request);
        if (self) {
            // After success the button is not restored, since the dialog is closing; the notice
            // goes to the host, which stays on screen once the dialog is gone.
            self->accept();
            if (host && !successNotice.isEmpty())
                NoticeBar::show(host, successNotice, NoticeKind::Success);
        }
        co_return;
    } catch (...) {
        if (self && host)
            NoticeBar::show(host, QStringLiteral("Error: ") + currentExceptionText(std::current_exception()),
                            NoticeKind::Error);
    }
    // Reached only on failure. If the dialog was destroyed meanwhile its members must not be
    // touched, so it stops here; otherwise the form becomes usable again for another try.
    if (!self)
        co_return;
    _saving = false;
    markDialogWorkUnderWay(this, false);
    _submit->setEnabled(true);
    _submit->setText(_submitLabel);
}

} // namespace tessaro
