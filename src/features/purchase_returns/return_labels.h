#pragma once

#include <optional>

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"
#include "shared/widgets/date_range_picker_state.h"

namespace tessaro {

// Money on the returns page, its dialogs and the note: the rupee format ("-₹1,234.00"),
// rounded once to the paisa from the server's exact figure.
QString returnAmountText(const ExactAmount &amount);
// The date button: "All Dates", or "03 Mar – 17 Mar 2025".
QString dateRangeLabel(const std::optional<DateRange> &range);

// The status chip of a return, by its status text.
struct StatusChipLook
{
    QString text;
    QColor foreground;
    QColor background;
};
StatusChipLook statusChipLook(const QString &status);

// The return note's badge: the status upper-cased, on light green when completed, light
// red when cancelled, white otherwise.
struct NoteBadgeLook
{
    QString text;
    QColor background;
};
NoteBadgeLook noteBadgeLook(const QString &status);

// The detail dialog's batch cell: the batch, then " | " and the first seven characters
// of the expiry when there is one (2026-03-31 gives 2026-03, 2026-3 stays whole).
QString detailBatchText(const QString &batchNumber, const std::optional<QString> &expiry);
// The note's Expiry cell: "-" without an expiry, else as in the dialog.
QString noteExpiryText(const std::optional<QString> &expiry);
// A quantity rounded to a whole number, halves away from zero ("12.6" gives "13", "2.5"
// gives "3"), however large.
QString wholeQuantityText(const ExactAmount &quantity);

// The Top Supplier card of the KPI bar from the first "topSuppliers" entry.
struct TopSupplierCard
{
    QString name;    // "-" without a name
    QString subLine; // returnCount as sent, " returns · ", totalValue or "-"
};
TopSupplierCard topSupplierCard(const QJsonObject &entry);

} // namespace tessaro
