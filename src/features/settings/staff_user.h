#pragma once

#include <QJsonObject>
#include <QString>

namespace tessaro {

// A user account of the store, as the users administration lists it.
struct StaffUser
{
    QString id;
    QString fullName;
    // Used to sign in.
    QString email;
    // "super_admin", "tenant_admin", "supervisor", "pharmacist" or "staff".
    QString role = QStringLiteral("staff");
    bool isActive = true;

    // Strict: "id" any value in its text form, the texts text or null, "isActive" true,
    // false or null; throws TypeError otherwise.
    static StaffUser fromJson(const QJsonObject &json);

    bool operator==(const StaffUser &) const = default;
};

} // namespace tessaro
