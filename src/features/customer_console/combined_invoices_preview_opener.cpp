#include "features/customer_console/combined_invoices_preview_opener.h"

#include "features/printers/print_service_provider.h"
#include "shared/printing/pdf_preview_dialog.h"

namespace tessaro {

namespace {

// The preview prints through the container's print service, which outlives every page.
class PdfCombinedInvoicesPreviewOpener : public CombinedInvoicesPreviewOpener
{
public:
    explicit PdfCombinedInvoicesPreviewOpener(PrintService &printService)
        : _printService(printService)
    {}

    void open(QWidget *parent, QByteArray pdfBytes, QString customerName) override
    {
        auto *dialog =
            new PdfPreviewDialog(pdfBytes, QStringLiteral("All Invoices Print Preview - ") + customerName,
                                 combinedInvoicesFileName(customerName), _printService, parent);
        dialog->setObjectName(QStringLiteral("combinedInvoicesPreview"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }

private:
    PrintService &_printService;
};

} // namespace

QString combinedInvoicesFileName(const QString &customerName)
{
    QString name = customerName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("combined-invoices-") + name + QStringLiteral(".pdf");
}

const Provider<CombinedInvoicesPreviewOpener>
    combinedInvoicesPreviewOpenerProvider("combinedInvoicesPreviewOpenerProvider", [](ProviderContainer &c) {
        return std::make_shared<PdfCombinedInvoicesPreviewOpener>(c.read(printServiceProvider));
    });

} // namespace tessaro
