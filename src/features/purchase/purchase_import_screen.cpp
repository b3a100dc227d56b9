/*
 * Places an imported result on the Purchase Entry page and shows the dialog that reports a failed
 * import. placeImport passes figures worked out on a worker thread to the page's model. It then
 * hands the lines to PurchaseEntryState::applyImport and returns its answer.
 */
#include "features/purchase/purchase_import_screen.h"

#include <utility>

#include <QDialog>

#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_lines_model.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

bool placeImport(PurchaseEntryState &state, QWidget *page, const QString &supplierName,
                 const QString &invoiceNumber, std::optional<ExactAmount> invoiceTotal, ImportedLines lines)
{
    // lines.lines is read here before it is moved into applyImport below, so this call must stay
    // first. Another kind of page, or lines filled on the UI thread without figures, skips it.
    if (auto *entryPage = qobject_cast<PurchaseEntryPage *>(page); entryPage && !lines.figures.isEmpty())
        entryPage->model()->expectLines(lines.lines, std::move(lines.figures));
    return state.applyImport(supplierName, invoiceNumber, invoiceTotal, std::move(lines.lines));
}

QCoro::Task<void> showImportErrorDialog(QWidget *parent, QString title, QString message)
{
    auto *dialog =
        new ShellAlertDialog(LineIcon::Error, theme::error, title,
                             QStringLiteral("An error occurred during import:\n\n") + message, parent);
    dialog->setObjectName(QStringLiteral("importErrorDialog"));
    // The dialog deletes itself once closed; nothing here deletes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("Dismiss"), QStringLiteral("importErrorDismissButton"),
                      QDialog::Accepted, true);
    co_await awaitDialogOutcome(dialog);
}

} // namespace tessaro
