// The party records (customers, suppliers, doctors), a party's ledger, the commissions,
// supplier payments and items report, and a saved invoice's items as receipt lines.

#include "core/network/reply_envelope.h"
#include "features/billing/doctor_commissions_result.h"
#include "features/billing/doctor_model.h"
#include "features/parties/customer_model.h"
#include "features/sales_documents/invoice_receipt_lines.h"
#include "features/parties/ledger_data.h"
#include "features/parties/supplier_items_report.h"
#include "features/parties/supplier_model.h"
#include "features/parties/supplier_payment_model.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// Whatever the amounts, a printed line never shows "nan", and a wholesale line counts its
// free packs, none below zero.
void requireCountable(const QList<PosReceiptLine> &lines, bool wholesale)
{
    for (const PosReceiptLine &line : lines) {
        // The label is searched for the lowercase letters "nan" only, so any quantity label
        // containing those three letters in that case fails the property.
        fuzz::require(!line.qtyLabel.contains(QLatin1String("nan")), "quantity label shows a number");
        // Only wholesale lines must carry freeQty: an empty optional fails the property just as a
        // count whose sign() is below zero does.
        if (wholesale)
            fuzz::require(line.freeQty.has_value() && line.freeQty->sign() >= 0, "wholesale packs are counted");
    }
}

} // namespace

// Each reader gets the same decoded body in its own fuzz::read, so a TypeError from one reader
// ends only that block and the next reader still runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] { CustomerModel::fromJson(envelope::requiredData(body)); });
    fuzz::read([&] {
        // dataObjects takes a label naming the kind of row; a TypeError from one row leaves the
        // loop, so the remaining rows of that list go unread.
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("supplier")))
            SupplierModel::fromJson(row);
    });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("doctor")))
            DoctorModel::fromJson(row);
    });
    // The doctor reader runs twice, once on each listed row above and once on the data object as a
    // single record.
    fuzz::read([&] { DoctorModel::fromJson(envelope::requiredData(body)); });
    fuzz::read([&] { LedgerData::fromJson(envelope::requiredData(body)); });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("supplier payment")))
            SupplierPaymentModel::fromJson(row);
    });
    // The commissions result is read through optionalData, unlike the single records, which go
    // through requiredData.
    fuzz::read([&] { DoctorCommissionsResult::fromJson(envelope::optionalData(body)); });
    fuzz::read([&] { SupplierItemsReport::fromJson(envelope::requiredData(body)); });
    fuzz::read([&] {
        const QJsonObject details = envelope::requiredData(body);
        // Comparing the QJsonValue with a QString matches only a string equal to "b2b_tax"; a
        // missing key or a non-string value gives false, and the pharmacy lines then need not
        // count free packs.
        const bool taxInvoice = details.value(QStringLiteral("invoiceType")) == QStringLiteral("b2b_tax");
        requireCountable(receiptLinesFromInvoiceItems(details, QStringLiteral("pharmacy")), taxInvoice);
        // Distributor lines are always held to the wholesale rule, whatever the invoice type.
        requireCountable(receiptLinesFromInvoiceItems(details, QStringLiteral("distributor")), true);
    });
    return 0;
}
