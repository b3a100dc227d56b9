#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/customer_console/customer_console_fields.h"
#include "features/parties/ledger_timeline_item.h"

namespace tessaro {

class CustomerConsoleState;
class PageRedraw;
class ProviderContainer;

// The right pane of the customer tabs: the selected customer's console, or a placeholder
// while no customer of the listed type is selected. It redraws on the console's state
// alone, and has that state run what the console's buttons ask for.
class CustomerConsolePane : public QStackedWidget
{
    Q_OBJECT

public:
    explicit CustomerConsolePane(ProviderContainer &container, QWidget *parent = nullptr);
    ~CustomerConsolePane() override;

    // The type of the customers the tab on show lists ("retail", "wholesale"); none while
    // another tab is on show, when the pane keeps what it shows.
    void showCustomersOfType(std::optional<QString> type);

private:
    void render();
    QWidget *buildConsole(const CustomerModel &customer, const std::optional<LedgerData> &ledger);

    // Each works on the values of the console that asked, and stops (opening nothing)
    // once the pane is gone.
    QCoro::Task<void> askCreditLimit(CustomerModel customer);
    QCoro::Task<void> askPayment(CustomerModel customer, QList<LedgerTimelineItem> pending);
    QCoro::Task<void> showReprint(qint64 invoiceId);
    QCoro::Task<void> showAllInvoices(CustomerModel customer, QList<LedgerTimelineItem> invoices);

    ProviderContainer &_container;
    std::shared_ptr<CustomerConsoleState> _console;
    std::optional<QString> _type;
    QWidget *_placeholder = nullptr;
    QPointer<QWidget> _shown;
    PageRedraw *_redraws = nullptr;
    // What the pane was last drawn from, so that a publication that changes nothing of
    // it keeps the console (and the clerk's place in it).
    std::optional<CustomerConsoleFields> _drawn;
    std::optional<QString> _drawnType;
};

} // namespace tessaro
