#pragma once

#include <QJsonObject>
#include <QString>

namespace tessaro {

// How invoices are numbered and printed.
struct InvoiceSettings
{
    QString prefix = QStringLiteral("INV");
    QString termsAndConditions;
    QString footerNote;
    bool showDoctorName = true;
    bool showBatchNumber = true;
    bool showExpiry = true;
    bool showGst = true;
    // Opens the print preview as soon as a bill is saved.
    bool autoPrintOnSave = true;
    // "80mm" (thermal receipt) or "A4".
    QString retailPrintFormat = QStringLiteral("80mm");

    // Strict: texts must be text or null, switches true, false or null; throws
    // TypeError otherwise.
    static InvoiceSettings fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const InvoiceSettings &) const = default;
};

} // namespace tessaro
