/*
 * Turns a customer and its ledger into the values the console shows and prints, with no widgets
 * and no kept state. Results depend only on the arguments, so the pane can rerun them on each
 * drawing. The state builds each page of the combined invoice document from an invoice detail
 * reply, and adds the parties from the company profile. Fallbacks are filled in here so callers
 * never meet a missing field: for example "cash" for an unknown mode, "-" for a wholesale buyer's
 * missing licence, and the entry's id for a missing invoice number.
 */
#include "features/customer_console/customer_console_logic.h"

#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/rupee_format.h"

namespace tessaro {

namespace {

std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    return json::scalarText(object.value(key));
}

QString valueOrDash(const std::optional<QString> &value)
{
    // An absent value and an empty one both read as "-".
    return value && !value->isEmpty() ? *value : QStringLiteral("-");
}

} // namespace

CreditUsage creditUsage(const std::optional<LedgerSummary> &summary)
{
    CreditUsage usage;
    // The share used, judged exactly: a balance a paisa under the limit is not the limit.
    ExactAmount share;
    if (summary) {
        // Compared before any clamping, so a balance over the limit is flagged even though the
        // share below stops at 1.
        usage.overLimit = summary->outstandingBalance > summary->creditLimit;
        // Example: a limit of 10000 with a balance of 8500 gives a share of 0.85, "85%" and
        // orange. A balance of 12000 clamps to 1, giving "100%", red and overLimit set. A negative
        // balance clamps to the floor. With a limit of 0 or below the share is all or nothing: any
        // positive balance fills it, and zero or less leaves it empty.
        if (summary->creditLimit.sign() > 0)
            share = clamp(summary->outstandingBalance / summary->creditLimit, ExactAmount(), ExactAmount(1));
        else
            share = ExactAmount(summary->outstandingBalance.sign() > 0 ? 1 : 0);
    }
    // Without a summary, share stays default-constructed, the same value the clamp uses as its
    // floor.
    usage.ratio = share.toDouble();
    usage.percentText = QString::number((share * ExactAmount(100)).roundedWhole()) + QLatin1Char('%');
    // The thresholds test the exact share: 1 or more is red, four fifths or more is orange, and
    // less is teal. A share of exactly 0.8 is already orange.
    usage.tone = share >= ExactAmount(1)                 ? UsageTone::red
                 : share >= ExactAmount::fraction(4, 5) ? UsageTone::orange
                                                        : UsageTone::teal;
    return usage;
}

QList<LedgerTimelineItem> pendingInvoices(const std::optional<LedgerData> &ledger)
{
    QList<LedgerTimelineItem> pending;
    if (!ledger)
        return pending;
    for (const LedgerTimelineItem &entry : ledger->timeline) {
        // Any status other than exactly "paid" keeps the invoice, so a differently cased "Paid"
        // still counts as pending.
        if (entry.isInvoice() && entry.status != QStringLiteral("paid"))
            pending.append(entry);
    }
    return pending;
}

bool hasInvoiceEntries(const std::optional<LedgerData> &ledger)
{
    return ledger
           && std::any_of(ledger->timeline.cbegin(), ledger->timeline.cend(),
                          [](const LedgerTimelineItem &entry) { return entry.isInvoice(); });
}

sales_documents::CombinedInvoice combinedInvoiceFor(const LedgerTimelineItem &entry,
                                                    const QJsonObject &invoiceDetails,
                                                    QList<PosReceiptLine> lines)
{
    sales_documents::CombinedInvoice invoice;
    // Without invoiceNumber in the reply, the entry's id is used: id 42 gives "INV-42".
    invoice.invoiceNo = textOf(invoiceDetails, QStringLiteral("invoiceNumber"))
                            .value_or(QStringLiteral("INV-") + QString::number(entry.id));
    std::optional<QDateTime> created;
    if (const std::optional<QString> text = textOf(invoiceDetails, QStringLiteral("createdAt")))
        created = parseIsoDateTime(*text);
    // Uses the reply's createdAt when it is present, and otherwise the ledger entry's own date.
    invoice.dateText = localDateTimeText(created.value_or(entry.date));
    invoice.paymentMode =
        textOf(invoiceDetails, QStringLiteral("paymentMode")).value_or(QStringLiteral("cash"));
    // The subtotal is worked out from the lines before they are moved into the invoice below, so
    // these two steps must keep this order.
    invoice.subtotal = billedSubtotal(invoiceDetails, lines);
    // The tax and the total are each given 0 as the fallback when the reply lacks them.
    invoice.tax = json::lenientExact(invoiceDetails.value(QStringLiteral("totalTaxAmount")), 0);
    invoice.grandTotal = json::lenientExact(invoiceDetails.value(QStringLiteral("totalAmount")), 0);
    // The adjustment and the bill discount are 0 when the reply yields none.
    invoice.adjustment = invoiceAdjustment(invoiceDetails).value_or(0);
    invoice.billDiscount = invoiceBillDiscount(invoiceDetails).value_or(0);
    invoice.itemDiscount = invoiceItemDiscount(invoiceDetails);
    invoice.gstType = textOf(invoiceDetails, QStringLiteral("gstType")).value_or(QString());
    invoice.lines = std::move(lines);
    return invoice;
}

