// The settings records: company profile, invoice settings, warehouse layout and its
// racks, staff users, and the store's printers (the list and a saved printer). A record
// with a JSON form reads back from it unchanged.

#include "core/network/reply_envelope.h"
#include "features/printers/printer_device.h"
#include "features/settings/company_profile.h"
#include "features/settings/invoice_settings.h"
#include "features/settings/staff_user.h"
#include "features/settings/warehouse_layout.h"
#include "features/settings/warehouse_rack.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// `sent` keeps what the JSON form carries of a record (a company's leaves out its id).
template <typename Record, typename Sent> void roundTrip(const QJsonValue &body, const char *what, Sent sent)
{
    fuzz::read([&] {
        const Record record = sent(Record::fromJson(envelope::requiredData(body)));
        fuzz::require(Record::fromJson(record.toJson()) == record, what);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    roundTrip<CompanyProfile>(body, "a company profile reads back from its JSON", [](CompanyProfile company) {
        company.id.clear();
        return company;
    });
    const auto whole = [](auto record) { return record; };
    roundTrip<InvoiceSettings>(body, "invoice settings read back from their JSON", whole);
    roundTrip<WarehouseLayout>(body, "a warehouse layout reads back from its JSON", whole);
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("rack"))) {
            const WarehouseRack rack = WarehouseRack::fromJson(row);
            fuzz::require(WarehouseRack::fromJson(rack.toJson()) == rack, "a rack reads back from its JSON");
        }
    });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("user")))
            StaffUser::fromJson(row);
    });
    // A printer's body leaves out its id, which travels in the path.
    const auto withoutId = [](PrinterDevice printer) {
        printer.id.reset();
        return printer;
    };
    roundTrip<PrinterDevice>(body, "a printer reads back from its JSON", withoutId);
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("printer"))) {
            const PrinterDevice printer = withoutId(PrinterDevice::fromJson(row));
            fuzz::require(PrinterDevice::fromJson(printer.toJson()) == printer,
                          "a listed printer reads back from its JSON");
        }
    });
    return 0;
}
