/*
 * Runs the B2B invoice lookup as a coroutine. It checks the typed number, claims the import slot,
 * and shows a busy dialog tied to a shared progress counter. It then asks the repository, fills
 * the lines on a worker, places them on the entry and ends with an alert for the outcome. Each
 * co_await can outlast the screen or the state, so both are watched through QPointers and checked
 * after every wait. openBusyDialog and b2bFetchFailure are the shared pieces it relies on.
 */
#include "features/purchase/purchase_b2b_fetch.h"

#include <utility>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "core/network/api_error.h"
#include "features/purchase/busy_dialog.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/import_run.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_import_screen.h"
#include "features/purchase/purchase_repository.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/session/page_host.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The dialog deletes itself on close, and the coroutine resumes only once the clerk has dismissed
// it.
QCoro::Task<void> alert(QWidget *parent, LineIcon icon, const QColor &colour, const QString &title,
                        const QString &text, const QString &button, const QString &objectName)
{
    auto *dialog = new ShellAlertDialog(icon, colour, title, text, parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(button, objectName + QStringLiteral("Button"), QDialog::Accepted, true);
    co_await awaitDialogOutcome(dialog);
}

} // namespace

QDialog *openBusyDialog(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *dialog = new BusyDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setAccessibleName(text);
    dialog->setModal(true);
    dialog->setFixedWidth(320);
    auto *layout = new QVBoxLayout(dialog);
    auto *spinner = new QProgressBar(dialog);
    // A 0–0 range turns the bar into an endless busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setAccessibleName(text);
    spinner->setTextVisible(false);
    layout->addWidget(spinner);
    auto *label = plainLabel(dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    layout->addWidget(label);
    // open() returns at once, so the caller carries on with the work while the dialog shows.
    dialog->open();
    return dialog;
}

B2BFetchFailure b2bFetchFailure(const QString &invoiceNo, std::exception_ptr error)
{
    try {
        // Rethrown only to learn its type. An ApiException without a reply, such as a time-out,
        // keeps its own message; one with a reply, and any other exception, fall through to
        // "Invoice Not Found".
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        if (!failure.hasReply())
            return {QStringLiteral("B2B Fetch Failed"), failure.message()};
    } catch (...) {
    }
    return {QStringLiteral("Invoice Not Found"),
            QStringLiteral(
                "Could not find B2B Invoice details for: \"%1\".\n\nPlease check the invoice number or "
                "make sure the distributor has registered it.")
                .arg(invoiceNo)};
}

QCoro::Task<void> fetchB2BInvoice(PurchaseEntryState &state, QWidget *parent)
{
    QPointer<QWidget> screen(parent);
    QPointer<PurchaseEntryState> alive(&state);
    const QString number = state.fields().invoiceNumber.trimmed();
    if (number.isEmpty()) {
        co_await alert(parent, LineIcon::Warning, theme::warning, QStringLiteral("Validation Error"),
                       QStringLiteral("Enter a Purchase Invoice No. to fetch details."), QStringLiteral("OK"),
                       QStringLiteral("b2bValidationDialog"));
        co_return;
    }
    // Held until the coroutine ends, so every return below ends the import. Because it is declared
    // before the scope guard, it is destroyed after it, so the busy dialog goes before the slot is
    // freed.
    const std::optional<ImportRun> run = ImportRun::begin(state);
    if (!run)
        co_return;
    QPointer<QDialog> progress =
        openBusyDialog(parent, QStringLiteral("b2bFetchProgressDialog"),
                       QStringLiteral("Fetching B2B invoice %1 details...").arg(number));
    // The fetch and the fill are both given this counter, and showImportProgress ties the same
    // counter to the dialog.
    auto counted = std::make_shared<ImportProgress>();
    showImportProgress(progress, counted);
    // The progress stays up until the lines are on the page.
    const auto closeProgress = qScopeGuard([&progress] {
        if (progress)
            progress->deleteLater();
    });
    const auto repository = state.container().readShared(purchaseRepositoryProvider);
    std::optional<B2BInvoiceLookupResult> result;
    std::exception_ptr failure;
    try {
        result = co_await repository->fetchB2BInvoice(number, counted);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!screen || !alive)
        co_return;
    // The busy dialog is closed by hand here because the guard only runs at the coroutine's end,
    // which comes after the alert.
    if (!result) {
        if (progress)
            progress->deleteLater();
        const B2BFetchFailure shown = b2bFetchFailure(number, failure);
        co_await alert(parent, LineIcon::Error, theme::error, shown.title, shown.text,
                       QStringLiteral("Try Again"), QStringLiteral("b2bFetchFailedDialog"));
        co_return;
    }
    // The items go to the worker, which frees them when it has filled the lines.
    const qsizetype itemCount = result->items.size();
    ImportedLines lines = co_await fillImportedLines(std::exchange(result->items, {}), counted);
    if (!screen || !alive)
        co_return;
    if (!placeImport(state, parent, result->supplierName, result->purchaseInvoiceNo, std::nullopt,
                     std::move(lines))) {
        // The lines were not placed; the guard still closes the busy dialog on return.
        state.host().showMessage(PurchaseEntryState::savingRefusal());
        co_return;
    }
    if (progress)
        progress->deleteLater();
    co_await alert(
        parent, LineIcon::Check, theme::primary, QStringLiteral("Invoice Loaded"),
        QStringLiteral("B2B Invoice details loaded successfully!\n\n• Supplier: %1\n• Items: %2 line(s) "
                       "added directly to your stock entry table.")
            .arg(result->supplierName, QString::number(itemCount)),
        QStringLiteral("Perfect"), QStringLiteral("b2bLoadedDialog"));
}

} // namespace tessaro
