#pragma once

#include <optional>

#include <QDialog>
#include <QList>

#include "features/retail_counter/held_bill.h"

namespace tessaro {

// "Held Bills": one row per parked bill with its position, label, line count and total,
// and its "Delete" and "Recall" buttons; "Close" at the bottom. A row's button closes
// the dialog with that choice, which the caller carries out.
class HeldBillsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Choice {
        Recall,
        Delete,
    };
    struct Chosen
    {
        Choice choice;
        qint64 key;
    };

    explicit HeldBillsDialog(const QList<HeldBill> &bills, QWidget *parent = nullptr);

    // What was pressed; none after "Close".
    const std::optional<Chosen> &chosen() const { return _chosen; }

private:
    QWidget *billRow(int position, const HeldBill &bill);

    std::optional<Chosen> _chosen;
};

} // namespace tessaro
