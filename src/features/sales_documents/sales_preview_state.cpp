/*
 * Holds what the print preview of one sale has learned and turns it, with the caller's fields,
 * into the input of one of three document builders and its PDF. A state starts from initial();
 * applyCompany, applyPrinters and applyDetails then fill it as their replies arrive, and the
 * user's toggleThermal and choosePrinter change it afterwards. Once present, a loaded figure takes
 * the place of the caller's in the accessors, so a document never mixes the two. The layout is
 * decided by isB2B, then thermalOverride, then the retail print format in the invoice settings,
 * then the selected printer's paper size. The three *For functions copy the company profile and
 * these figures into the builder inputs, and salesDocumentPdf picks among them by layout().
 */
#include "features/sales_documents/sales_preview_state.h"

#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/money_rounding.h"
#include "features/billing/wholesale_tax_type.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/sales_documents/receipt_line_mapping.h"
#include "features/sales_documents/sales_document_format.h"
#include "shared/documents/file_names.h"

namespace tessaro::sales_documents {

namespace {

// The businessType that marks a B2B sale; it also makes preferredPrinter look for the "invoice"
// role instead of "pos".
const QString distributor = QStringLiteral("distributor");

// A missing key hands lenientExact an undefined value, and whatever it returns replaces the loaded
// field, so a none brings back the caller's figure in the accessors.
std::optional<ExactAmount> lenientAmount(const QJsonObject &details, const QString &key)
{
    return json::lenientExact(details.value(key));
}

// Reads a profile field through a member pointer; with no profile loaded yet it gives an empty
// string, so documents show blank company fields while that load is pending.
QString profileText(const std::optional<CompanyProfile> &profile, QString CompanyProfile::*field)
{
    return profile ? (*profile).*field : QString();
}

// Unlike profileText, it keeps "no profile" apart from an empty field, for the optional bank
// fields of the wholesale invoice.
std::optional<QString> profileOptional(const std::optional<CompanyProfile> &profile,
                                       QString CompanyProfile::*field)
{
    if (!profile)
        return std::nullopt;
    return (*profile).*field;
}

// Strips the prefix that companyDlText adds, so slip and invoice get only the licence number;
// empty when there is no profile or no licence.
QString bareDl(const std::optional<CompanyProfile> &profile)
{
    QString text = companyDlText(profile);
    return text.remove(QStringLiteral("D.L. NO: "));
}

} // namespace

// A caller that passes an invoiceId starts with loadingInvoice set, so the preview waits for
// applyDetails before showing its own figures.
SalesPreviewState SalesPreviewState::initial(const SalesReceiptPreviewFields &fields)
{
    SalesPreviewState state;
    state.isB2B = fields.businessType == distributor;
    state.loadingInvoice = fields.invoiceId.has_value();
    state.invoiceMoment = fields.invoiceMoment;
    return state;
}

// An empty loaded list counts as not loaded, so a server invoice with no items still shows the
// caller's lines.
QList<PosReceiptLine> SalesPreviewState::lines(const SalesReceiptPreviewFields &fields) const
{
    return loadedLines.isEmpty() ? fields.items : loadedLines;
}

ExactAmount SalesPreviewState::adjustmentAmount(const SalesReceiptPreviewFields &fields) const
{
    // The loaded figure, else the caller's, else 0; discountAmount below follows the same order.
    return loadedAdjustment.value_or(fields.adjustment.value_or(0));
}

ExactAmount SalesPreviewState::discountAmount(const SalesReceiptPreviewFields &fields) const
{
    return loadedDiscount.value_or(fields.billDiscount.value_or(0));
}

ExactAmount SalesPreviewState::totalDiscount() const
{
    return loadedTotalDiscount.value_or(0);
}

// Example: a loaded total discount of 50 with a bill discount of 20 gives line discounts of 30.
std::optional<ExactAmount> SalesPreviewState::itemDiscount(const SalesReceiptPreviewFields &fields) const
{
    // A total of 0 is no total: as invoiceItemDiscount().
    if (loadedTotalDiscount && loadedTotalDiscount->sign() > 0)
        return *loadedTotalDiscount - discountAmount(fields);
    return fields.itemDiscount;
}

ExactAmount SalesPreviewState::subtotal(const SalesReceiptPreviewFields &fields) const
{
    return loadedSubtotal.value_or(fields.subtotal);
}

ExactAmount SalesPreviewState::tax(const SalesReceiptPreviewFields &fields) const
{
    return loadedTax.value_or(fields.tax);
}

ExactAmount SalesPreviewState::grandTotal(const SalesReceiptPreviewFields &fields) const
{
    return loadedGrandTotal.value_or(fields.grandTotal);
}

bool SalesPreviewState::isInterstate(const SalesReceiptPreviewFields &fields) const
{
    // The server's tax type comes before the caller's; a type that interstateFromGstType cannot
    // read falls through to the next one.
    for (const std::optional<QString> &type : {loadedGstType, fields.gstType}) {
        if (!type)
            continue;
        if (const std::optional<bool> billed = interstateFromGstType(*type))
            return *billed;
    }
    // Before the company profile arrives there is no store GST number to compare with the buyer's.
    const std::optional<QString> storeGst =
        company ? std::optional<QString>(company->gstNumber) : std::optional<QString>();
    return isInterstateSupply(fields.customerGst, storeGst);
}

// The order of precedence matters: with no override, a settings format of "A4" gives false even
// when the selected printer has 80mm paper.
bool SalesPreviewState::isThermal() const
{
    if (isB2B)
        return false;
    if (thermalOverride)
        return *thermalOverride;
    if (invoiceSettings) {
        if (const auto fromSettings = thermalFromPrintFormat(invoiceSettings->retailPrintFormat))
            return *fromSettings;
    }
    // Only 50mm or 80mm paper means thermal; with no printer selected the sale prints on A4.
    return selectedPrinter
           && (selectedPrinter->paperSize == QStringLiteral("50mm")
               || selectedPrinter->paperSize == QStringLiteral("80mm"));
}

SalesLayout SalesPreviewState::layout() const
{
    // isThermal is always false for B2B, so a distributor's sale only ever becomes a tax invoice.
    if (isThermal())
        return SalesLayout::Thermal;
    return isB2B ? SalesLayout::TaxInvoice : SalesLayout::RetailSlip;
}

bool SalesPreviewState::is50mm() const
{
    return selectedPrinter && selectedPrinter->paperSize == QStringLiteral("50mm");
}

// loadingCompany is cleared even when no profile came back, so the preview stops waiting on a
// failed load.
void SalesPreviewState::applyCompany(std::optional<CompanyProfile> profile,
                                     std::optional<InvoiceSettings> settings)
{
    company = std::move(profile);
    invoiceSettings = std::move(settings);
    loadingCompany = false;
    // Only an unset override is filled, so a layout already fixed by the printers' reply or by the
    // user survives; an unknown format leaves it unset.
    if (!thermalOverride && invoiceSettings)
        thermalOverride = thermalFromPrintFormat(invoiceSettings->retailPrintFormat);
}

void SalesPreviewState::applyPrinters(const QList<PrinterDevice> &list, const QString &businessType)
{
    printers = list;
    loadingPrinters = false;
    // An empty list keeps whatever printer was selected before.
    if (list.isEmpty())
        return;
    selectedPrinter = preferredPrinter(list, businessType);
    if (!thermalOverride && selectedPrinter)
        thermalOverride = thermalFromPaperSize(selectedPrinter->paperSize);
}

void SalesPreviewState::applyDetails(const QJsonObject &details, const QString &businessType)
{
    const bool wholesale = isWholesaleInvoice(details, businessType);
    // Mapped in full before anything is taken over: one bad item keeps the caller's lines.
    QList<PosReceiptLine> mapped = receiptLinesFromInvoiceDetails(details, wholesale);
    loadedLines = std::move(mapped);
    // Every figure is overwritten, each missing key included, so that figure falls back to the
    // caller's.
    loadedAdjustment = lenientAmount(details, QStringLiteral("adjustmentAmount"));
    loadedDiscount = lenientAmount(details, QStringLiteral("discountAmount"));
    loadedTotalDiscount = lenientAmount(details, QStringLiteral("totalDiscount"));
    loadedSubtotal = lenientAmount(details, QStringLiteral("subtotalAmount"));
    loadedTax = lenientAmount(details, QStringLiteral("totalTaxAmount"));
    loadedGrandTotal = lenientAmount(details, QStringLiteral("totalAmount"));
    loadedGstType = json::scalarText(details.value(QStringLiteral("gstType")));
    // When the details carry no moment, any moment from the caller's fields is kept.
    if (const auto moment = tessaro::invoiceMoment(details))
        invoiceMoment = moment;
    // A wholesale invoice only ever turns isB2B on, never off.
    if (wholesale)
        isB2B = true;
    loadingInvoice = false;
}

// Stores the opposite of the effective layout, not of the stored override: with no override and an
// 80mm printer, isThermal is true, so the override becomes false.
void SalesPreviewState::toggleThermal()
{
    if (isB2B)
        return;
    thermalOverride = !isThermal();
}

// Unlike applyPrinters, a known paper size replaces an override that was already set; an unknown
// size keeps the current layout.
void SalesPreviewState::choosePrinter(const PrinterDevice &printer)
{
    selectedPrinter = printer;
    if (const auto thermal = thermalFromPaperSize(printer.paperSize))
        thermalOverride = *thermal;
}

std::optional<bool> thermalFromPrintFormat(const QString &format)
{
    if (format == QStringLiteral("A4"))
        return false;
    if (format == QStringLiteral("80mm"))
        return true;
    return std::nullopt;
}

// 50mm is thermal only as a paper size; as a print format it gives none.
std::optional<bool> thermalFromPaperSize(const QString &paperSize)
{
    if (paperSize == QStringLiteral("50mm"))
        return true;
    return thermalFromPrintFormat(paperSize);
}

std::optional<PrinterDevice> preferredPrinter(const QList<PrinterDevice> &printers,
                                              const QString &businessType)
{
    if (printers.isEmpty())
        return std::nullopt;
    // The default is the clerk's own choice, made on the printers page: it comes before
    // what a printer's role suggests.
    for (const auto &printer : printers)
        if (printer.isDefault && printer.isActive)
            return printer;
    const QString role = businessType == distributor ? QStringLiteral("invoice") : QStringLiteral("pos");
    for (const auto &printer : printers)
        if (printer.role == role && printer.isActive)
            return printer;
    for (const auto &printer : printers)
        if (printer.isActive)
            return printer;
    // With no active printer the first one is still returned, so the result is none only for an
    // empty list.
    return printers.first();
}

std::optional<InstalledPrinter> matchInstalledPrinter(const QList<InstalledPrinter> &installed,
                                                      const PrinterDevice &configured)
{
    // An empty address skips the queue match and goes straight to the name rules.
    if (configured.address && !configured.address->isEmpty()) {
        for (const auto &printer : installed)
            if (printer.address == *configured.address)
                return printer;
    }
    const QString wanted = configured.name.toLower();
    for (const auto &printer : installed)
        if (printer.name.toLower() == wanted)
            return printer;
    for (const auto &printer : installed)
        if (printer.address.toLower().contains(wanted))
            return printer;
    return std::nullopt;
}

QString paymentModeText(PosPaymentMode mode)
{
    // The account mode prints as CREDIT; every other mode prints its name upper-cased.
    return mode == PosPaymentMode::account ? QStringLiteral("CREDIT") : posPaymentModeName(mode).toUpper();
}

QString previewDateText(const QDateTime &moment)
{
    return localDateText(moment);
}

QString previewTimeText(const QDateTime &moment)
{
    return localTimeText(moment);
}

QString companyAddressText(const std::optional<CompanyProfile> &profile)
{
    if (!profile)
        return {};
    // Empty parts are skipped so no ", ," appears: "12 Main St", no city and "KA" give "12 Main
    // St, KA".
    QStringList parts;
    for (const QString &part : {profile->address, profile->city, profile->state, profile->pincode})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(", "));
}

