#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace tessaro {

struct RetailCounterFields;

// The counter's buttons: PURC, HOLD, NEW, BILL and the badge of the held bills. Each
// reports its press; what follows is the counter's.
class RetailCounterActionBar : public QWidget
{
    Q_OBJECT

public:
    // `keyWatcher` sees every key of the buttons first (the counter's keys).
    RetailCounterActionBar(QObject *keyWatcher, QWidget *parent = nullptr);

    // Enables the buttons for the bill: nothing to park or wipe while a sale is saved.
    void render(const RetailCounterFields &retail, bool canBill);
    // The buttons in the order Tab walks them: PURC to the held badge.
    QList<QWidget *> tabStops() const;

signals:
    void purchaseClicked();
    void holdClicked();
    void newClicked();
    void billClicked();
    void heldBadgeClicked();

private:
    QPushButton *_purchaseButton = nullptr;
    QPushButton *_holdButton = nullptr;
    QPushButton *_newButton = nullptr;
    QPushButton *_billButton = nullptr;
    QPushButton *_heldBadge = nullptr;
};

} // namespace tessaro
