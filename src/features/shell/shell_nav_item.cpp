/*
 * Holds the fixed table of sidebar entries and gives one entry adjusted for the business type. all
 * builds the list once, on its first call, and hands out that same list by reference. at copies an
 * entry from it, falls back to the last one for an index out of range, and renames the billing
 * entry for distributor and combined businesses.
 */
#include "features/shell/shell_nav_item.h"

namespace tessaro {

const QList<ShellNavItem> &ShellNavItem::all()
{
    static const QList<ShellNavItem> items{
        {QStringLiteral("Dashboard"), QStringLiteral("Sales overview & alerts"), LineIcon::Dashboard, true},
        {QStringLiteral("Medicine Stock"), QStringLiteral("Inventory, batches & expiry"),
         LineIcon::Medication, false},
        {QStringLiteral("Purchase Entry"), QStringLiteral("Supplier goods inward"), LineIcon::AddToCart,
         true},
        {QStringLiteral("Sales POS"), QStringLiteral("Fast billing counter"), LineIcon::PointOfSale, false},
        {QStringLiteral("Invoices"), QStringLiteral("Billing queue & sync"), LineIcon::LongReceipt, true},
        {QStringLiteral("Customers"), QStringLiteral("Ledger & credit limits"), LineIcon::People, true},
        {QStringLiteral("Printers"), QStringLiteral("Thermal & A4 setup"), LineIcon::Printer, true},
        {QStringLiteral("Reports"), QStringLiteral("Sales, GST & stock"), LineIcon::Analytics, true},
        {QStringLiteral("B2B Smart Orders"), QStringLiteral("Distributor B2B network"), LineIcon::SwapArrows,
         true},
        {QStringLiteral("Purchase Returns"), QStringLiteral("Supplier return notes"),
         LineIcon::AssignmentReturn, true},
        {QStringLiteral("Online Orders"), QStringLiteral("External app orders queue"), LineIcon::ShoppingBag,
         true},
        {QStringLiteral("Settings"), QStringLiteral("Company & roles"), LineIcon::Settings, true},
    };
    return items;
}

ShellNavItem ShellNavItem::at(int index, const std::optional<QString> &businessType)
{
    const QList<ShellNavItem> &items = all();
    // A negative index, or one of 12 or more, gives the last entry; working on a copy means the
    // renaming below never changes the shared table.
    ShellNavItem item = index >= 0 && index < items.size() ? items.at(index) : items.last();
    if (index == shellpage::billing) {
        // Comparing the optional with a string is false when it is empty, so no business type,
        // like any value other than the two below, keeps the table's label.
        if (businessType == QStringLiteral("distributor")) {
            item.label = QStringLiteral("Wholesale Billing");
            item.subtitle = QStringLiteral("Distributor invoice entry");
        } else if (businessType == QStringLiteral("both")) {
            item.label = QStringLiteral("Billing");
            item.subtitle = QStringLiteral("Retail & Wholesale billing");
        }
    }
    return item;
}

} // namespace tessaro
