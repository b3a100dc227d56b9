#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/parties/customer_model.h"

namespace tessaro {

// What the customer tabs list: the customers and which one is selected.
struct CustomerListFields
{
    bool isLoading = false;
    // A customer is being created, changed or deleted.
    bool isSubmitting = false;
    QList<CustomerModel> customers;
    std::optional<qint64> selectedCustomerId;
    std::optional<QString> message;
    std::optional<QString> error;

    // With an id that matches nobody the first of the list, none when nothing is
    // selected or the list is empty.
    std::optional<CustomerModel> selectedCustomer() const;

    bool operator==(const CustomerListFields &) const = default;
};

} // namespace tessaro
