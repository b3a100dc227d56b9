#include "core/state/provider_container.h"

#include <algorithm>

namespace tessaro {

ProviderContainer::~ProviderContainer()
{
    // Later objects were built from earlier ones and may still hold references to
    // them, so they go first.
    for (auto it = _creationOrder.rbegin(); it != _creationOrder.rend(); ++it)
        _instances.erase(*it);
}

void ProviderContainer::invalidate(const ProviderBase &provider)
{
    auto found = _instances.find(&provider);
    if (found == _instances.end())
        return;
    if (found->second.refreshable) {
        found->second.refreshable->refresh();
        return;
    }
    _instances.erase(found);
    _creationOrder.erase(std::remove(_creationOrder.begin(), _creationOrder.end(), &provider),
                         _creationOrder.end());
}

} // namespace tessaro