QString companyPhoneText(const std::optional<CompanyProfile> &profile)
{
    return profile && !profile->phone.isEmpty() ? QStringLiteral("PHONE NO: ") + profile->phone : QString();
}

QString companyDlText(const std::optional<CompanyProfile> &profile)
{
    return profile && !profile->drugLicenseNumber.isEmpty()
               ? QStringLiteral("D.L. NO: ") + profile->drugLicenseNumber
               : QString();
}

// A reprint keeps the saved invoice's moment; a new sale takes `now`.
QDateTime documentMoment(const SalesPreviewState &state, const QDateTime &now)
{
    return state.invoiceMoment.value_or(now);
}

ThermalReceipt thermalReceiptFor(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                 const QDateTime &moment)
{
    ThermalReceipt receipt;
    receipt.companyName = profileText(state.company, &CompanyProfile::name);
    receipt.companyAddress = companyAddressText(state.company);
    receipt.companyPhone = companyPhoneText(state.company);
    receipt.companyGst = profileText(state.company, &CompanyProfile::gstNumber);
    receipt.invoiceNumber = fields.invoiceNumber;
    receipt.dateText = previewDateText(moment);
    receipt.paymentMode = paymentModeText(fields.paymentMode);
    // A sale without a customer name is printed as a walk-in on the thermal receipt and the retail
    // slip.
    receipt.customerName = fields.customerName.value_or(QStringLiteral("WALK-IN CUSTOMER"));
    receipt.customerGst = fields.customerGst;
    receipt.customerAddress = fields.customerAddress;
    receipt.customerPhone = fields.customerPhone;
    receipt.doctorName = fields.doctorName.value_or(QString());
    receipt.items = state.lines(fields);
    receipt.subtotal = state.subtotal(fields);
    receipt.tax = state.tax(fields);
    receipt.grandTotal = state.grandTotal(fields);
    // The discount given: the server's line discounts when it totalled them, else the
    // lines' own, and the bill's.
    receipt.discount =
        state.itemDiscount(fields).value_or(linesDiscount(receipt.items)) + state.discountAmount(fields);
    receipt.adjustment = state.adjustmentAmount(fields);
    // Derived from the five figures above, so it must come after discount and adjustment are set.
    receipt.roundOff = thermalReceiptRoundOff(receipt.subtotal, receipt.discount, receipt.tax,
                                              receipt.adjustment, receipt.grandTotal);
    receipt.settings = state.invoiceSettings;
    // Only the selected printer's paper decides 50mm; an override alone leaves the receipt at 80mm
    // width.
    receipt.is50mm = state.is50mm();
    return receipt;
}

