#pragma once

#include <QJsonObject>
#include <QString>

namespace tessaro {

// The store's own details as the server keeps them; every printed document carries
// them, and `name` is the window title.
struct CompanyProfile
{
    QString id;
    QString name;
    QString businessType = QStringLiteral("pharmacy");
    QString code;
    QString gstNumber;
    QString panNumber;
    QString address;
    QString city;
    QString state;
    QString pincode;
    QString phone;
    QString email;
    QString website;
    QString drugLicenseNumber;
    QString fssaiNumber;
    QString bankName;
    QString bankBranch;
    QString bankIfsc;
    QString bankAccountNo;

    // Strict: every key but "id" must hold text or null; throws TypeError otherwise.
    static CompanyProfile fromJson(const QJsonObject &json);
    // Every field but `id`; the bank keys in camelCase only.
    QJsonObject toJson() const;

    bool operator==(const CompanyProfile &) const = default;
};

} // namespace tessaro
