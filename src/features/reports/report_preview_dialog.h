#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QDialog>

#include <qcoro/qcorotask.h>

#include "features/reports/report_pdf.h"
#include "features/reports/reports_notifier.h"
#include "features/settings/company_profile.h"
#include "shared/printing/document_preview_flow.h"

class QPushButton;

namespace tessaro {

class DocumentPreviewPane;
class ProviderContainer;

// The preview of the report on show: it loads the store's profile, makes the document
// and shows it, to print, save a copy of, or download into the Downloads folder.
// Nothing is kept between openings.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    struct Seams
    {
        reportpdf::FontLoader fonts;
        // The local time now: the document's date and the download's file name.
        std::function<QDateTime()> now;
    };

    ReportPreviewDialog(ProviderContainer &container, ReportExport report, QWidget *parent = nullptr,
                        Seams seams = {});
    ~ReportPreviewDialog() override;

    bool isLoading() const { return _loading; }
    const std::optional<QByteArray> &pdfBytes() const { return _pdfBytes; }
    const std::optional<QString> &error() const { return _error; }
    // Runs "Download PDF"; done when the file is written or the failure shown.
    QCoro::Task<void> download() { return downloadPdf(); }

private:
    QCoro::Task<void> loadAndGenerate();
    QCoro::Task<void> downloadPdf();
    QString reportTitle() const;

    ProviderContainer &_container;
    ReportExport _report;
    Seams _seams;
    bool _loading = true;
    std::optional<QByteArray> _pdfBytes;
    std::optional<QString> _error;

    QPushButton *_download = nullptr;
    DocumentPreviewPane *_body = nullptr;
    // Declared last: the PDF this dialog builds ends before the dialog does.
    DocumentPreviewFlow _flow;
};

} // namespace tessaro
