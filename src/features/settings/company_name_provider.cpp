#include "features/settings/company_name_provider.h"

namespace tessaro {

QString defaultCompanyName()
{
    return QStringLiteral("Morvane plus");
}

const Provider<CompanyNameHolder> companyNameProvider("companyNameProvider", [](ProviderContainer &) {
    return std::make_shared<CompanyNameHolder>(defaultCompanyName());
});

} // namespace tessaro
