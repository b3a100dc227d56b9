/*
 * Converts a company profile to and from JSON. fromJson reads each field and falls back to a
 * default when the key is missing, and toJson writes the fields back under camelCase keys. The
 * bank fields may arrive in camelCase or in an older snake_case spelling, but they are always
 * written in camelCase.
 */
#include "features/settings/company_profile.h"

#include "base/json_read.h"

namespace tessaro {

namespace {

// A missing key gives the fallback, which is empty unless the caller passes one.
QString text(const QJsonObject &json, const QString &key, const QString &fallback = QString())
{
    return json::optionalString(json, key).value_or(fallback);
}

// Older servers wrote the bank details in snake_case; the camelCase key wins whenever
// it holds a value, and the old key is then not looked at.
QString bankText(const QJsonObject &json, const QString &key, const QString &legacyKey)
{
    if (auto value = json::optionalString(json, key))
        return *value;
    // Example: {"bank_ifsc":"X"} with no bankIfsc key yields X.
    return text(json, legacyKey);
}

} // namespace

CompanyProfile CompanyProfile::fromJson(const QJsonObject &json)
{
    CompanyProfile profile;
    // The id is read from the raw value with json::scalarText, unlike the other fields, and is
    // left empty when that gives nothing.
    profile.id = json::scalarText(json.value(QStringLiteral("id"))).value_or(QString());
    profile.name = text(json, QStringLiteral("name"));
    // businessType passes its own starting value as the fallback, so a missing key keeps that
    // value instead of emptying it.
    profile.businessType = text(json, QStringLiteral("businessType"), profile.businessType);
    profile.code = text(json, QStringLiteral("code"));
    profile.gstNumber = text(json, QStringLiteral("gstNumber"));
    profile.panNumber = text(json, QStringLiteral("panNumber"));
    profile.address = text(json, QStringLiteral("address"));
    profile.city = text(json, QStringLiteral("city"));
    profile.state = text(json, QStringLiteral("state"));
    profile.pincode = text(json, QStringLiteral("pincode"));
    profile.phone = text(json, QStringLiteral("phone"));
    profile.email = text(json, QStringLiteral("email"));
    profile.website = text(json, QStringLiteral("website"));
    profile.drugLicenseNumber = text(json, QStringLiteral("drugLicenseNumber"));
    profile.fssaiNumber = text(json, QStringLiteral("fssaiNumber"));
    profile.bankName = bankText(json, QStringLiteral("bankName"), QStringLiteral("bank_name"));
    profile.bankBranch = bankText(json, QStringLiteral("bankBranch"), QStringLiteral("bank_branch"));
    profile.bankIfsc = bankText(json, QStringLiteral("bankIfsc"), QStringLiteral("bank_ifsc"));
    profile.bankAccountNo =
        bankText(json, QStringLiteral("bankAccountNo"), QStringLiteral("bank_account_no"));
    return profile;
}

QJsonObject CompanyProfile::toJson() const
{
    // The id is not written, and every other field goes out even when empty; a profile read from
    // snake_case bank keys is sent back under camelCase ones.
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("businessType"), businessType},
        {QStringLiteral("code"), code},
        {QStringLiteral("gstNumber"), gstNumber},
        {QStringLiteral("panNumber"), panNumber},
        {QStringLiteral("drugLicenseNumber"), drugLicenseNumber},
        {QStringLiteral("fssaiNumber"), fssaiNumber},
        {QStringLiteral("address"), address},
        {QStringLiteral("city"), city},
        {QStringLiteral("state"), state},
        {QStringLiteral("pincode"), pincode},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("email"), email},
        {QStringLiteral("website"), website},
        {QStringLiteral("bankName"), bankName},
        {QStringLiteral("bankBranch"), bankBranch},
        {QStringLiteral("bankIfsc"), bankIfsc},
        {QStringLiteral("bankAccountNo"), bankAccountNo},
    };
}

} // namespace tessaro
