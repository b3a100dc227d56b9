#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/doctor_commissions_result.h"
#include "features/billing/doctor_model.h"
#include "features/parties/customer_model.h"
#include "features/parties/ledger_data.h"
#include "features/parties/supplier_model.h"
#include "features/parties/supplier_payment_model.h"

namespace tessaro {

// Whose commissions a report holds and for which days ("yyyy-MM-dd"); no doctor means
// all doctors. A settlement sends exactly these, so the amount on screen is what is paid.
struct CommissionPeriod
{
    std::optional<qint64> doctorId;
    QString startDate;
    QString endDate;

    bool operator==(const CommissionPeriod &) const = default;
};

// Everything the four tabs of the Customers page show. A copy is the new state; the
// notifier publishes it. The ledger, the supplier payments and the commissions report
// each name the party they were loaded for, and the views below hand them out only with
// that party selected: a reply for A is never shown, or used, while B is selected.
struct CustomerState
{
    bool isLoading = false;
    bool isSubmitting = false;
    QList<CustomerModel> customers;
    std::optional<qint64> selectedCustomerId;
    std::optional<LedgerData> ledger;
    std::optional<qint64> ledgerCustomerId;
    std::optional<QString> message;
    std::optional<QString> error;
    QList<DoctorModel> doctors;
    std::optional<qint64> selectedDoctorId;
    std::optional<DoctorCommissionsResult> commissionsReport;
    std::optional<CommissionPeriod> commissionsPeriod;
    bool isDoctorsLoading = false;
    bool isCommissionsLoading = false;
    QList<SupplierModel> suppliers;
    std::optional<qint64> selectedSupplierId;
    bool isSuppliersLoading = false;
    QList<SupplierPaymentModel> supplierPayments;
    std::optional<qint64> supplierPaymentsSupplierId;

    // The selected party; with an id that matches nobody the first of the list, none
    // when nothing is selected or the list is empty.
    std::optional<CustomerModel> selectedCustomer() const;
    std::optional<DoctorModel> selectedDoctor() const;
    std::optional<SupplierModel> selectedSupplier() const;

    // The ledger when it belongs to the selected customer, else none.
    std::optional<LedgerData> selectedLedger() const;
    // The payments when they belong to the selected supplier, else none.
    QList<SupplierPaymentModel> selectedSupplierPayments() const;
    // The report when it was loaded for the selected doctor (for all doctors when none is
    // selected), else none.
    std::optional<DoctorCommissionsResult> selectedCommissions() const;

    bool operator==(const CustomerState &) const = default;
};

} // namespace tessaro
