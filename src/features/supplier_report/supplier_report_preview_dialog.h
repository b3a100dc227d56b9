#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QLocale>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/parties/supplier_items_report.h"
#include "features/parties/supplier_model.h"
#include "features/supplier_report/supplier_report_period.h"
#include "shared/documents/document_layout.h"
#include "shared/printing/document_preview_flow.h"

class QAbstractScrollArea;
class QBuffer;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace tessaro {

class ProviderContainer;
class PrintService;
class SupplierReportLinesPane;

// What a test may set in place of the system's clock and locale.
struct SupplierReportOptions
{
    // The current moment: the opening period and the document's generation time.
    std::function<QDateTime()> clock;
    // Picks the preview's paper: Letter in the United States, Canada and Mexico.
    QLocale locale = QLocale::system();
};

// A supplier's purchases and returns over a period: the lines on the left, a live
// preview of the printable document on the right, and buttons to print it, save it as
// PDF and export it as CSV. Loads the period from the first of this month to today on
// opening; the toolbar changes the period. A press outside it closes it.
class SupplierReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    SupplierReportPreviewDialog(qint64 supplierId, QString supplierName, ProviderContainer &container,
                                SupplierReportOptions options = {}, QWidget *parent = nullptr);
    ~SupplierReportPreviewDialog() override;

    qint64 supplierId() const { return _supplierId; }
    const QString &supplierName() const { return _supplierName; }
    // The period the toolbar shows; the next load asks for it.
    const SupplierReportPeriod &period() const { return _period; }
    // The report of the last load that succeeded, with the period it was loaded for.
    const std::optional<SupplierItemsReport> &report() const { return _report; }
    const SupplierReportPeriod &reportPeriod() const { return _reportPeriod; }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &error() const { return _error; }
    // The preview's paper and the bytes on show there (empty until built).
    documents::PageFormat previewFormat() const;
    QByteArray previewPdf() const { return _previewPdf; }

    static documents::PageFormat previewFormatFor(const QLocale &locale);
    // The print job's name: "supplier-report-" and the name, without control characters.
    static QString printJobName(const QString &supplierName);

    QCoro::Task<void> loadReport();
    QCoro::Task<void> printPdf();
    QCoro::Task<void> savePdf();
    QCoro::Task<void> exportToCsv();

signals:
    // A load ended (applied or dropped as stale).
    void loadFinished();
    // The preview shows the document of the report held now.
    void previewShown();

private:
    QDateTime now() const;
    QWidget *buildHeader();
    QWidget *buildToolbar();
    QWidget *buildBody();
    QWidget *buildFooter();
    QCoro::Task<void> pickDate(bool start);
    void clearDates();
    void redraw();
    QCoro::Task<void> rebuildPreview();
    void setPreviewBytes(const QByteArray &bytes);
    QCoro::Task<QByteArray> buildPdf(documents::PageFormat format);

    qint64 _supplierId;
    QString _supplierName;
    ProviderContainer &_container;
    SupplierReportOptions _options;
    PrintService &_printService;

    SupplierReportPeriod _period;
    bool _closed = false;
    bool _loading = false;
    std::optional<SupplierItemsReport> _report;
    SupplierReportPeriod _reportPeriod;
    std::optional<QString> _error;
    GenerationCounter _loads;
    GenerationCounter _previewBuilds;
    QByteArray _previewPdf;

    QPushButton *_fromButton = nullptr;
    QPushButton *_toButton = nullptr;
    QStackedWidget *_body = nullptr;
    QLabel *_errorText = nullptr;
    SupplierReportLinesPane *_linesPane = nullptr;
    QBuffer *_pdfBuffer = nullptr;
    QAbstractScrollArea *_pdfView = nullptr;
    QLabel *_previewNote = nullptr;
    QPushButton *_exportButton = nullptr;
    QPushButton *_saveButton = nullptr;
    QPushButton *_printButton = nullptr;
    // Declared last: every PDF this dialog builds ends before the dialog does.
    DocumentPreviewFlow _flow;
};

// What the suppliers tab calls for "Detailed Items Report": opens the report of
// `supplier` over `parent` (deleted when it closes) and gives it.
SupplierReportPreviewDialog *openSupplierReport(QWidget *parent, ProviderContainer &container,
                                                const SupplierModel &supplier,
                                                SupplierReportOptions options = {});

} // namespace tessaro