RetailSlip retailSlipFor(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                         const QDateTime &moment)
{
    RetailSlip slip;
    slip.companyName = profileText(state.company, &CompanyProfile::name);
    slip.companyAddress = companyAddressText(state.company);
    slip.companyPhone = companyPhoneText(state.company);
    slip.companyGst = profileText(state.company, &CompanyProfile::gstNumber);
    slip.companyDl = bareDl(state.company);
    slip.customerName = fields.customerName.value_or(QStringLiteral("WALK-IN CUSTOMER"));
    slip.customerAddress = fields.customerAddress;
    slip.doctorName = fields.doctorName.value_or(QString());
    slip.invoiceNumber = fields.invoiceNumber;
    slip.dateText = previewDateText(moment);
    slip.timeText = previewTimeText(moment);
    slip.items = state.lines(fields);
    // A saved invoice's own totals as the server billed them, else the counter's exact
    // ones; a discount nobody totalled is the lines' own sum.
    slip.subtotal = state.subtotal(fields);
    // Stays optional, so the slip can tell a server total from the counter's lines; the slip takes
    // neither adjustment nor bill discount.
    slip.itemDiscount = state.itemDiscount(fields);
    slip.tax = state.tax(fields);
    slip.grandTotal = state.grandTotal(fields);
    slip.settings = state.invoiceSettings;
    return slip;
}

