#pragma once

#include <optional>

#include <QWidget>

#include "features/customer_console/customer_console_logic.h"
#include "features/parties/customer_model.h"
#include "features/parties/ledger_data.h"
#include "shared/widgets/line_icon.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaro {

class LedgerTimelineView;

// The colour of a credit usage tone.
QColor usageColor(UsageTone tone);

// A customer's account at a glance, the right pane of the customer tabs: profile, the
// credit position and totals, and the timeline of invoices and payments. It keeps no
// state: the page builds it anew from the customer and the ledger, and runs what its
// buttons ask for.
class CustomerConsole : public QWidget
{
    Q_OBJECT

public:
    CustomerConsole(const CustomerModel &customer, const std::optional<LedgerData> &ledger,
                    QWidget *parent = nullptr);

    LedgerTimelineView *timeline() const { return _timeline; }
    // While a payment or a limit is being booked, its buttons do nothing and say so.
    void setSubmitting(bool submitting);

signals:
    void recordPaymentRequested();
    void creditLimitRequested();
    void allInvoicesRequested();
    void invoiceReprintRequested(const tessaro::LedgerTimelineItem &entry);
    void receiptRequested(const tessaro::LedgerTimelineItem &entry);

private:
    QWidget *buildProfile(const CustomerModel &customer);
    QWidget *buildFigures(const std::optional<LedgerData> &ledger);
    QWidget *profileMetaItem(LineIcon icon, const QString &text, QWidget *parent);

    LedgerTimelineView *_timeline = nullptr;
    QPushButton *_recordPayment = nullptr;
    QPushButton *_creditLimit = nullptr;
};

} // namespace tessaro
