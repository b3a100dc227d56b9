/*
 * Resolves the selected customer by handing the list and the selected id to the shared pickParty
 * helper.
 */
#include "features/customers/customer_list_fields.h"

#include "features/parties/party_pick.h"

namespace tessaro {

std::optional<CustomerModel> CustomerListFields::selectedCustomer() const
{
    return pickParty(customers, selectedCustomerId);
}

} // namespace tessaro
