/*
 * Runs a party dialog's booking request and settles the dialog by its outcome: accepted once sent,
 * left as it was when nothing was sent, or left open with a red notice on failure.
 */
#include "features/parties/dialog_save.h"

#include <QDialog>
#include <QPointer>

#include "features/parties/party_error_text.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

QCoro::Task<void> saveFromDialog(QDialog *dialog, std::function<void(bool)> setSaving,
                                 std::function<QCoro::Task<bool>()> save, QString failurePrefix)
{
    // Becomes null if the dialog is destroyed while the request is awaited, so every step after
    // the await checks it before touching the dialog.
    QPointer<QDialog> self(dialog);
    setSaving(true);
    bool sent = false;
    markDialogWorkUnderWay(dialog, true);
    try {
        sent = co_await save();
    } catch (...) {
        // Closed meanwhile by a click outside: nothing left to show it in.
        if (self) {
            setSaving(false);
            markDialogWorkUnderWay(dialog, false);
            NoticeBar::show(dialog, partyErrorText(failurePrefix, std::current_exception()),
                            NoticeKind::Error);
        }
        co_return;
    }
    if (!self)
        co_return;
    markDialogWorkUnderWay(dialog, false);
    if (sent)
        dialog->accept();
    else
        setSaving(false);
}

} // namespace tessaro
