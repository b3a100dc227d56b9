/*
 * Converts a printer record to and from JSON. fromJson starts from the struct's defaults and
 * overrides a field only where its key yields a value. toJson builds its object from toJsonFields,
 * so both share one key list, and that list leaves out the id.
 */
#include "features/printers/printer_device.h"

#include "base/json_read.h"

namespace tessaro {

PrinterDevice PrinterDevice::fromJson(const QJsonObject &json)
{
    PrinterDevice device;
    device.id = json::optionalWholeNumber(json, QStringLiteral("id"));
    // A missing name becomes empty. A missing role, paper size or connection type keeps the
    // default declared on the struct.
    device.name = json::optionalString(json, QStringLiteral("name")).value_or(QString());
    device.role = json::optionalString(json, QStringLiteral("role")).value_or(device.role);
    device.paperSize = json::optionalString(json, QStringLiteral("paperSize")).value_or(device.paperSize);
    device.connectionType =
        json::optionalString(json, QStringLiteral("connectionType")).value_or(device.connectionType);
    device.address = json::optionalString(json, QStringLiteral("address"));
    // A missing isDefault means not default, and a missing isActive means active.
    device.isDefault = json::optionalBool(json, QStringLiteral("isDefault")).value_or(false);
    device.isActive = json::optionalBool(json, QStringLiteral("isActive")).value_or(true);
    return device;
}

QList<QPair<QString, QJsonValue>> PrinterDevice::toJsonFields() const
{
    // A missing address goes out as JSON null rather than being left out.
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("role"), role},
        {QStringLiteral("paperSize"), paperSize},
        {QStringLiteral("connectionType"), connectionType},
        {QStringLiteral("address"), address ? QJsonValue(*address) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("isDefault"), isDefault},
        {QStringLiteral("isActive"), isActive},
    };
}

QJsonObject PrinterDevice::toJson() const
{
    QJsonObject object;
    for (const auto &[key, value] : toJsonFields())
        object.insert(key, value);
    return object;
}

PrinterDevice PrinterDevice::copyWith() const
{
    // Copies every field, the id included, and clears only isDefault.
    PrinterDevice copy = *this;
    copy.isDefault = false;
    return copy;
}

} // namespace tessaro
