#pragma once

#include <QWidget>

#include "shared/widgets/line_icon.h"

class QPushButton;
class QStackedWidget;

namespace tessaro {

class ErpShellScreenState;

// The billing page of the shell: the retail counter, the wholesale counter, or for a
// business that is both, the two under a strip of sub-tabs. Both counters stay built,
// so a half-typed bill on one survives a visit to the other.
class BillingPage : public QWidget
{
    Q_OBJECT

public:
    explicit BillingPage(ErpShellScreenState &state, QWidget *parent = nullptr);

    bool showsSubTabs() const;
    QPushButton *subTabButton(int index) const;
    // The counter on show: the retail one (sub-tab 0) or the wholesale one (1).
    QWidget *currentCounter() const;

private:
    QPushButton *_billingSubTabButton(int index, const QString &label, LineIcon icon);
    void render();

    ErpShellScreenState &_state;
    QWidget *_subTabStrip;
    QPushButton *_retailTab;
    QPushButton *_wholesaleTab;
    QStackedWidget *_counters;
    QWidget *_retailCounter;
    QWidget *_wholesaleCounter;
};

} // namespace tessaro
