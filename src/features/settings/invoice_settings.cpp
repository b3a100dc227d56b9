/*
 * Turns the server's invoice settings object into InvoiceSettings and back. Each read passes the
 * member's current default as the value_or fallback, so a key for which the reader yields no value
 * keeps its default. toJson writes all nine fields under the same key names, and the settings
 * section reads its switches by those names.
 */
#include "features/settings/invoice_settings.h"

#include "base/json_read.h"

namespace tessaro {

InvoiceSettings InvoiceSettings::fromJson(const QJsonObject &json)
{
    InvoiceSettings settings;
    const auto text = [&json](const char *key, const QString &fallback) {
        return json::optionalString(json, QLatin1String(key)).value_or(fallback);
    };
    const auto flag = [&json](const char *key, bool fallback) {
        return json::optionalBool(json, QLatin1String(key)).value_or(fallback);
    };
    // For {"prefix": "BILL"} the result has prefix "BILL", every switch true and retailPrintFormat
    // "80mm".
    settings.prefix = text("prefix", settings.prefix);
    settings.termsAndConditions = text("termsAndConditions", settings.termsAndConditions);
    settings.footerNote = text("footerNote", settings.footerNote);
    settings.showDoctorName = flag("showDoctorName", settings.showDoctorName);
    settings.showBatchNumber = flag("showBatchNumber", settings.showBatchNumber);
    settings.showExpiry = flag("showExpiry", settings.showExpiry);
    settings.showGst = flag("showGst", settings.showGst);
    settings.autoPrintOnSave = flag("autoPrintOnSave", settings.autoPrintOnSave);
    settings.retailPrintFormat = text("retailPrintFormat", settings.retailPrintFormat);
    return settings;
}

QJsonObject InvoiceSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("prefix"), prefix},
        {QStringLiteral("termsAndConditions"), termsAndConditions},
        {QStringLiteral("footerNote"), footerNote},
        {QStringLiteral("showDoctorName"), showDoctorName},
        {QStringLiteral("showBatchNumber"), showBatchNumber},
        {QStringLiteral("showExpiry"), showExpiry},
        {QStringLiteral("showGst"), showGst},
        {QStringLiteral("autoPrintOnSave"), autoPrintOnSave},
        {QStringLiteral("retailPrintFormat"), retailPrintFormat},
    };
}

} // namespace tessaro
