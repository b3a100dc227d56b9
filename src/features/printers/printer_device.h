#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace tessaro {

// One printer of the store's configured list, as the server keeps it.
struct PrinterDevice
{
    std::optional<qint64> id;
    QString name;
    QString role = QStringLiteral("pos");
    QString paperSize = QStringLiteral("80mm");
    QString connectionType = QStringLiteral("USB");
    std::optional<QString> address;
    bool isDefault = false;
    bool isActive = true;

    // Strict: every key must carry its own JSON type or be missing/null (then the
    // default above applies); anything else throws TypeError. An id with a fraction is
    // cut toward zero.
    static PrinterDevice fromJson(const QJsonObject &json);

    // The request body's keys in the order the server documents them. The id is never
    // among them: it travels in the path.
    QList<QPair<QString, QJsonValue>> toJsonFields() const;
    QJsonObject toJson() const;

    // The same printer without the default mark; used to clear the mark of every other
    // printer once one has become the store's default.
    PrinterDevice copyWith() const;

    bool operator==(const PrinterDevice &other) const = default;
};

} // namespace tessaro
