#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QList>

#include <qcoro/qcorotask.h>

#include "features/medicine/medicine_item.h"
#include "features/settings/company_profile.h"
#include "shared/documents/file_names.h"
#include "shared/printing/document_preview_flow.h"

class QLabel;
class QPushButton;

namespace tessaro {

class DocumentPreviewPane;
class PdfPreviewDialog;
class ProviderContainer;

// Writes the stock list into Downloads under its time-stamped name through `flow`, and
// tells the user where it went (or why it did not) in the window of `anchor`, when that
// is still there.
QCoro::Task<documents::SavedFile> downloadStockList(DocumentPreviewFlow &flow, QWidget *anchor,
                                                    QByteArray pdf, QDateTime writtenAt);
// The store's profile for the list's header, or none after logging `failurePrefix` and
// the reason.
QCoro::Task<std::optional<CompanyProfile>> loadStockListProfile(ProviderContainer &container,
                                                                QString failurePrefix);

// "Medicine Stock Print Preview": builds the stock list once as it opens (the date
// printed is the time it was opened) and shows it in the generic preview, whose print
// and save use "medicine_stock.pdf". "Download PDF" writes it into Downloads and leaves
// the dialog open.
class StockListPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the document from the rows, the profile or none, the fallback name and the
    // build time, on a worker thread; buildStockListPdf unless a test needs another.
    using Builder =
        std::function<QByteArray(const QList<MedicineItem> &, const std::optional<CompanyProfile> &,
                                 const QString &, const QDateTime &)>;

    StockListPreviewDialog(ProviderContainer &container, QList<MedicineItem> items,
                           std::function<QDateTime()> clock, QWidget *parent = nullptr, Builder builder = {});
    ~StockListPreviewDialog() override;

    static constexpr int dialogWidth = 1000;
    static constexpr int dialogHeight = 800;

    bool isLoading() const { return _loading; }
    const std::optional<QByteArray> &pdf() const { return _pdf; }
    const std::optional<QString> &error() const { return _error; }
    QPushButton *downloadButton() const { return _download; }
    QLabel *messageLabel() const;
    PdfPreviewDialog *preview() const;

private:
    QCoro::Task<void> loadAndGenerate();
    QCoro::Task<void> downloadPdf();

    ProviderContainer &_container;
    QList<MedicineItem> _items;
    std::function<QDateTime()> _clock;
    Builder _builder;
    bool _loading = true;
    std::optional<QByteArray> _pdf;
    std::optional<QString> _error;
    QPushButton *_download = nullptr;
    DocumentPreviewPane *_body = nullptr;
    // Declared last: the build this dialog started ends before the dialog does.
    DocumentPreviewFlow _flow;
};

} // namespace tessaro
