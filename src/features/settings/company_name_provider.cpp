#include "features/settings/company_name_provider.h"

#include "features/auth/auth_state_notifier.h"

namespace tessaro {

QString defaultCompanyName()
{
    return QStringLiteral("Morvane plus");
}

const Provider<CompanyNameHolder> companyNameProvider("companyNameProvider", [](ProviderContainer &c) {
    auto holder = std::make_shared<CompanyNameHolder>(defaultCompanyName());
    const std::weak_ptr<AuthStateNotifier> weakAuth = c.readShared(authStateProvider);
    CompanyNameHolder *target = holder.get();
    // Sign-out and a failed token refresh both end in a session without a token.
    c.listen(authStateProvider, target, [weakAuth, target] {
        const auto auth = weakAuth.lock();
        if (auth && !auth->state().isLoggedIn())
            target->setState(defaultCompanyName());
    });
    return holder;
});

} // namespace tessaro
