// The party records (customers, suppliers, doctors) and a party's ledger.

#include "core/network/reply_envelope.h"
#include "features/customer/customer_model.h"
#include "features/customer/doctor_model.h"
#include "features/customer/ledger_data.h"
#include "features/customer/supplier_model.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] { CustomerModel::fromJson(envelope::requiredData(body)); });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("supplier")))
            SupplierModel::fromJson(row);
    });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("doctor")))
            DoctorModel::fromJson(row);
    });
    fuzz::read([&] { DoctorModel::fromJson(envelope::requiredData(body)); });
    fuzz::read([&] { LedgerData::fromJson(envelope::requiredData(body)); });
    return 0;
}
