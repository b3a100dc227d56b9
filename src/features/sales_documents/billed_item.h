#pragma once

namespace tessaro::sales_documents {

// One invoice item's figures as the server bills them: each item to the paisa. The
// amount is the quantity times the unit price, the discount is taken on that amount,
// the GST on what is left, and the line total is the two added, so the figures of an
// item add up as they print and a bill's totals are the sums of its items.
struct BilledItem
{
    double amount = 0;
    double discount = 0;
    double taxable = 0;
    double tax = 0;
    double lineTotal = 0;

    static BilledItem of(double quantity, double unitPrice, double discountPercent, double gstRate);
};

} // namespace tessaro::sales_documents
