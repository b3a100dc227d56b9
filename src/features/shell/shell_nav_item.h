#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "shared/widgets/line_icon.h"

namespace tessaro {

// One entry of the main window's sidebar. Its position in the list is the index of the
// page it opens.
struct ShellNavItem
{
    QString label;
    QString subtitle;
    LineIcon icon;
    // Whether the page area puts the common page header above the page.
    bool showHeader;

    // The twelve entries, in page order, with the billing entry as a pharmacy sees it.
    static const QList<ShellNavItem> &all();
    // Entry `index` as the business type shows it: the billing entry (3) is named after
    // the counters the business has. An index out of range gives the last entry, the
    // settings, which is also the page shown for it.
    static ShellNavItem at(int index, const std::optional<QString> &businessType);

    static constexpr int count = 12;
};

// The page indexes the rest of the shell refers to by name.
namespace shellpage {
inline constexpr int dashboard = 0;
inline constexpr int medicineStock = 1;
inline constexpr int purchaseEntry = 2;
inline constexpr int billing = 3;
inline constexpr int invoices = 4;
inline constexpr int customers = 5;
inline constexpr int printers = 6;
inline constexpr int reports = 7;
inline constexpr int b2bOrders = 8;
inline constexpr int purchaseReturns = 9;
inline constexpr int onlineOrders = 10;
inline constexpr int settings = 11;
} // namespace shellpage

} // namespace tessaro
