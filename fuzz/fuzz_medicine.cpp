// The medicine list reply and the medicine cache row. Every row the page reader
// accepts is written as a cache row and read back; it must come back unchanged.

#include "features/medicine/medicine_item.h"
#include "features/medicine/medicine_remote_repository.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const MedicinePageResult page = MedicineRemoteRepository::readPage(body, 7);
        for (const MedicineItem &item : page.data) {
            const MedicineItem cached = MedicineItem::fromDb(item.toDbMap());
            fuzz::require(cached == item, "a medicine reads back from its cache row unchanged");
        }
    });
    // The same text as a cache row whose columns hold the JSON values.
    fuzz::read([&] { MedicineItem::fromDb(body.toObject().toVariantMap()); });
    return 0;
}
