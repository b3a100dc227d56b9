// The product category names of the settings, as the fetch and the update return them.

#include <QJsonArray>

#include "features/settings/settings_repository.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const QStringList categories = SettingsRepository::readCategories(body);
        // The list the section stores is the list it shows: sent back as the update
        // sends it and answered unchanged, it reads as the same list.
        const QJsonObject echoed{{QStringLiteral("data"), QJsonArray::fromStringList(categories)}};
        fuzz::require(SettingsRepository::readCategories(echoed) == categories,
                      "a category list reads back as sent");
    });
    return 0;
}
