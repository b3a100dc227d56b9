#pragma once

#include <optional>

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "base/exact_amount.h"
#include "features/billing/pos_receipt_line.h"
#include "shared/documents/document_layout.h"

namespace tessaro::sales_documents {

// The A4 GST tax invoice shared by the single wholesale invoice and every invoice of
// the combined document; the two differ only where `TaxInvoiceStyle` says.
enum class TaxInvoiceStyle {
    // Teal table header, the amount column before tax, expiry as month/year.
    Wholesale,
    // Grey header and grid, the amount column with tax, the expiry as given, class
    // sums on the taxable amounts and the words line in teal.
    Combined,
};

struct PartyDetails
{
    QString name;
    QString address;
    QString phone;
    QString gst;
    QString pan;
    QString dl;
    QString fssai;
};

struct TaxInvoicePage
{
    TaxInvoiceStyle style = TaxInvoiceStyle::Wholesale;
    QString paymentMode;
    PartyDetails seller;
    // The seller's phone as printed, its label included.
    QString sellerPhoneLine;
    PartyDetails receiver;
    // The receiver's outstanding line; none prints no line.
    std::optional<QString> outstandingText;
    QString invoiceNumber;
    QString dateText;
    QString timeText;
    QList<PosReceiptLine> lines;
    // The totals column above the divider, label and amount, in order.
    QList<QPair<QString, ExactAmount>> totals;
    ExactAmount grandTotal;
    QString bankName;
    QString bankBranch;
    QString bankIfsc;
    QString bankAccountNo;
    // The invoice number and page number at the foot of every page.
    bool withPageMarks = false;
    // A supply across a state border: the tax prints as IGST, never split in halves.
    bool interstate = false;
    // The class table's TOTAL row as the totals column states it: the base amount (the
    // gross on the wholesale invoice, the taxable amount on the combined one), the line
    // discounts and the GST. The class rows are worked from the lines; what they miss of
    // these (a server that rounds its totals otherwise than its items) prints as a ROUND
    // OFF row above the TOTAL, so the table adds up and agrees with the totals beside it.
    // None: the TOTAL row is the class rows' sum.
    struct ClassTotals
    {
        ExactAmount sub;
        ExactAmount disc;
        ExactAmount gst;
    };
    std::optional<ClassTotals> classTotals;
};

// Sums of one GST class (or of all lines, for the TOTAL row).
struct GstClassSums
{
    ExactAmount sub;
    ExactAmount disc;
    ExactAmount sgst;
    ExactAmount cgst;
    ExactAmount igst;

    ExactAmount totalGst() const { return sgst + cgst + igst; }
};

// The five classes 0, 5, 12, 18 and 28 % in that order, then the TOTAL over every line
// whatever its rate. A line's base amount is its gross (grossAmount()) on the wholesale
// invoice, its taxable amount on the combined one; the discount is the line's billed
// one (billedDiscount()). Every figure is in whole
// paise, the class rows adding up to the TOTAL row (roundedParts()). Within a state a
// class's tax is split in CGST and SGST halves that add up to it (splitGstHalves());
// across a border it is IGST whole.
QList<GstClassSums> gstClassSums(const QList<PosReceiptLine> &lines, TaxInvoiceStyle style, bool interstate);

// The label of the totals row that carries the tax: "GST PAYABLE" within a state,
// "IGST PAYABLE" across a border.
QString gstPayableLabel(bool interstate);
inline const QList<ExactAmount> gstClassRates = {0, 5, 12, 18, 28};

// The line's amount before discount and tax (billedGross() of the quantity the style
// counts).
ExactAmount grossAmount(const PosReceiptLine &line, TaxInvoiceStyle style);

// The seller's labelled details ("GSTIN: ", "PAN NO: ", "D.L. NO: ", "FSSAI NO: ") that
// it has, in order; the receiver's are all four, empty where the buyer has none.
QList<QPair<QString, QString>> sellerDetailRows(const PartyDetails &seller);
QList<QPair<QString, QString>> receiverDetailRows(const PartyDetails &receiver);
// The lines table: its header and the cells of each line, as printed.
QStringList taxInvoiceLinesHeader();
QList<QStringList> taxInvoiceLineRows(const TaxInvoicePage &page);
// The GST class table: its header and rows (the classes, a ROUND OFF row when the
// stated totals need one, the TOTAL), as printed.
QStringList taxInvoiceClassHeader(bool interstate);
QList<QStringList> taxInvoiceClassRows(const TaxInvoicePage &page);

// The invoice as a page flow: one A4 page, continued on further pages with the lines
// table's header repeated when the lines do not fit, the totals after the last line.
documents::Flow taxInvoiceFlow(const TaxInvoicePage &page);

} // namespace tessaro::sales_documents
