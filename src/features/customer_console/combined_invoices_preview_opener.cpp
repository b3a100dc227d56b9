/*
 * Opens combined-invoice PDFs in a preview dialog and names the document for saving and for the
 * print queue. The provider builds the one concrete opener, bound by reference to the container's
 * print service; open() hands the bytes, title, file name and job name to a self-deleting preview
 * dialog. The two name helpers are free functions, so other code can compute the same names.
 */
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

    void open(QWidget *parent, QByteArray pdfBytes, QString customerName, QStringList invoiceNumbers) override
    {
        auto *dialog =
            new PdfPreviewDialog(pdfBytes, QStringLiteral("All Invoices Print Preview - ") + customerName,
                                 combinedInvoicesFileName(customerName), _printService, parent);
        dialog->setObjectName(QStringLiteral("combinedInvoicesPreview"));
        // The queue lists the job by what it holds, not by the window it came from.
        dialog->setJobName(combinedInvoicesJobName(customerName, invoiceNumbers));
        // Deleted on close and shown with open(), not exec(), so the call returns at once and
        // nothing here keeps the dialog pointer.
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
    // Only spaces are changed: "Kiran Rao" gives "combined-invoices-Kiran_Rao.pdf", and every
    // other character passes through as typed.
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("combined-invoices-") + name + QStringLiteral(".pdf");
}

QString combinedInvoicesJobName(const QString &customerName, const QStringList &invoiceNumbers)
{
    QString name;
    // value() returns an empty string when out of range, so an empty list yields "Invoices – (0) -
    // " and the name rather than failing.
    if (invoiceNumbers.size() == 1)
        name = QStringLiteral("Invoice ") + invoiceNumbers.first();
    else
        name = QStringLiteral("Invoices ") + invoiceNumbers.value(0) + QStringLiteral("\u2013")
               + invoiceNumbers.value(invoiceNumbers.size() - 1) + QStringLiteral(" (")
               + QString::number(invoiceNumbers.size()) + QLatin1Char(')');
    // The control-character filter below runs over the whole name, invoice numbers included: a
    // name holding a line break, "Kiran" newline "Rao", becomes "KiranRao".
    name += QStringLiteral(" - ") + customerName;
    // A print queue shows the name on one line.
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return name;
}

const Provider<CombinedInvoicesPreviewOpener>
    combinedInvoicesPreviewOpenerProvider("combinedInvoicesPreviewOpenerProvider", [](ProviderContainer &c) {
        return std::make_shared<PdfCombinedInvoicesPreviewOpener>(c.read(printServiceProvider));
    });

} // namespace tessaro
