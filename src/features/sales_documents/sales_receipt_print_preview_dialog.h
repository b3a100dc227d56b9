#pragma once

#include <memory>

#include <QDateTime>
#include <QDialog>

#include <qcoro/qcorotask.h>

#include "features/billing/billing_state.h"
#include "features/billing/sales_receipt_preview_fields.h"
#include "features/sales_documents/sales_preview_state.h"
#include "shared/printing/document_preview_flow.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tessaro {

class BillingRepository;
class PrintService;
class PrinterRepository;
class ProviderContainer;
class SettingsRepository;

// The print preview of one sale: the document it becomes (thermal receipt, A4 retail
// slip or tax invoice) on screen, the store's printers to choose from, printing straight
// to the chosen printer or through the system dialog, and saving the PDF in Downloads.
// The printers are asked and the job sent off the UI thread; meanwhile the preview
// names the step under way and Print and its keys do nothing.
// With an invoice id it reloads the invoice and prints the server's lines and totals;
// until that copy is in, it shows the invoice as loading and Print and Download PDF
// (and their keys) do nothing.
class SalesReceiptPrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    SalesReceiptPrintPreviewDialog(ProviderContainer &container, SalesReceiptPreviewFields fields,
                                   QWidget *parent = nullptr);
    ~SalesReceiptPrintPreviewDialog() override;

    const SalesReceiptPreviewFields &fields() const { return _fields; }
    const sales_documents::SalesPreviewState &state() const { return _state; }
    // The rich text of the preview card on show.
    QString previewText() const;

    // Tests replace the clock so that the moment a document carries is known.
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

    QCoro::Task<void> print();
    QCoro::Task<void> downloadPdf();
    // True while the document is being made for a print or a download.
    bool isBuilding() const { return _flow.isBuilding(); }
    // True from a press of Print or Download PDF until its job or file is done.
    bool isBusy() const { return _flow.isActing(); }

signals:
    // After every change of the state (a load, the layout switch, the printer choice).
    void stateChanged();
    // A print or a save ended (whatever its outcome).
    void printFinished();
    void downloadFinished();

private:
    QCoro::Task<void> loadCompanyProfile();
    QCoro::Task<void> loadPrinters();
    QCoro::Task<void> loadInvoiceDetails();
    void rebuild();
    // The number the server gave the bill, once a push has booked it.
    void takeBookedNumber(const BillingState &bills);
    void showNotice(const QString &text, int kind, int durationMs);
    // Makes the document of the layout on show, dated `moment`, from copies of what the
    // dialog holds now.
    DocumentPreviewFlow::Builder documentBuilder(QDateTime moment) const;

    SalesReceiptPreviewFields _fields;
    sales_documents::SalesPreviewState _state;
    std::shared_ptr<SettingsRepository> _settings;
    std::shared_ptr<PrinterRepository> _printerRepository;
    std::shared_ptr<BillingRepository> _billing;
    std::shared_ptr<PrintService> _printService;
    std::function<QDateTime()> _clock;

    QComboBox *_printerBox = nullptr;
    QToolButton *_layoutChip = nullptr;
    QLabel *_preview = nullptr;
    QWidget *_card = nullptr;
    QPushButton *_printButton = nullptr;
    QPushButton *_downloadButton = nullptr;
    QProgressBar *_building = nullptr;
    QLabel *_progress = nullptr;
    // Declared last: a document still being made ends before anything above is freed.
    DocumentPreviewFlow _flow;
};

} // namespace tessaro
