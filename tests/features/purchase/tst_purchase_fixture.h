#pragma once

#include <optional>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "features/parties/supplier_model.h"
#include "features/purchase/purchase_line.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_preview_opener.h"
#include "support/recording_page_host.h"

// Lines as the tests need them, written the way an import writes them (nothing
// confirmed) unless a test edits them afterwards.
namespace tessaro::test::purchase {

inline PurchaseLine line(const QString &name, const QString &qty, const QString &rate,
                         const QString &gst = {}, const QString &tabsPerStrip = QStringLiteral("10"))
{
    PurchaseLine line;
    line.fill(PurchaseLineField::medicineName, name);
    line.fill(PurchaseLineField::quantity, qty);
    line.fill(PurchaseLineField::purchasePrice, rate);
    line.fill(PurchaseLineField::gstPercent, gst);
    line.fill(PurchaseLineField::tabsPerStrip, tabsPerStrip);
    return line;
}

// An imported line the reader was unsure of.
inline PurchaseLine flagged(PurchaseLine line)
{
    line.confidences.at(PurchaseLineField::quantity) = 40;
    line.suspiciousQty = true;
    line.warningMessage = QStringLiteral("Quantity looks high");
    line.matchedMedicineId = 42;
    line.matchedMedicineName = QStringLiteral("Azee 500");
    line.matchConfidence = 88;
    return line;
}

inline SupplierModel supplier(qint64 id, const QString &name,
                              const std::optional<QString> &phone = std::nullopt)
{
    SupplierModel model;
    model.id = id;
    model.name = name;
    model.phone = phone;
    return model;
}

// Notes what the page asked to preview instead of opening a dialog.
class RecordingPreviewOpener : public PurchasePreviewOpener
{
public:
    QList<PurchasePrintInputs> opened;
    QCoro::Task<void> open(QWidget *, PurchasePrintInputs inputs, ProviderContainer &) override
    {
        opened.append(std::move(inputs));
        co_return;
    }
};

// A line's part of the body, and the whole body, read for a test to look into.
inline QJsonObject sentItem(const PurchaseLine &line)
{
    return QJsonDocument::fromJson(purchaseItemText(line)).object();
}

inline QJsonObject sentBody(const PurchaseEntryFields &entry)
{
    return QJsonDocument::fromJson(purchaseBodyJson(entry)).object();
}

} // namespace tessaro::test::purchase
