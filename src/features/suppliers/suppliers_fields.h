#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/parties/supplier_model.h"
#include "features/parties/supplier_payment_model.h"

namespace tessaro {

// What "Suppliers & Distributors" shows. The payments name the supplier they were
// loaded for and are handed out only with that supplier selected.
struct SuppliersFields
{
    QList<SupplierModel> suppliers;
    std::optional<qint64> selectedSupplierId;
    bool isSuppliersLoading = false;
    QList<SupplierPaymentModel> supplierPayments;
    std::optional<qint64> supplierPaymentsSupplierId;
    // A supplier is being saved or deleted, or a payment to one booked.
    bool isSubmitting = false;
    std::optional<QString> message;
    std::optional<QString> error;

    // With an id that matches nobody the first of the list, none when nothing is
    // selected or the list is empty.
    std::optional<SupplierModel> selectedSupplier() const;
    // The payments when they belong to the selected supplier, else none.
    QList<SupplierPaymentModel> selectedSupplierPayments() const;

    bool operator==(const SuppliersFields &) const = default;
};

} // namespace tessaro
