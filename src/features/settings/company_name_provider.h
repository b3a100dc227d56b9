#pragma once

#include <QString>

#include "core/state/provider_container.h"
#include "core/state/state_holder.h"

namespace tessaro {

using CompanyNameHolder = StateHolder<QString>;

// The company name shown as the window title; "Morvane plus" until the profile loads,
// and again as soon as nobody is signed in, so that the next user never sees the
// previous store's name.
extern const Provider<CompanyNameHolder> companyNameProvider;

QString defaultCompanyName();

} // namespace tessaro
