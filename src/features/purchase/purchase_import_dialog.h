#pragma once

#include <exception>
#include <optional>

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "features/purchase/purchase_import_fill.h"

class QPushButton;
class QTabWidget;

namespace tessaro {

class PurchaseEntryState;

// "Import Purchase Invoice": a spreadsheet tab and a scanned-bill tab, each with a button
// that opens the file picker. The dialog closes once a file is chosen; the import then
// runs over the page.
class PurchaseImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PurchaseImportDialog(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return _tabs; }
    QPushButton *spreadsheetButton() const { return _spreadsheet; }
    QPushButton *scanButton() const { return _scan; }

signals:
    void scanChosen(const QString &path);
    void spreadsheetChosen(const QString &path);

private:
    QCoro::Task<void> chooseScan();
    QCoro::Task<void> chooseSpreadsheet();

    QTabWidget *_tabs = nullptr;
    QPushButton *_spreadsheet = nullptr;
    QPushButton *_scan = nullptr;
};

// The page's "Import Invoice": opens the dialog and runs the import chosen in it.
QCoro::Task<void> showImportInvoiceDialog(PurchaseEntryState &state, QWidget *page);
// The scanned bill at `path`: uploaded for the server to read, then put on the page.
QCoro::Task<void> processAIScanImport(PurchaseEntryState &state, QWidget *page, QString path);

// Marks the entry of `state` as being imported into until the returned guard goes; the
// guard does nothing once the state has gone. None, after a notice, while another
// import runs.
class ImportRun
{
public:
    static std::optional<ImportRun> begin(PurchaseEntryState &state);
    ImportRun(ImportRun &&other) noexcept;
    ImportRun &operator=(ImportRun &&) = delete;
    ~ImportRun();

private:
    explicit ImportRun(PurchaseEntryState &state);
    QPointer<PurchaseEntryState> _state;
};

// An import's result put on the entry in one change (see PurchaseEntryState::applyImport);
// the grid of the Purchase Entry `page` takes the figures filled with the lines. False
// when a submit runs.
bool placeImport(PurchaseEntryState &state, QWidget *page, const QString &supplierName,
                 const QString &invoiceNumber, std::optional<double> invoiceTotal, ImportedLines lines);

// The import error dialog: `title`, then "An error occurred during import:" and `message`.
QCoro::Task<void> showImportErrorDialog(QWidget *parent, QString title, QString message);

// The largest file an import reads.
inline constexpr qint64 maxImportFileBytes = 25LL * 1024 * 1024;
// The whole file at `path`; throws AppError when it is larger than the limit (before
// reading it) or cannot be read.
QByteArray readImportFile(const QString &path);
// The user text of a failed import: the server's "message", else its "error", else the
// status it answered with, else the error's own description.
QString cleanImportError(std::exception_ptr error);

// The console of the scan's progress dialog, by the time since it opened.
QStringList scanConsoleLines(int elapsedMs);

} // namespace tessaro
