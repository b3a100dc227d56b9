#pragma once

#include <QDialog>

#include "features/purchase_returns/purchase_return.h"

namespace tessaro {

// A return's parties, reason, remarks, items and totals, as they were when it opened.
// A press outside it closes it.
class ReturnDetailDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReturnDetailDialog(const PurchaseReturn &record, QWidget *parent = nullptr);

    const PurchaseReturn &record() const { return _record; }

private:
    PurchaseReturn _record;
};

} // namespace tessaro
