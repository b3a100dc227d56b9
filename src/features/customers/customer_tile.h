#pragma once

#include <functional>

#include "features/parties/customer_model.h"
#include "features/parties/party_widgets.h"

namespace tessaro {

// One customer in a customer tab's list: name, shop, phone and dues, with its Edit and
// Delete buttons; a click or Enter selects it.
class CustomerTile : public PartyRow
{
    Q_OBJECT

public:
    CustomerTile(const CustomerModel &customer, bool selected, std::function<void()> select,
                 QWidget *parent = nullptr);

signals:
    void editRequested();
    void deleteRequested();
};

} // namespace tessaro
