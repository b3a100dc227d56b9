#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace tessaro {

// One entry of a counter's pick list (a customer, a branch or a doctor).
struct LookupItem
{
    qint64 id = 0;
    // The label the pick list shows.
    QString name;
    // Customers only: "retail" or the server's type.
    std::optional<QString> customerType;

    // A customer: its name (else "Customer " and its id), with " (phone)" when it has
    // one. Throws TypeError on a badly typed key.
    static LookupItem customerFromJson(const QJsonObject &json);
    // A branch: its name, else "Branch " and its id.
    static LookupItem branchFromJson(const QJsonObject &json);

    bool operator==(const LookupItem &) const = default;
};

} // namespace tessaro
