#pragma once

#include <QList>
#include <QString>

#include "features/parties/customer_model.h"

namespace tessaro {

// The tabs of the Customers page, in the tab bar's order.
namespace customertab {
inline constexpr int retail = 0;
inline constexpr int distributor = 1;
inline constexpr int doctors = 2;
inline constexpr int suppliers = 3;
} // namespace customertab

// The customers a customer tab lists, in stored order: the tab's type ("retail" on the
// retail tab, "wholesale" otherwise) whose name, shop name or phone contains the search
// text, compared in lower case. The text is taken as typed: a blank in it must match.
QList<CustomerModel> filterCustomers(const QList<CustomerModel> &customers, int tab, const QString &search);

// The type of the customers a customer tab lists: "retail" on the retail tab,
// "wholesale" otherwise.
QString customerTypeOfTab(int tab);

} // namespace tessaro
