#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/sales_receipt_preview_fields.h"
#include "features/printers/printer_device.h"
#include "features/sales_documents/retail_slip.h"
#include "features/sales_documents/thermal_receipt.h"
#include "features/sales_documents/wholesale_invoice.h"
#include "features/settings/company_profile.h"
#include "features/settings/invoice_settings.h"
#include "shared/printing/print_service.h"

namespace tessaro::sales_documents {

// Which document a sale becomes.
enum class SalesLayout {
    Thermal,
    RetailSlip,
    TaxInvoice,
};

// What the print preview of one sale knows besides the caller's fields: the three loads
// fill it as their replies arrive, in any order.
struct SalesPreviewState
{
    bool isB2B = false;
    std::optional<CompanyProfile> company;
    std::optional<InvoiceSettings> invoiceSettings;
    bool loadingCompany = true;
    QList<PrinterDevice> printers;
    std::optional<PrinterDevice> selectedPrinter;
    bool loadingPrinters = true;
    QList<PosReceiptLine> loadedLines;
    std::optional<ExactAmount> loadedAdjustment;
    std::optional<ExactAmount> loadedDiscount;
    std::optional<ExactAmount> loadedTotalDiscount;
    // The bill's figures and tax type as the server holds them. Once the invoice is
    // loaded, its lines and its totals both come from the server, so a document never
    // mixes the server's lines with the counter's totals.
    std::optional<ExactAmount> loadedSubtotal;
    std::optional<ExactAmount> loadedTax;
    std::optional<ExactAmount> loadedGrandTotal;
    std::optional<QString> loadedGstType;
    // A preview of a saved invoice waits for the server's copy of it: until it arrives
    // (or fails to), the caller's figures may not be the ones billed, so nothing is shown
    // or printed.
    bool loadingInvoice = false;
    // The moment the reloaded invoice was made; a reprint carries it instead of the
    // moment of printing.
    std::optional<QDateTime> invoiceMoment;
    // The chosen layout of a retail sale: true thermal, false A4, none not yet decided.
    std::optional<bool> thermalOverride;

    static SalesPreviewState initial(const SalesReceiptPreviewFields &fields);

    QList<PosReceiptLine> lines(const SalesReceiptPreviewFields &fields) const;
    ExactAmount adjustmentAmount(const SalesReceiptPreviewFields &fields) const;
    ExactAmount discountAmount(const SalesReceiptPreviewFields &fields) const;
    ExactAmount totalDiscount() const;
    // The line discounts as the server totalled them (the loaded invoice's, else the
    // reprint's), which a document prints as given; none for the counter's own lines.
    std::optional<ExactAmount> itemDiscount(const SalesReceiptPreviewFields &fields) const;
    ExactAmount subtotal(const SalesReceiptPreviewFields &fields) const;
    ExactAmount tax(const SalesReceiptPreviewFields &fields) const;
    ExactAmount grandTotal(const SalesReceiptPreviewFields &fields) const;
    // Billed across a state border (IGST): the server's tax type, else the one the
    // counter sent, else the rule of the buyer's and the store's GST numbers.
    bool isInterstate(const SalesReceiptPreviewFields &fields) const;
    bool isThermal() const;
    SalesLayout layout() const;
    bool is50mm() const;

    // The replies of the three loads. Each leaves a layout that one of the others
    // already fixed as it is.
    void applyCompany(std::optional<CompanyProfile> profile, std::optional<InvoiceSettings> settings);
    void applyPrinters(const QList<PrinterDevice> &list, const QString &businessType);
    void applyDetails(const QJsonObject &details, const QString &businessType);
    // The user's choices.
    void toggleThermal();
    void choosePrinter(const PrinterDevice &printer);
};

// "A4" gives false, "80mm" (and "50mm" for a paper size) true, anything else none.
std::optional<bool> thermalFromPrintFormat(const QString &format);
std::optional<bool> thermalFromPaperSize(const QString &paperSize);

// The configured printer a sale prints on: the first active default, else the first
// active one with the wanted role ("invoice" for a distributor, else "pos"), else the
// first active one, else the first of the list.
std::optional<PrinterDevice> preferredPrinter(const QList<PrinterDevice> &printers,
                                              const QString &businessType);

// The installed printer that a configured printer stands for. The queue it was picked
// as (its address) first: two queues of one model share a name, never a queue name.
// Then, for printers configured by hand or by older versions (which stored the shared
// name as the address too), an exact (case-blind) name anywhere in the list, and only
// then the first whose system address contains the name, so that "HP" never takes
// "HP LaserJet" when a printer named "HP" exists.
std::optional<InstalledPrinter> matchInstalledPrinter(const QList<InstalledPrinter> &installed,
                                                      const PrinterDevice &configured);

// CASH, ONLINE or CREDIT.
QString paymentModeText(PosPaymentMode mode);
// dd-MM-yyyy and HH:mm.
QString previewDateText(const QDateTime &moment);
QString previewTimeText(const QDateTime &moment);
QString companyAddressText(const std::optional<CompanyProfile> &profile);
QString companyPhoneText(const std::optional<CompanyProfile> &profile);
QString companyDlText(const std::optional<CompanyProfile> &profile);

// The moment a document carries: the reloaded invoice's own, else `now`.
QDateTime documentMoment(const SalesPreviewState &state, const QDateTime &now);

// The inputs of the three builders for the sale as the preview shows it at `moment`.
ThermalReceipt thermalReceiptFor(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                 const QDateTime &moment);
RetailSlip retailSlipFor(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                         const QDateTime &moment);
WholesaleInvoice wholesaleInvoiceFor(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                     const QDateTime &moment);
// The PDF of the current layout.
QByteArray salesDocumentPdf(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                            const QDateTime &moment);

// "invoice-" and the invoice number made safe for a file name, ".pdf".
QString salesDownloadFileName(const QString &invoiceNumber);

} // namespace tessaro::sales_documents
