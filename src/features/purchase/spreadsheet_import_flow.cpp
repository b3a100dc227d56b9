/*
 * Drives a spreadsheet import from the entry page: it reads the headers and the supplier's
 * template under one busy dialog, asks for the mapping, then imports under a second busy dialog
 * and places the lines. After each await it checks the page and the state, and returns silently if
 * either has gone. A failure while reading the headers shows an error dialog; a failed import
 * shows on the host's message line.
 */
#include "features/purchase/spreadsheet_import_flow.h"

#include <optional>
#include <utility>

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include "features/purchase/import_run.h"
#include "features/purchase/purchase_b2b_fetch.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_import_file.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_import_screen.h"
#include "features/purchase/purchase_mapping_dialog.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/spreadsheet_import.h"
#include "shared/session/page_host.h"
#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

QCoro::Task<void> processSpreadsheetImport(PurchaseEntryState &state, QWidget *page, QString path)
{
    // These guarded pointers turn null if the page or the state is destroyed while the coroutine
    // waits.
    QPointer<QWidget> screen(page);
    QPointer<PurchaseEntryState> alive(&state);
    const std::optional<ImportRun> run = ImportRun::beginWithFile(state, path);
    if (!run)
        co_return;
    const auto repository = state.container().readShared(purchaseRepositoryProvider);
    SpreadsheetImport import(repository, path);
    QPointer<QDialog> progress = openBusyDialog(page, QStringLiteral("spreadsheetProgressDialog"),
                                                QStringLiteral("Reading spreadsheet headers..."));
    std::optional<SpreadsheetHeadersResult> headers;
    std::optional<QJsonObject> supplierTemplate;
    // The supplier is taken as it stood when the import began, before any await.
    const QString supplier = state.fields().supplierName.trimmed();
    std::exception_ptr failure;
    try {
        headers = co_await import.readHeaders();
        if (!screen || !alive)
            co_return;
        if (progress)
            progress->deleteLater();
        supplierTemplate = co_await import.supplierTemplate(supplier);
        // A proposal or template that is not made of numbers stops here.
        ColumnMapping::initial(headers->autoMapping, supplierTemplate, headers->headers.size());
    } catch (...) {
        // The failure is kept and shown after the catch block, because co_await may not appear
        // inside a handler.
        failure = std::current_exception();
    }
    // This closes the dialog when readHeaders() threw while it was still open.
    if (progress)
        progress->deleteLater();
    if (!screen || !alive)
        co_return;
    if (failure) {
        co_await showImportErrorDialog(page, QStringLiteral("Spreadsheet Parsing Error"),
                                       cleanImportError(failure));
        co_return;
    }
    auto *dialog =
        new PurchaseMappingDialog(repository, import.fileName(), *headers, supplier, supplierTemplate, page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read before the dialog goes.
    std::optional<SpreadsheetImport::Choice> chosen;
    // Capturing by reference holds, because the coroutine frame lives on while awaitDialogOutcome
    // waits. The connection uses the dialog as its context, so it ends when the dialog closes.
    QObject::connect(dialog, &QDialog::accepted, dialog, [&chosen, dialog] {
        chosen = SpreadsheetImport::Choice{dialog->mapping(), dialog->supplierName(), dialog->saveTemplate()};
    });
    co_await awaitDialogOutcome(dialog);
    // A cancelled mapping leaves no choice, and the import ends without a message.
    if (!screen || !alive || !chosen)
        co_return;
    progress = openBusyDialog(page, QStringLiteral("spreadsheetProgressDialog"),
                              QStringLiteral("Importing and matching items..."));
    // The same counter feeds the progress display and the reading and filling done on the worker.
    auto counted = std::make_shared<ImportProgress>();
    showImportProgress(progress, counted);
    // The progress stays up until the lines are on the page.
    const auto closeProgress = qScopeGuard([&progress] {
        if (progress)
            progress->deleteLater();
    });
    std::optional<SpreadsheetImport::Result> result;
    QString error;
    try {
        result = co_await import.importLines(*chosen, counted);
    } catch (const std::exception &failed) {
        error = QString::fromUtf8(failed.what());
    }
    if (!screen || !alive)
        co_return;
    if (!result) {
        state.host().showMessage(QStringLiteral("Failed to import spreadsheet: ") + error);
        co_return;
    }
    // When placeImport refuses the lines, the state's refusal text is shown and nothing is placed.
    if (!placeImport(state, page, result->supplierName, result->invoiceNumber, std::nullopt,
                     std::move(result->lines))) {
        state.host().showMessage(PurchaseEntryState::savingRefusal());
        co_return;
    }
    // The count is the number of items the server returned.
    state.host().showMessage(
        QStringLiteral("Spreadsheet imported successfully. %1 lines parsed.").arg(result->itemCount));
}

} // namespace tessaro
