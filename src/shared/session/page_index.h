#pragma once

namespace tessaro {

// The main window's pages, by their place in the sidebar. A page's state asks the host
// for another page by these numbers (a reorder opens Purchase Entry).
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
