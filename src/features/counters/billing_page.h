#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "shared/widgets/line_icon.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tessaro {

struct AuthSession;
class BillStandingBar;
class BillStandingState;
class PageRedraw;
class ProviderContainer;
class ReopenedBills;
class RetailCounterState;
class WholesaleCounterState;

// The billing page: the retail counter, the wholesale counter, or for a business that
// is both, the two under a strip of sub-tabs. Both counters stay built, so a half-typed
// bill on one survives a visit to the other. The page is built once for the session,
// so it holds the choice of counter itself: a distributor starts at the wholesale one.
// Above the counters, a lasting notice tells where each queued bill stands, and opens
// the refused bills (F8), which reopen on their own counter; Shift+F8 dismisses it.
// Under it, while the counter on show holds the lines of a reopened bill, a line names
// the refused bill its sale settles, before the sale is saved.
class BillingPage : public QWidget
{
    Q_OBJECT

public:
    BillingPage(ProviderContainer &container, RetailCounterState &retail, WholesaleCounterState &wholesale,
                BillStandingState &standing, ReopenedBills &reopened, QWidget *parent = nullptr);

    bool showsSubTabs() const;
    QPushButton *subTabButton(int index) const;
    // The counter on show: the retail one (sub-tab 0) or the wholesale one (1).
    QWidget *currentCounter() const;
    // The counter chosen: 0 the retail counter, 1 the wholesale counter.
    int subTab() const { return _subTab; }
    void setSubTab(int index);
    BillStandingBar *standingBar() const { return _standingBar; }
    // "Settles refused bill of ...": hidden while the counter on show settles none.
    QLabel *settlesLine() const { return _settlesLine; }

    // "Refused Bills [F8]": the list, then what the clerk chose of it.
    void openRefusedBills();
    // Asks first, naming the bill; then puts the refused bill back on its counter and
    // marks it reopened; tells the clerk why not when that counter holds a bill of its
    // own or is still saving its last one, or its row could not be written.
    QCoro::Task<void> reopenRefusedBill(QString reference);
    // Sets the refused bill aside with the clerk's word; tells the clerk when it could
    // not be.
    QCoro::Task<void> setRefusedBillAside(QString reference, QString word);

private:
    QPushButton *makeSubTabButton(int index, const QString &label, LineIcon icon);
    void render();
    // The line naming the refused bill the sale on show settles.
    void showSettles();
    const AuthSession &session() const;

    ProviderContainer &_container;
    RetailCounterState &_retail;
    WholesaleCounterState &_wholesale;
    BillStandingState &_standing;
    ReopenedBills &_reopened;
    BillStandingBar *_standingBar;
    QLabel *_settlesLine;
    int _subTab = 0;
    QWidget *_subTabStrip;
    QPushButton *_retailTab;
    QPushButton *_wholesaleTab;
    QStackedWidget *_counters;
    QWidget *_retailCounter;
    QWidget *_wholesaleCounter;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
