#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "features/purchase/purchase_line_print_data.h"
#include "features/settings/company_profile.h"
#include "shared/documents/document_layout.h"

namespace tessaro {

// The expiry as the purchase document prints it: "" and "-" give "-"; a year-first
// text gives month/two-digit year ("2026-03" and "2026-3" give 3/26, "2026-12-31" gives
// 12/26, a month that is no number is kept: "2026-ab" gives ab/26); a text without a
// dash, or whose year part is shorter than two characters, is printed unchanged.
QString formatExpiry(const QString &text);

// The HSN code as printed: trimmed, or "300490" (medicaments in measured doses) when
// nothing was keyed in.
QString getHsnCode(const QString &text);

// One row of the GST breakup: the lines of one GST rate.
struct PurchaseRateRow
{
    ExactAmount gstPercent;
    ExactAmount subtotal;
    ExactAmount discount;
    ExactAmount gst;

    // The halves as printed: whole paise that add up to the row's GST (splitGstHalves()).
    ExactAmount sgst() const;
    ExactAmount cgst() const;
};

// The breakup by rate, rows in the order their rate first occurs. Each line's amount
// (quantity × rate) takes its share of the bill discount (none when the subtotal is not
// above 0), and its GST is lowered by the same factor as the entry's own, never below 0,
// so the rows add up to the GST payable even when the discount exceeds the subtotal.
QList<PurchaseRateRow> purchaseRateBreakup(const QList<PurchaseLinePrintData> &lines,
                                           const ExactAmount &subtotal, const ExactAmount &discount);

// The breakup as the document and its preview print it: each column in whole paise, the
// rows adding up to the totals printed beside them (roundedParts()).
QList<PurchaseRateRow> printedRateBreakup(const QList<PurchaseRateRow> &rows);

// Whether the supplier billed across a state border (IGST): the supplier's state code
// against the store's, by the same rule as the wholesale counter's tax type.
bool purchaseIsInterstate(const PurchasePrintInputs &entry, const std::optional<CompanyProfile> &company);
// The breakup's header and one row's cells: IGST whole across a border, else the
// SGST and CGST halves; the total GST last.
QStringList purchaseBreakupHeader(bool interstate);
QStringList purchaseBreakupCells(const PurchaseRateRow &row, bool interstate);

// What the grand total differs from subtotal − discount + GST, each figure as it prints
// (to the paisa): 0 unless the entry raised a negative total to 0.
ExactAmount purchaseRoundOff(const PurchasePrintInputs &inputs);

// The store's block and bank details as both the document and its on-screen twin print
// them. With a profile its values stand as they are, empty ones included; without one
// (not loaded yet, or failed) only the store's last known name is printed and
// everything else stays empty: another firm's address, licence, GSTIN or bank account
// must never appear on the store's purchase records.
struct PurchaseStoreBlock
{
    QString name;
    QString address;
    QString phone;
    QString drugLicence;
    QString gstin;
    QString pan;
    QString bankName;
    QString bankAccountNo;
    QString bankIfsc;
    QString bankBranch;

    static PurchaseStoreBlock from(const std::optional<CompanyProfile> &profile,
                                   const QString &knownStoreName);
};

// The supplier block's labelled lines. The entry knows only the supplier's name, so
// the labels are printed with nothing after them, to be filled in by hand if needed.
struct PurchaseLabelledLine
{
    QString label;
    QString value;
};
QList<PurchaseLabelledLine> purchaseSupplierLines();

// The terms of the printed document, one text a line.
QStringList purchaseDocumentTerms();
// The shorter terms of the on-screen preview.
QStringList purchasePreviewTerms();

// The width of the lines table on the preview's sheet, in pixels.
constexpr int purchaseSheetWidth = 832;
// The widths of the lines table's thirteen columns on the preview's sheet; the name's
// -1 takes what the others leave. The document gives each column the same share of its
// page, so a saved or printed document breaks its lines where the preview does.
QList<int> purchaseLineColumnWidths();

// "dd-MM-yyyy HH:mm", as both printed and shown.
QString purchaseDocumentTime(const QDateTime &when);

// Everything the purchase document prints; the caller reads nothing else.
struct PurchaseDocumentInputs
{
    PurchasePrintInputs entry;
    std::optional<CompanyProfile> company;
    // The name the store was last known by, printed when there is no profile.
    QString knownStoreName;
    QDateTime printedAt;
    documents::PageFormat format = documents::PageFormat::a4();
};

// The "TAX INVOICE" marked "CREDIT": supplier and store blocks, the thirteen columns,
// the GST breakup, the amount in words and the totals. Lines that do not fit one page
// continue on further pages, each with the frame, the title bar, the column header and
// "Page n of N"; the footer band follows the last line.
documents::Document purchaseEntryDocument(const PurchaseDocumentInputs &inputs);

// The document's PDF bytes. Throws AppError when it cannot be laid out.
QByteArray buildPurchaseEntryPdf(const PurchaseDocumentInputs &inputs);

} // namespace tessaro
