#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "features/billing/pos_receipt_line.h"
#include "features/parties/customer_model.h"
#include "features/parties/ledger_data.h"
#include "features/sales_documents/combined_invoices.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/settings/company_profile.h"

// What the customer console works out of a customer and its ledger, without widgets.
namespace tessaro {

enum class UsageTone {
    teal,
    orange,
    red,
};

// How much of the credit limit the outstanding balance uses.
struct CreditUsage
{
    bool overLimit = false;
    // 0 to 1: where the bar is filled to, a place on screen worked out from the exact
    // figures, not a figure itself.
    double ratio = 0;
    QString percentText;
    UsageTone tone = UsageTone::teal;

    bool operator==(const CreditUsage &) const = default;
};

// No summary (no ledger yet) uses nothing. A limit of 0 or below is used up by any
// positive outstanding balance.
CreditUsage creditUsage(const std::optional<LedgerSummary> &summary);

// The invoice entries not yet "paid" (no status counts as pending), in timeline order.
QList<LedgerTimelineItem> pendingInvoices(const std::optional<LedgerData> &ledger);
// Whether the timeline holds an invoice at all, paid or not.
bool hasInvoiceEntries(const std::optional<LedgerData> &ledger);

// One page of the combined document for a ledger invoice and its reply, with the figures
// the server billed (its CR/DR and bill discount among them), as on the single reprint.
sales_documents::CombinedInvoice combinedInvoiceFor(const LedgerTimelineItem &entry,
                                                    const QJsonObject &invoiceDetails,
                                                    QList<PosReceiptLine> lines);

// The firm from its profile, the buyer from the console's customer (shop name first).
sales_documents::CombinedInvoicesParties combinedParties(const CompanyProfile &company,
                                                         const CustomerModel &customer);

// The profile's contact and licence items, in order. A wholesale buyer always shows its
// PAN, drug licence and FSSAI entries; a missing number reads "-", never the firm's own.
QStringList profileMetaTexts(const CustomerModel &customer);

// The texts of one timeline card.
struct TimelineCardText
{
    QString title;
    // Invoices only: "PAID" or "PENDING CREDIT".
    QString badge;
    QString subtitle;
    QString amount;
};
TimelineCardText timelineCardText(const LedgerTimelineItem &entry);

// The nine values of a payment's receipt.
struct PaymentReceipt
{
    qint64 paymentId = 0;
    ExactAmount amount;
    QString dateText;
    QString mode;
    QString referenceNo;
    QString notes;
    QString customerName;
    QString shopName;
    QString phone;

    bool operator==(const PaymentReceipt &) const = default;
};
PaymentReceipt paymentReceiptFor(const LedgerTimelineItem &entry,
                                 const std::optional<CustomerModel> &customer);

} // namespace tessaro