sales_documents::CombinedInvoicesParties combinedParties(const CompanyProfile &company,
                                                         const CustomerModel &customer)
{
    sales_documents::CombinedInvoicesParties parties;
    parties.bankAccountNo = company.bankAccountNo;
    parties.bankBranch = company.bankBranch;
    parties.bankIfsc = company.bankIfsc;
    parties.bankName = company.bankName;
    parties.companyAddress = company.address;
    parties.companyDl = company.drugLicenseNumber;
    parties.companyFssai = company.fssaiNumber;
    parties.companyGst = company.gstNumber;
    parties.companyName = company.name;
    parties.companyPan = company.panNumber;
    parties.companyPhone = company.phone;
    // A shop name that is absent or empty gives way to the customer's own name. Unset buyer fields
    // below become empty strings.
    parties.customerName =
        customer.shopName && !customer.shopName->isEmpty() ? *customer.shopName : customer.name;
    parties.customerAddress = customer.address.value_or(QString());
    parties.customerDl = customer.drugLicenseNumber.value_or(QString());
    parties.customerFssai = customer.fssaiNumber.value_or(QString());
    parties.customerPan = customer.panNumber.value_or(QString());
    parties.customerPhone = customer.phone.value_or(QString());
    parties.customerGst = customer.gstNumber.value_or(QString());
    return parties;
}

QStringList profileMetaTexts(const CustomerModel &customer)
{
    QStringList items;
    if (customer.phone)
        items << *customer.phone;
    if (customer.email)
        items << *customer.email;
    if (customer.gstNumber)
        items << QStringLiteral("GSTIN: ") + *customer.gstNumber;
    // Only the exact type "wholesale" adds these items. A wholesale buyer with just a phone gives
    // [phone, "PAN: -", "D.L.: -", "FSSAI: -"].
    if (customer.customerType == QLatin1String("wholesale")) {
        items << QStringLiteral("PAN: ") + valueOrDash(customer.panNumber);
        items << QStringLiteral("D.L.: ") + valueOrDash(customer.drugLicenseNumber);
        items << QStringLiteral("FSSAI: ") + valueOrDash(customer.fssaiNumber);
    }
    return items;
}

TimelineCardText timelineCardText(const LedgerTimelineItem &entry)
{
    TimelineCardText text;
    if (entry.isInvoice()) {
        // An invoice without a number is titled by its id, for example "Invoice #42". Payments
        // never set a badge, so it stays empty for them.
        text.title = entry.number.value_or(QStringLiteral("Invoice #") + QString::number(entry.id));
        text.badge = entry.status == QStringLiteral("paid") ? QStringLiteral("PAID")
                                                            : QStringLiteral("PENDING CREDIT");
        text.subtitle = QStringLiteral("Billed on ") + localDateTimeText(entry.date);
        text.amount = formatRupeeUngrouped(entry.amount);
        return text;
    }
    // A payment's title names its mode in upper case, with cash by default: "upi" gives "Payment
    // Received (UPI)".
    text.title = QStringLiteral("Payment Received (") + entry.mode.value_or(QStringLiteral("cash")).toUpper()
                 + QLatin1Char(')');
    text.subtitle = QStringLiteral("Recorded on ") + localDateTimeText(entry.date) + QStringLiteral(" · ")
                    + (entry.referenceNo ? QStringLiteral("Ref: ") + *entry.referenceNo
                                         : QStringLiteral("Direct settlement"));
    if (entry.notes)
        text.subtitle += QStringLiteral(" | \"") + *entry.notes + QLatin1Char('"');
    // A payment's amount is formatted negated, unlike an invoice's.
    text.amount = formatRupeeUngrouped(-entry.amount);
    return text;
}

PaymentReceipt paymentReceiptFor(const LedgerTimelineItem &entry,
                                 const std::optional<CustomerModel> &customer)
{
    PaymentReceipt receipt;
    receipt.paymentId = entry.id;
    receipt.amount = entry.amount;
    receipt.dateText = localDateTimeText(entry.date);
    receipt.mode = entry.mode.value_or(QStringLiteral("cash"));
    receipt.referenceNo = entry.referenceNo.value_or(QString());
    receipt.notes = entry.notes.value_or(QString());
    // With no customer, the name, shop and phone stay empty, and the other values come from the
    // entry alone.
    if (customer) {
        receipt.customerName = customer->name;
        receipt.shopName = customer->shopName.value_or(QString());
        receipt.phone = customer->phone.value_or(QString());
    }
    return receipt;
}

} // namespace tessaro