WholesaleInvoice wholesaleInvoiceFor(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                     const QDateTime &moment)
{
    WholesaleInvoice invoice;
    invoice.companyName = profileText(state.company, &CompanyProfile::name);
    invoice.companyAddress = companyAddressText(state.company);
    invoice.companyPhone = companyPhoneText(state.company);
    invoice.companyGst = profileText(state.company, &CompanyProfile::gstNumber);
    invoice.companyPan = profileText(state.company, &CompanyProfile::panNumber);
    invoice.companyDl = bareDl(state.company);
    invoice.companyFssai = profileText(state.company, &CompanyProfile::fssaiNumber);
    invoice.bankName = profileOptional(state.company, &CompanyProfile::bankName);
    invoice.bankBranch = profileOptional(state.company, &CompanyProfile::bankBranch);
    invoice.bankIfsc = profileOptional(state.company, &CompanyProfile::bankIfsc);
    invoice.bankAccountNo = profileOptional(state.company, &CompanyProfile::bankAccountNo);
    // A wholesale invoice has no walk-in default: a missing name prints blank.
    invoice.customerName = fields.customerName.value_or(QString());
    invoice.customerAddress = fields.customerAddress;
    invoice.customerPhone = fields.customerPhone;
    invoice.customerGst = fields.customerGst.value_or(QString());
    invoice.customerPan = fields.customerPan;
    invoice.customerDl = fields.customerDl;
    invoice.customerFssai = fields.customerFssai;
    invoice.outstandingText = fields.outstandingText;
    invoice.invoiceNumber = fields.invoiceNumber;
    invoice.dateText = previewDateText(moment);
    invoice.timeText = previewTimeText(moment);
    invoice.paymentMode = paymentModeText(fields.paymentMode);
    invoice.items = state.lines(fields);
    invoice.subtotal = state.subtotal(fields);
    invoice.tax = state.tax(fields);
    invoice.grandTotal = state.grandTotal(fields);
    invoice.adjustment = state.adjustmentAmount(fields);
    invoice.billDiscount = state.discountAmount(fields);
    invoice.totalDiscount = state.totalDiscount();
    invoice.itemDiscount = state.itemDiscount(fields);
    // Chooses between IGST and the split state taxes on the invoice, by the order in isInterstate.
    invoice.interstate = state.isInterstate(fields);
    return invoice;
}

QByteArray salesDocumentPdf(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                            const QDateTime &moment)
{
    // layout() is read once, so the document always matches what the preview showed for this
    // state.
    switch (state.layout()) {
    case SalesLayout::Thermal:
        return buildThermalReceiptPdf(thermalReceiptFor(fields, state, moment));
    case SalesLayout::TaxInvoice:
        return buildWholesaleInvoicePdf(wholesaleInvoiceFor(fields, state, moment));
    case SalesLayout::RetailSlip:
        // Breaks out to the final return, which also serves any value outside the enum.
        break;
    }
    return buildRetailSlipPdf(retailSlipFor(fields, state, moment));
}

QString salesDownloadFileName(const QString &invoiceNumber)
{
    // The invoice number can hold characters a file name cannot, so the whole name goes through
    // safeFileName.
    return documents::safeFileName(QStringLiteral("invoice-") + invoiceNumber + QStringLiteral(".pdf"));
}

} // namespace tessaro::sales_documents
