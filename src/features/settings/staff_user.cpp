/*
 * Reads one user record from the server into a StaffUser: absent name and email become empty,
 * while an absent role or active flag keeps the struct's defaults, "staff" and true.
 */
#include "features/settings/staff_user.h"

#include "base/json_read.h"

namespace tessaro {

StaffUser StaffUser::fromJson(const QJsonObject &json)
{
    StaffUser user;
    user.id = json::scalarText(json.value(QStringLiteral("id"))).value_or(QString());
    user.fullName = json::optionalString(json, QStringLiteral("fullName")).value_or(QString());
    user.email = json::optionalString(json, QStringLiteral("email")).value_or(QString());
    user.role = json::optionalString(json, QStringLiteral("role")).value_or(user.role);
    user.isActive = json::optionalBool(json, QStringLiteral("isActive")).value_or(user.isActive);
    return user;
}

} // namespace tessaro
