#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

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

} // namespace tessaro
